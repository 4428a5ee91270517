/*
 * Builds the main window around one PelkCore model and routes every form command to a small
 * command or handler object. The constructor's order matters: the timeline strip exists before its
 * handlers connect to it, and the stage exists before the layers panel uses its signals. The
 * layers panel makes the scene renderers before the composing handlers take them, and the
 * composing handlers exist before connectWorkers wires the remaining signals. Many widgets are
 * made here rather than in the form and are stored in the model's fields for the rest of the
 * program. The destructor stops playback, then the renderers, then the child windows, while the
 * model still exists.
 */
#include "mainwindow.h"

#include "MainWindow/clipstore.h"
#include "MainWindow/keyboardorder.h"
#include "MainWindow/mainwindowlayout.h"
#include "MainWindow/medialibraryhandlers.h"
#include "MainWindow/scenehandlers.h"
#include "MainWindow/timelinehandlers.h"
#include "MainWindow/windowcommandhandlers.h"

#include "3DAnimation/window3dscreen.h"
#include "AnimationDataSave/releasenotewindow.h"
#include "Animations/capturewindow.h"
#include "Animations/mainanimationwindow.h"
#include "engine/drawing/previewsampling.h"
#include "HelpMenu/aboutwindow.h"
#include "HelpMenu/usermanuelwindow.h"
#include "engine/output/artnetdiscovery.h"
#include "MainWindow/medialibraryarea.h"
#include "MainWindow/outputcommands.h"
#include "MainWindow/patchcommands.h"
#include "MainWindow/closehandler.h"
#include "MainWindow/projectcommands.h"
#include "MainWindow/scenecommands.h"
#include "MainWindow/stageviewcontrols.h"
#include "MainWindow/windowcommands.h"
#include "Patch/datamethodwindow.h"
#include "Patch/graphviewpatch.h"
#include "Patch/mainpatchwindow.h"
#include "Patch/widgetsimulatorwindow.h"
#include "Platform/artnetendpoint.h"
#include "Platform/documentsfolder.h"
#include "Platform/urlopener.h"
#include "VideoPlayer/blocksettingwindow.h"
#include "VideoPlayer/camerawindow.h"
#include "VideoPlayer/labelscrvideobar.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/layerspanel.h"
#include "VideoPlayer/medialibraryedits.h"
#include "engine/output/ledoutput.h"
#include "engine/output/playbackoutput.h"
#include "engine/playback/scenerenderers.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/scrollarea_videoeditbase.h"
#include "VideoPlayer/videoblockwindow.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/playback/videorendererthread.h"
#include "VideoPlayer/videosettingwindow.h"
#include "AnimationDataSave/networkadapterexplorer.h"
#include "engine/files/autosavefolder.h"
#include "MainWindow/captionfit.h"
#include "engine/files/outputpreset.h"
#include "engine/files/projectdocument.h"
#include "engine/model/pelkcore.h"
#include "ui_mainwindow.h"
#include "Prompts/userprompter.h"
#include "Prompts/budgetprompt.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

namespace {
// Shared look of the scene box and the header buttons at the left of the timeline strip.
const QString HeaderStyle = QStringLiteral("background-color:rgb(75,85,95); color:rgb(255,255,255);");
} // namespace

MainWindow::MainWindow(const PlatformServices& services, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_services(services)
{
    // The form's commands are connected by name at the end of its set-up, after its
    // initial values, so those values reach no handler: the model keeps its defaults.
    ui->setupUi(this);
    // Each command object is given the window by reference and is owned through a unique_ptr
    // member.
    m_project = std::make_unique<ProjectCommands>(*this);
    m_output = std::make_unique<OutputCommands>(*this);
    m_windows = std::make_unique<WindowCommands>(*this);
    m_media = std::make_unique<MediaLibraryArea>(*this);
    m_scenes = std::make_unique<SceneCommands>(*this);
    m_stageView = std::make_unique<StageViewControls>(*this);

    releaseNoteWindow = new ReleaseNoteWindow(this);

    // The per-user folder, and the patch editor's stale action files in it.
    const QString doc = m_services.documents->talumoxDocPath();
    // With no per-user folder path, the folder isn't made and no stale action files are removed;
    // mkdir on a folder that already exists only returns false.
    if (!doc.isEmpty()) {
        QDir().mkdir(doc);
        QFile::remove(QDir(doc).filePath(QStringLiteral("LPatchActions.asf")));
        QFile::remove(QDir(doc).filePath(QStringLiteral("PatchActions.asf")));
    }
    setWindowIcon(QIcon(QStringLiteral(":/icons/logo.png")));

    aboutWindow = new AboutWindow(this);
    // The tutorial window (and with it the sound system) is made when first asked for.

    m_pelkcore = std::make_unique<PelkCore>();
    // The raw alias the widgets use; ownership stays with m_pelkcore, which outlives the
    // destructor body.
    pelkcore = m_pelkcore.get();
    // The model reports a media icon click with three indices, which are passed unchanged to the
    // media area.
    pelkcore->onClickedItem = [this](int vectorIndex, int listIndex, int kind) {
        m_media->onClickedIcon(vectorIndex, listIndex, kind);
    };

    // A child of the window, so it is among the children deleted in the destructor, after
    // stopAndWait().
    videoPlayer_th = new VideoPlayerThread(pelkcore, this);
    m_ledOutput = std::make_unique<LedOutput>(*pelkcore);
    m_ledOutput->setArtNetPort(m_services.artNet->port());
    // Frames from playback reach the LED output through this hook, which sends on the Art-Net port
    // given by the platform service.
    videoPlayer_th->setFrameOutput(makeLedFrameOutput(*m_ledOutput, *pelkcore));

    // The stage holder has fixed 921×491 content and no scroll bars; resizeEvent later sizes the
    // holder and the stage to the window.
    scrAreaVideoPlayer = new ScrollArea_VideoEditBase(this);
    scrAreaVideoPlayer->setGeometry(320, 70, 921, 491);
    if (QWidget* content = scrAreaVideoPlayer->widget()) {
        content->setFixedHeight(491);
        content->setFixedWidth(921);
    }
    scrAreaVideoPlayer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrAreaVideoPlayer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Export-duration dialog: built with scene export (adataSaveWindow).
    // The animation editor samples its previews through playback's own output pass;
    // it is a child, so the destructor deletes it while m_ledOutput still exists.
    mainAnimWindow = new MainAnimationWindow(pelkcore, previewSamplingFunction(*m_ledOutput), this);

    // The patch editor, its simulation window and the sampling-method window.
    m_patch = std::make_unique<PatchCommands>(pelkcore, videoPlayer_th, this);
    // Lets the patch commands stop the animation editor's preview threads.
    m_patch->stopPreviews = [this] { mainAnimWindow->closeThreads(); };
    // Cached pointers; mainPatchWindow is kept current by the editorReplaced connection made in
    // connectWorkers.
    mainPatchWindow = m_patch->editor();
    widgetSimulatorWindow = m_patch->simulationWindow();

    // Network-adapter lister: built with the adapter choice (networkExplorerThread),
    // filling ui->cbox_NetworkAdapter.

    // The Art-Net socket with discovery, the adapter lister, the output controls and
    // the recording and export control.
    pelkcore->sBoxFPS = ui->sBox_FPS;
    m_output->setUp();
    // Read only after setUp() has run.
    m_socket = m_output->discovery()->socket();

    // Media library: the drop area over the form's frame.
    auto* media = new ScrollArea_forVideoFiles(this);
    media->setObjectName(QStringLiteral("scrArea_VideoFiles"));
    media->setAcceptDrops(true);
    media->setGeometry(10, 85, 291, 331);
    media->setWidgetResizable(true);
    // 16777215 is Qt's largest widget size, so the cap set by setGeometry's parent layout can't
    // stop resizeEvent from growing the area.
    media->setMaximumSize(16777215, 16777215);
    media->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0);"));
    // The content widget has no parent until setWidget() hands it to the scroll area.
    media->contentWidget = new QWidget;
    media->setWidget(media->contentWidget);
    // The model keeps both the drop area and the form's frame under it, and resizeEvent gives both
    // the height h - 411.
    pelkcore->scrArea_VideoFiles = media;
    pelkcore->scrArea_VideoFilesBase = ui->scrArea_VideoFilesBase;

    // The timeline strip and its restart button must exist before buildTimelineHandlers connects
    // to them.
    buildTimeline();

    // Both settings windows share the block settings area, and the video settings window starts
    // hidden, so the block settings show first; the video one gets a pointer to the model's
    // enableMultipleOperations flag.
    blockSettingWindow = new BlockSettingWindow;
    blockSettingWindow->setParent(ui->scrArea_BlockSettings);
    videoSettingWindow = new VideoSettingWindow(&pelkcore->enableMultipleOperations);
    videoSettingWindow->setParent(ui->scrArea_BlockSettings);
    videoSettingWindow->hide();
    // Comes after both settings windows exist, because the handlers take both.
    buildTimelineHandlers();

    // The stage comes first: the layers panel connects to its signals and creates the first
    // scene's display through it.
    buildStage();
    buildLayersPanel();

    _3dScreenWindow = new Window3DScreen(pelkcore, this);
    camWindow = new CameraWindow(pelkcore, this);

    // The timeline starts with two layers of five empty blocks.
    {
        // Every add below runs while this Batch exists; it ends at the closing brace.
        TimelineHandlers::Batch batch(*m_timelineHandlers);
        m_timelineHandlers->ADD_VIDEOEDITLAYER();
        m_timelineHandlers->ADD_VIDEOEDITLAYER();
        // The bound is read after both layers are added: on a fresh model that is 2 layers × 5
        // blocks, so 10 blocks in all.
        for (int layer = 0; layer < pelkcore->videoEditItems.size(); ++layer)
            for (int i = 0; i < 5; ++i)
                m_timelineHandlers->ADD_BLOCKONLAYER(layer);
    }

    // The composing handlers need m_renderers from buildLayersPanel and the timeline handlers;
    // connectWorkers then uses the media area, the patch commands, the stage and the camera
    // window, all made above.
    dataMethodWindow = m_patch->dataMethodWindow();
    buildComposingHandlers();
    connectWorkers();
    // The timeline strip and the stage holder are children of the window, not of the central
    // widget, so the strip and the stage are fitted separately.
    CaptionFit::shrinkToFit(ui->centralwidget);
    CaptionFit::shrinkToFit(pelkcore->scrArea_VideoEditBase);
    CaptionFit::shrinkToFit(videoDisplay);

    // Clicks leave the keyboard focus where it was; it starts on the media list,
    // where Space and Return press nothing.
    KeyboardOrder::keyboardOnly(this);
    // Used by focusNextPrevChild to decide Tab order; it is null until this point.
    m_keyboard = std::make_unique<KeyboardOrder>(*this);
    KeyboardOrder::showFocusOf(pelkcore->scrArea_VideoFiles);
    pelkcore->scrArea_VideoFiles->setFocus(Qt::OtherFocusReason);

    // From here on, edits mark the project changed.
    setWindowTitle(QStringLiteral("Talumox VUM[*]"));
    // Connected only now, so building the ten starting blocks doesn't mark the project changed;
    // the [*] in the title shows as an asterisk while windowModified is true.
    connect(blockSettingWindow, &BlockSettingWindow::blockEdited, this, &MainWindow::markChanged);
    connect(videoSettingWindow, &VideoSettingWindow::blockEdited, this, &MainWindow::markChanged);
    pelkcore->onProjectEdited = [this] { markChanged(); };
}

void MainWindow::markChanged()
{
    // The model's edit callback may run on another thread. In that case the call is re-posted to
    // the window's thread, and widgets are touched only there.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &MainWindow::markChanged, Qt::QueuedConnection);
        return;
    }
    // Edits come often (every patch edit); the title is redrawn only on the change.
    if (!isWindowModified())
        setWindowModified(true);
}

void MainWindow::markSaved()
{
    // Clears the asterisk and shows the message for 5000 ms.
    setWindowModified(false);
    statusBar()->showMessage(QStringLiteral("Project saved"), 5000);
}

void MainWindow::showProject(const QString& name)
{
    // The title keeps the [*] placeholder, and a freshly shown project starts unmodified.
    setWindowTitle(QStringLiteral("Talumox VUM - %1[*]").arg(name));
    setWindowModified(false);
}

void MainWindow::buildTimelineHandlers()
{
    m_timelineHandlers = std::make_unique<TimelineHandlers>(pelkcore, blockSettingWindow, videoSettingWindow,
                                                            videoPlayer_th);
    m_timelineHandlers->addLayerButton = btnAddLayer;
    // m_sceneHandlers is read only when the lambda runs; that member is made in
    // buildComposingHandlers, which sets this same lambda again.
    m_timelineHandlers->addScene = [this] { m_sceneHandlers->onBtnAddDisplayClicked(true); };
    TimelineHandlers* timeline = m_timelineHandlers.get();
    // The restart button made in buildTimeline toggles the loop through the timeline handlers.
    connect(pelkcore->btnRestart, &QPushButton::clicked, timeline, &TimelineHandlers::onClickedRestartButton);
    ScrollArea_VideoEditBase* strip = pelkcore->scrArea_VideoEditBase;
    // Both scroll bars of the strip are forwarded, so the handlers can keep their rows and columns
    // in step with scrolling.
    connect(strip->verticalScrollBar(), &QScrollBar::valueChanged, timeline,
            &TimelineHandlers::scrArea_VideoEditBaseVerticalBarValueChanged);
    connect(strip->horizontalScrollBar(), &QScrollBar::valueChanged, timeline,
            &TimelineHandlers::scrArea_VideoEditBaseHorizontalBarValueChanged);
}

void MainWindow::buildComposingHandlers()
{
    // Takes m_renderers, so it must run after buildLayersPanel has made them.
    m_sceneHandlers = std::make_unique<SceneHandlers>(pelkcore, videoDisplay, m_renderers.get(),
                                                      m_timelineHandlers.get(), blockSettingWindow);
    m_sceneHandlers->layersTitle = lblScrAreaDisplayTag;
    m_timelineHandlers->addScene = [this] { m_sceneHandlers->onBtnAddDisplayClicked(true); };
    // One link to the animation editor is shared by the clip store, the media handlers and the
    // window handlers.
    const AnimationEditorLink editor = animationEditorLink();
    m_clipStore = std::make_unique<ClipStore>(pelkcore, videoDisplay, editor);
    m_mediaHandlers = std::make_unique<MediaLibraryHandlers>(pelkcore, this, videoDisplay, m_timelineHandlers.get(),
                                                             m_clipStore.get(), editor);
    // The scene handlers get the media handlers only after both exist, since the media handlers
    // are built with the timeline handlers and the clip store.
    m_sceneHandlers->mediaLibrary = m_mediaHandlers.get();
    // The first scene's renderer reports like every later one's.
    m_sceneHandlers->connectRenderer(m_renderers->at(0));
    m_windowHandlers =
        std::make_unique<WindowCommandHandlers>(pelkcore, videoDisplay, videoPlayer_th, camWindow, editor);
    // The clip index that OpenAnimation returns is dropped here.
    m_windowHandlers->openAnimation = [this](const QString& path) { OpenAnimation(path); };
    // The clip store, not the camera window's slot: that one adds its own clip.
    connect(mainAnimWindow, &MainAnimationWindow::createVideoIcon, this, [this] { m_clipStore->onCreateVideoIcon(); });
    const PlatformServices services = m_services;

    // Holds the panels that the layers bar's show button moves and resizes; m_layers comes from
    // buildLayersPanel.
    m_layout = std::make_unique<MainWindowLayout>();
    m_layout->window = this;
    m_layout->layersPanel = ui->scrAreaVideoDisplayLayer;
    m_layout->layersBar = lblScrVideoBar;
    m_layout->stageHolder = scrAreaVideoPlayer;
    m_layout->stage = videoDisplay;
    m_layout->layers = m_layers;
    connect(lblScrVideoBar->btnShow, &QPushButton::clicked, m_layout.get(),
            &MainWindowLayout::onBtnLblScrVideoClicked);
}

AnimationEditorLink MainWindow::animationEditorLink()
{
    // Every lambda below captures this raw pointer; it stays valid while the editor, a child of
    // the window, exists.
    MainAnimationWindow* editor = mainAnimWindow;
    AnimationEditorLink link;
    link.state = [editor] {
        // A copy of four editor fields, with animModel turned into a plain int.
        AnimationEditorLink::State s;
        s.isNewAnimation = editor->isNewAnimation;
        s.animationVectorIndex = editor->animationVectorIndex;
        s.animationListIndex = editor->animationListIndex;
        s.animModel = int(editor->animModel);
        return s;
    };
    link.setEditTarget = [editor](bool isNew, int vectorIndex) {
        editor->isNewAnimation = isNew;
        // A new target keeps the editor's previous vector index; only an existing clip replaces
        // it.
        if (!isNew)
            editor->animationVectorIndex = vectorIndex;
    };
    link.updateValues = [editor] { editor->UpdateValues(); };
    link.changeCurrentAnimation = [editor](int model, int row) { editor->ChangeCurrentAnimation(model, row); };
    link.setLabel = [editor] { editor->SetLabel(); };
    // Showing goes through the window handlers' bringUp rather than a plain show().
    link.show = [editor] { WindowCommandHandlers::bringUp(editor); };
    link.openClip = [editor](int vectorIndex, int mode, int row) { editor->openClip(vectorIndex, mode, row); };
    return link;
}

int MainWindow::OpenAnimation(const QString& path)
{
    // The editor refuses a damaged file with a message and keeps its record.
    if (!mainAnimWindow->openAnimationFile(path))
        return -1;
    // The editor's record is marked new before the clip store adds a clip for it.
    mainAnimWindow->isNewAnimation = true;
    // The index of the new clip, returned to the caller; a failed read returns -1 instead.
    const int clip = m_clipStore->onCreateVideoIcon();
    // Reading the file selected its kind and started the hidden editor's preview.
    if (!mainAnimWindow->isVisible())
        mainAnimWindow->closeThreads();
    return clip;
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The media handlers see each mouse and key event first, and the base class always runs after
    // them.
    m_mediaHandlers->mouseMoveEvent(event);
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_mediaHandlers->mouseReleaseEvent(event);
    QMainWindow::mouseReleaseEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    m_mediaHandlers->keyPressEvent(event);
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // The keyboard order decides first; if it isn't built yet or declines, Qt's default focus
    // chain is used.
    return (m_keyboard && m_keyboard->moveFocus(next)) || QMainWindow::focusNextPrevChild(next);
}

void MainWindow::buildTimeline()
{
    auto* strip = new ScrollArea_VideoEditBase(this);
    // A child of the window at a fixed place; resizeEvent moves it to y = h - 172 with width w -
    // 21.
    strip->setGeometry(10, 570, 1231, 151);
    pelkcore->scrArea_VideoEditBase = strip;

    auto* scenes = new QComboBox(strip);
    scenes->setGeometry(2, 3, 91, 24);
    scenes->setStyleSheet(HeaderStyle);
    // The box starts with the first scene's entry.
    scenes->addItem(QStringLiteral("Scene 1"));
    scenes->setObjectName(QStringLiteral("cbox_Scene"));
    pelkcore->cbox_Display = scenes;
    // Each button's object name is "btn_" plus its text without spaces, e.g. "Add Scene" gives
    // "btn_AddScene"; the buttons are 24 px high at y 27, 52, 77 and 102.
    auto makeButton = [&](const QString& text, int y) {
        auto* button = new QPushButton(text, strip);
        button->setObjectName(QStringLiteral("btn_") + QString(text).remove(QLatin1Char(' ')));
        button->setGeometry(2, y, 91, 24);
        button->setStyleSheet(HeaderStyle);
        return button;
    };
    pelkcore->btnAddDisplay = makeButton(QStringLiteral("Add Scene"), 27);
    pelkcore->btnRemoveDisplay = makeButton(QStringLiteral("Remove Scene"), 52);
    pelkcore->btnRestart = makeButton(QStringLiteral("Enable Loop"), 77);
    connect(scenes, &QComboBox::currentIndexChanged, this, [this](int i) { m_scenes->onCurrentSceneChanged(i); });
    connect(pelkcore->btnAddDisplay, &QPushButton::clicked, this, [this] { m_scenes->addScene(); });
    connect(pelkcore->btnRemoveDisplay, &QPushButton::clicked, this, [this] { m_scenes->removeScene(); });

    btnAddLayer = makeButton(QStringLiteral("Add Layer"), 102);
    QFont font(QStringLiteral("Calibri"), 9);
    font.setBold(true);
    btnAddLayer->setFont(font);
    // Connected by hand: the form's connection by name ran in setupUi, before this button existed.
    connect(btnAddLayer, &QPushButton::clicked, this, &MainWindow::on_btn_AddLayer_clicked);
}

void MainWindow::buildStage()
{
    // Made without a parent, then placed into the stage holder before Set_Params runs.
    videoDisplay = new VideoPlayerWindow(pelkcore, videoPlayer_th);
    connect(videoDisplay, &VideoPlayerWindow::ScaleChanged, this, &MainWindow::onScaleChanged);
    connect(videoDisplay->lbl_videoPlayer, &LabelVideoPlayer::areaSelectedOk, this,
            &MainWindow::ZoomToTargetZoomRect);
    // The stage's start request starts the playback thread; QThread::start does nothing while the
    // thread already runs.
    connect(videoDisplay, &VideoPlayerWindow::startPlayback, this, [this] { videoPlayer_th->start(); });
    videoDisplay->setParent(scrAreaVideoPlayer);
    videoDisplay->Set_Params();
}

void MainWindow::buildLayersPanel()
{
    QScrollArea* area = ui->scrAreaVideoDisplayLayer;
    m_layers = new LayersPanel(pelkcore, videoDisplay, area, this);
    connect(videoDisplay, &VideoPlayerWindow::addItemToVideoLayerArea, m_layers,
            &LayersPanel::onAddItemToVideoLayerArea);
    connect(videoDisplay->lbl_videoPlayer, &LabelVideoPlayer::onLabelScannerClicked, m_layers,
            &LayersPanel::onLabelScannerClicked);

    // The panel's empty area: a click there ends a row selection.
    auto* backdrop = new QPushButton(area);
    backdrop->setObjectName(QStringLiteral("layersBackdrop"));
    backdrop->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);"));
    backdrop->setGeometry(0, 0, area->width(), area->height());
    connect(backdrop, &QPushButton::clicked, m_layers, &LayersPanel::onBtnScrAreaDisplayLayerClicked);

    // The first scene: its stage panel (whose row joins the layers panel), its
    // hand-over record and its renderer, in one pause.
    m_renderers = std::make_unique<SceneRenderers>(pelkcore, videoPlayer_th);
    {
        ShowListGate::PauseScope pause(pelkcore->showGate);
        videoDisplay->CreateDisplay(QString());
        m_renderers->addScene(); // connected with the scene handlers (buildComposingHandlers)
    }

    lblScrVideoBar = new LabelScrVideoBar(area);
    // 24 px wide and as tall as the panel; resizeEvent keeps the height in step.
    lblScrVideoBar->setSize(QSize(24, area->height()));
    area->setFrameShape(QFrame::NoFrame);
    lblScrAreaDisplayTag = new QLabel(area);
    // The caption starts 13 px in, leaving room for the bar, and is 14 px tall.
    lblScrAreaDisplayTag->setGeometry(13, 0, area->width() - 13, 14);
    lblScrAreaDisplayTag->setStyleSheet(QStringLiteral("background-color:rgb(73,87,102); color:rgb(255,255,255);"));
    lblScrAreaDisplayTag->setText(QStringLiteral("Layers"));
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, m_layers, &LayersPanel::updateScrollVideoLayerBarValue);
    // The panel's empty content widget is set last, after the bar and caption exist.
    area->setWidget(new QWidget);
}

void MainWindow::connectWorkers()
{
    ScrollArea_forVideoFiles* media = pelkcore->scrArea_VideoFiles;
    connect(media->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) { m_media->onScroll(v); });
    connect(media, &ScrollArea_forVideoFiles::Add_VideoFile, this,
            [this](QString name, QString path, QIcon icon, double seconds) {
                m_media->addVideoFile(name, path, icon, seconds);
            });
    // The drop area asks this before accepting a dropped file; MediaLibraryEdits gives the reason
    // for refusing it by name.
    media->refusalOfDropped = [this](const QString& name) { return MediaLibraryEdits::refusalOfVideo(*pelkcore, name); };
    connect(media, &ScrollArea_forVideoFiles::MouseClicked, this,
            [this](QMouseEvent* event) { m_media->onMouseClicked(event); });
    connect(media, &ScrollArea_forVideoFiles::doubleMouseClicked, this,
            [this](QMouseEvent* event) { m_media->onMouseDoubleClicked(event); });
    m_patch->addPatchToStage = [this](int width, int height, QImage image, bool replaced) {
        // The replaced flag chooses the stage's patch placement: Replaced or Kept.
        videoDisplay->addPatch(width, height, std::move(image),
                               replaced ? VideoPlayerWindow::PatchPlacement::Replaced
                                        : VideoPlayerWindow::PatchPlacement::Kept);
    };
    // Raises the layers caption once a patch is on the stage.
    m_patch->afterPatchOnStage = [this] { lblScrAreaDisplayTag->raise(); };
    m_patch->removePatchFromStage = [this] { videoDisplay->removePatch(); };
    m_patch->pauseStage = [this] { videoDisplay->Pause_Video(); };
    // Keeps the cached editor pointer current when the patch commands make a new editor.
    connect(m_patch.get(), &PatchCommands::editorReplaced, this, [this](MainPatchWindow* editor) { mainPatchWindow = editor; });
    // Scene export is wired by the recording control; the animation editor's
    // createVideoIcon: wired with that window.
    connect(videoPlayer_th, &VideoPlayerThread::simulateScene, m_patch.get(), &PatchCommands::onSimulateScene);
    // Playback wants the capture frame while a screen-capture clip plays in any scene;
    // a request still queued when the window has closed shows nothing.
    connect(
        videoPlayer_th, &VideoPlayerThread::showCaptureFrame, this,
        [this](bool shown) {
            // The capture window may not exist; when it does, it is shown only while the main
            // window is visible, and the queued call runs on the window's thread.
            if (pelkcore->capture)
                pelkcore->capture->setVisible(shown && isVisible());
        },
        Qt::QueuedConnection);
    connect(camWindow, &CameraWindow::createVideoIcon, this, [] {});
}

MainWindow::~MainWindow()
{
    // Playback first (it finishes the renderers' renders), then the renderers, then
    // every window, all while the model they point into still exists.
    pelkcore->onProjectEdited = nullptr;
    // The edit callback is already cleared, so edits reported during shutdown no longer reach
    // markChanged.
    videoPlayer_th->stopAndWait();
    m_renderers.reset();
    // The window's own layout stays: the children's removal is reported through it.
    QList<QPointer<QObject>> children;
    for (QObject* child : this->children())
        if (!qobject_cast<QLayout*>(child))
            children << child;
    for (const QPointer<QObject>& child : children)
        delete child.data();
    // The form object is freed after its widgets.
    delete ui;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // When confirmClose() returns false the close is ignored and the window stays open.
    if (!CloseHandler(*this).confirmClose()) {
        event->ignore();
        return;
    }
    // Playback has stopped. The capture frame goes with the window, and the Art-Net
    // poll stops: nothing is left to show or send while the program ends.
    if (pelkcore->capture)
        pelkcore->capture->hide();
    // Stops the Art-Net poll before the close is accepted.
    m_output->discovery()->shutDown();
    event->accept();
}

bool MainWindow::OpenSelectedProject(const QString& path)
{
    // Passes on the project commands' result unchanged.
    return m_project->openProjectFile(path);
}

void MainWindow::AutoStartPreset()
{
    OutputPreset preset;
    QString warning;
    // A preset that doesn't load is reported with its warning, and none of its values are applied.
    if (OutputPreset::load(AutoSaveFolder().presetFile(), &preset, &warning) != OutputPreset::Load::Ok) {
        qWarning().noquote() << warning;
        return;
    }
    if (preset.artnet) {
        // Not the box's click handler: the Art-Net menu entries keep their captions.
        ui->cBox_Artnet->setChecked(*preset.artnet);
        pelkcore->udpTransferOpen = ui->cBox_Artnet->isChecked();
    }
    // The restart handler is called only when the preset's loop value differs from the playback
    // thread's current flag.
    if (preset.loop && videoPlayer_th->loopEnable.load() != *preset.loop)
        m_timelineHandlers->onClickedRestartButton(false);
    if (preset.adapterName) {
        // The lister selects the adapter once its new list is in the box. A listing
        // already running is let finish first, then the list is taken again.
        const QString name = *preset.adapterName;
        NetworkAdapterExplorer* lister = networkExplorerThread;
        // refresh() returns false while a listing is still running.
        if (!lister->refresh(name)) {
            // The shared connection is captured by value, so the lambda can disconnect itself on
            // its first run; the second refresh's result isn't checked.
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = connect(lister, &NetworkAdapterExplorer::listingFinished, this, [lister, name, once] {
                QObject::disconnect(*once);
                lister->refresh(name);
            });
        }
    }
}

void MainWindow::AutoStartRun()
{
    // Presses the stage's start/stop button once.
    videoDisplay->btn_startStopClicked();
}

void MainWindow::setStyleSheetRecursively(QWidget* widget, const QString& styleSheet, bool enableState)
{
    if (!widget)
        return;
    // Line edits get a fixed background, white when enabled and grey when disabled, in place of
    // the given sheet.
    if (qobject_cast<QLineEdit*>(widget))
        widget->setStyleSheet(enableState ? QStringLiteral("background-color: rgb(255, 255, 255); color:rgb(0,0,0);")
                                          : QStringLiteral("background-color: rgb(120, 120, 120); color:rgb(0,0,0);"));
    else
        widget->setStyleSheet(styleSheet);
    widget->setEnabled(enableState);
    // Recurses depth first through every child widget, so the whole subtree gets the same enabled
    // state.
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            setStyleSheetRecursively(childWidget, styleSheet, enableState);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    // Example at 1280×800: the menu bar gets width 1259, the sub-menu bar 959 and the media area
    // height 389.
    QMainWindow::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    ui->gbox_menubar->resize(w - 21, ui->gbox_menubar->height());
    ui->gbox_subMenuBar->resize(w - 321, ui->gbox_subMenuBar->height());
    ui->scrArea_VideoFilesBase->resize(ui->scrArea_VideoFilesBase->width(), h - 411);
    // The checks let this run before those widgets have been built.
    if (pelkcore && pelkcore->scrArea_VideoFiles)
        pelkcore->scrArea_VideoFiles->resize(pelkcore->scrArea_VideoFiles->width(), h - 411);
    // The block settings sit 11 px below the media frame's bottom edge.
    ui->scrArea_BlockSettings->move(ui->scrArea_BlockSettings->x(), ui->scrArea_VideoFilesBase->geometry().bottom() + 11);
    if (pelkcore && pelkcore->scrArea_VideoEditBase) {
        ScrollArea_VideoEditBase* strip = pelkcore->scrArea_VideoEditBase;
        strip->setGeometry(strip->x(), h - 172, w - 21, strip->height());
    }
    QScrollArea* layers = ui->scrAreaVideoDisplayLayer;
    // The layers panel stays 12 px from the right edge and h - 251 tall; the stage holder then
    // fills the width up to the panel's left edge.
    layers->setGeometry(w - layers->width() - 12, layers->y(), layers->width(), h - 251);
    if (lblScrVideoBar)
        lblScrVideoBar->setSize(QSize(lblScrVideoBar->width(), layers->height()));
    if (scrAreaVideoPlayer) {
        scrAreaVideoPlayer->resize(layers->x() - scrAreaVideoPlayer->x(), h - 251);
        if (videoDisplay) {
            videoDisplay->resize(scrAreaVideoPlayer->width(), h - 251);
            // The stage's items are laid out again after every size change.
            videoDisplay->ResizeItems();
        }
    }
}

// ---- Commands: each button and its menu twin reach one handler ----

void MainWindow::on_actionNew_Porject_triggered()
{
    // Each menu action calls the matching button handler, so both reach the same command.
    on_btn_NewProject_clicked();
}

void MainWindow::on_btn_NewProject_clicked()
{
    m_project->newProject();
}

void MainWindow::on_actionOpen_Project_2_triggered()
{
    on_btn_OpenProject_clicked();
}

void MainWindow::on_btn_OpenProject_clicked()
{
    m_project->openProject();
}

void MainWindow::on_actionSave_Project_2_triggered()
{
    m_project->saveProject();
}

void MainWindow::on_btn_SaveProject_clicked()
{
    // The save button goes through the menu action's handler, so both reach saveProject().
    on_actionSave_Project_2_triggered();
}

void MainWindow::on_actionSave_Animation_triggered()
{
    m_output->exportScene();
}

void MainWindow::on_actionRecord_Animation_triggered()
{
    on_btn_StartRecord_clicked();
}

void MainWindow::on_btn_StartRecord_clicked()
{
    m_output->startStopRecording();
}

void MainWindow::on_btn_recordLocation_clicked()
{
    m_output->chooseRecordLocation();
}

void MainWindow::on_actionOpen_Animation_Video_triggered()
{
    on_btn_OpenAnimation_clicked();
}

void MainWindow::on_btn_OpenAnimation_clicked()
{
    m_windows->openAnimationFile();
}

void MainWindow::on_actionClose_Project_triggered()
{
    m_project->closeProject();
}

void MainWindow::on_actionNew_Project_triggered()
{
    // This menu entry makes a new patch; the new-project entry is on_actionNew_Porject_triggered.
    m_patch->newPatch();
}

void MainWindow::on_actionOpen_Project_triggered()
{
    // This entry and the save entry below read and write patch files through the project commands.
    m_project->openPatchFile();
}

void MainWindow::on_actionSave_Project_triggered()
{
    m_project->savePatchFile();
}

void MainWindow::on_actionOpen_Patch_triggered()
{
    m_patch->showPatchEditor();
}

void MainWindow::on_btn_Patch_clicked()
{
    on_actionOpen_Patch_triggered();
}

void MainWindow::on_action3D_Editor_triggered()
{
    m_windows->show3DView();
}

void MainWindow::on_actionData_Method_triggered()
{
    m_patch->showDataMethod();
}

void MainWindow::on_btn_dataModel_clicked()
{
    on_actionData_Method_triggered();
}

void MainWindow::on_actionPatch_Simulation_triggered()
{
    m_patch->startSimulation();
}

void MainWindow::on_actionOpen_Transfer_triggered()
{
    // The menu entries and the check box all end in setArtNetOutput: with true, with false and
    // with the box's state.
    m_output->setArtNetOutput(true);
}

void MainWindow::on_actionDisable_Art_Net_triggered()
{
    m_output->setArtNetOutput(false);
}

void MainWindow::on_cBox_Artnet_clicked(bool checked)
{
    m_output->setArtNetOutput(checked);
}

void MainWindow::on_sBox_FPS_valueChanged(int value)
{
    m_output->setFrameRate(value);
}

void MainWindow::on_comboBox_currentIndexChanged(int index)
{
    // The combo box index picks the output's channel mode.
    m_output->setChannelMode(index);
}

void MainWindow::on_cbox_NetworkAdapter_currentIndexChanged(int index)
{
    m_output->chooseAdapter(index);
}

void MainWindow::on_btn_refresh_clicked()
{
    m_output->refreshAdapters();
}

void MainWindow::on_actionUser_Manual_triggered()
{
    m_windows->showUserManual();
}

void MainWindow::on_actionFeedBack_triggered()
{
    m_windows->openContactPage();
}

void MainWindow::on_actionWebsite_triggered()
{
    m_windows->openAboutPage();
}

void MainWindow::on_actionAbout_triggered()
{
    m_windows->showAbout();
}

void MainWindow::on_actionRelease_Notes_triggered()
{
    m_windows->showReleaseNotes();
}

void MainWindow::on_btn_ZoomRect_clicked()
{
    m_stageView->toggleZoomRect();
}

void MainWindow::on_btn_ZoomIn_clicked()
{
    m_stageView->zoomIn();
}

void MainWindow::on_btn_ZoomOut_clicked()
{
    m_stageView->zoomOut();
}

void MainWindow::on_btn_FitToWindow_clicked()
{
    m_stageView->fitToWindow();
}

void MainWindow::on_horizontalSlider_valueChanged(int value)
{
    // The slider's value sets the stage's playback speed.
    m_stageView->setSpeed(value);
}

void MainWindow::onScaleChanged()
{
    m_stageView->showScale();
}

void MainWindow::ZoomToTargetZoomRect(QRect rect)
{
    // The rectangle comes from the stage's area selection, connected in buildStage.
    m_stageView->zoomToRect(rect);
}

void MainWindow::on_btn_ImportVideo_clicked()
{
    m_media->importMedia();
}

void MainWindow::on_btn_CamRecord_clicked()
{
    m_windows->showCamera();
}

void MainWindow::on_btn_ExtractVideo_clicked()
{
    m_windows->showAnimationEditor();
}

void MainWindow::on_btn_AddLayer_clicked(bool)
{
    // The current layer count is checked before adding; with no room, nothing is added and the
    // project isn't marked changed.
    if (!budgetprompt::roomForOneMore(ProjectDocument::Budget::Layers, pelkcore->videoEditItems.size()))
        return;
    m_timelineHandlers->ADD_VIDEOEDITLAYER();
    markChanged();
}

void MainWindow::sendArtNetPoll()
{
    // Sending the poll and reading the replies are both left to the output commands.
    m_output->sendPoll();
}

void MainWindow::ReadyRead()
{
    m_output->readReplies();
}
