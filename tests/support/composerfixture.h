/*
 * Builds the composing widgets as children of one bare window, hands their raw pointers to fields
 * of the shared PelkCore, then makes the handler objects in the order their constructors need one
 * another and connects each button, chooser, scroll bar and drop area to its handler. The editor
 * link is a set of lambdas that report the fixture's editorState and log every other call into
 * editorCalls, where tests read them. After wiring, the constructor runs the start-up steps. The
 * destructor stops the playback thread before any handler or widget is torn down.
 */
#pragma once
// The show-composing part of the main window as the main window builds it: the media
// column with its drop area, the timeline strip with its header buttons, the stage
// with one scene and its renderer, the layers panel, the block panels, and the
// handlers wired to them. Two layers of five empty blocks, as at start-up. Shown
// offscreen; the playback thread is made but not started.

#include "Patch/graphviewpatch.h"
#include "VideoPlayer/blocksettingwindow.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/layerspanel.h"
#include "engine/playback/scenerenderers.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/scrollarea_videoeditbase.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "VideoPlayer/videosettingwindow.h"
#include "MainWindow/clipstore.h"
#include "MainWindow/medialibraryhandlers.h"
#include "engine/model/pelkcore.h"
#include "MainWindow/scenehandlers.h"
#include "MainWindow/timelinehandlers.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

struct ComposerFixture {
    PelkCore pelkcore;
    // Members are built in declaration order, so pelkcore must stay declared above player, which
    // is given its address.
    VideoPlayerThread player{&pelkcore};
    QWidget window; // stands for the main window
    QScrollArea* mediaBase = nullptr;
    ScrollArea_forVideoFiles* drop = nullptr;
    ScrollArea_VideoEditBase* strip = nullptr;
    QComboBox* chooser = nullptr;
    QPushButton* addScene = nullptr;
    QPushButton* removeScene = nullptr;
    QPushButton* loop = nullptr;
    QPushButton* addLayer = nullptr;
    VideoPlayerWindow* stage = nullptr;
    QScrollArea* layersArea = nullptr;
    BlockSettingWindow* timing = nullptr;
    VideoSettingWindow* colours = nullptr;
    std::unique_ptr<LayersPanel> layers;
    std::unique_ptr<SceneRenderers> renderers;
    std::unique_ptr<TimelineHandlers> timeline;
    std::unique_ptr<SceneHandlers> scenes;
    std::unique_ptr<ClipStore> clips;
    std::unique_ptr<MediaLibraryHandlers> media;
    AnimationEditorLink::State editorState; // what the editor link reports
    QStringList editorCalls;                // calls made on the editor link

    ComposerFixture()
    {
        window.resize(1252, 742);
        mediaBase = new QScrollArea(&window);
        mediaBase->setGeometry(10, 85, 291, 331);
        drop = new ScrollArea_forVideoFiles(&window);
        drop->setGeometry(10, 85, 291, 331);
        drop->setWidgetResizable(true);
        // The content widget is stored on the drop area before it is set, so the area's own code
        // can find it through contentWidget.
        drop->contentWidget = new QWidget;
        drop->setWidget(drop->contentWidget);
        // PelkCore only points at these widgets; the window owns them and deletes them when it
        // goes.
        pelkcore.scrArea_VideoFiles = drop;
        pelkcore.scrArea_VideoFilesBase = mediaBase;

        strip = new ScrollArea_VideoEditBase(&window);
        pelkcore.scrArea_VideoEditBase = strip;
        chooser = new QComboBox(strip);
        chooser->setGeometry(2, 3, 91, 24);
        chooser->addItem(QStringLiteral("Scene 1"));
        addScene = new QPushButton(QStringLiteral("Add Scene"), strip);
        addScene->setGeometry(2, 27, 91, 24);
        removeScene = new QPushButton(QStringLiteral("Remove Scene"), strip);
        removeScene->setGeometry(2, 52, 91, 24);
        loop = new QPushButton(QStringLiteral("Enable Loop"), strip);
        loop->setGeometry(2, 77, 91, 24);
        addLayer = new QPushButton(QStringLiteral("Add Layer"), strip);
        addLayer->setGeometry(2, 102, 91, 24);
        pelkcore.cbox_Display = chooser;
        pelkcore.btnAddDisplay = addScene;
        pelkcore.btnRemoveDisplay = removeScene;
        pelkcore.btnRestart = loop;

        // The stage is made without a parent and reparented afterwards, since its constructor
        // takes the model and player instead.
        stage = new VideoPlayerWindow(&pelkcore, &player);
        stage->setParent(&window);
        stage->setGeometry(311, 85, 700, 400);
        // Only this connection starts the player thread, so it stays idle until the stage emits
        // startPlayback.
        QObject::connect(stage, &VideoPlayerWindow::startPlayback, &player, [this] { player.start(); });
        layersArea = new QScrollArea(&window);
        layersArea->setGeometry(1040, 85, 200, 491);
        layersArea->setWidget(new QWidget);
        layers = std::make_unique<LayersPanel>(&pelkcore, stage, layersArea);
        QObject::connect(stage, &VideoPlayerWindow::addItemToVideoLayerArea, layers.get(),
                         &LayersPanel::onAddItemToVideoLayerArea);

        timing = new BlockSettingWindow;
        timing->setParent(&window);
        timing->move(10, 426);
        // The colour panel shares the model's enableMultipleOperations flag by address. It sits
        // where the timing panel does and starts hidden, so only the timing panel shows.
        colours = new VideoSettingWindow(&pelkcore.enableMultipleOperations);
        colours->setParent(&window);
        colours->move(10, 426);
        colours->hide();

        renderers = std::make_unique<SceneRenderers>(&pelkcore, &player);
        timeline = std::make_unique<TimelineHandlers>(&pelkcore, timing, colours, &player);
        timeline->addLayerButton = addLayer;
        scenes = std::make_unique<SceneHandlers>(&pelkcore, stage, renderers.get(), timeline.get(), timing);
        // This callback reads scenes when it runs, not when it is set, so it can be set only after
        // scenes exists. It always passes true to the add handler.
        timeline->addScene = [this] { scenes->onBtnAddDisplayClicked(true); };
        QObject::connect(chooser, &QComboBox::currentIndexChanged, scenes.get(),
                         &SceneHandlers::oncboxDisplayCurrentIndexChanged);
        QObject::connect(addScene, &QPushButton::clicked, scenes.get(), &SceneHandlers::onBtnAddDisplayClicked);
        QObject::connect(removeScene, &QPushButton::clicked, scenes.get(), &SceneHandlers::onBtnRemoveDisplayClicked);
        QObject::connect(loop, &QPushButton::clicked, timeline.get(), &TimelineHandlers::onClickedRestartButton);
        QObject::connect(addLayer, &QPushButton::clicked, timeline.get(), &TimelineHandlers::ADD_VIDEOEDITLAYER);
        QObject::connect(strip->horizontalScrollBar(), &QScrollBar::valueChanged, timeline.get(),
                         &TimelineHandlers::scrArea_VideoEditBaseHorizontalBarValueChanged);
        QObject::connect(strip->verticalScrollBar(), &QScrollBar::valueChanged, timeline.get(),
                         &TimelineHandlers::scrArea_VideoEditBaseVerticalBarValueChanged);

        // Calls that clips and media make through this link land in the fixture, where a test can
        // set editorState beforehand and check editorCalls afterwards.
        AnimationEditorLink editor;
        editor.state = [this] { return editorState; };
        // The index is kept only for an existing animation: setEditTarget(true, 5) leaves
        // animationVectorIndex as it was, but both calls are logged.
        editor.setEditTarget = [this](bool isNew, int index) {
            editorState.isNewAnimation = isNew;
            if (!isNew)
                editorState.animationVectorIndex = index;
            editorCalls << QStringLiteral("target %1 %2").arg(isNew).arg(index);
        };
        editor.updateValues = [this] { editorCalls << QStringLiteral("updateValues"); };
        editor.changeCurrentAnimation = [this](int model, int row) {
            editorCalls << QStringLiteral("change %1 %2").arg(model).arg(row);
        };
        editor.setLabel = [this] { editorCalls << QStringLiteral("setLabel"); };
        editor.show = [this] { editorCalls << QStringLiteral("show"); };
        clips = std::make_unique<ClipStore>(&pelkcore, stage, editor);
        media = std::make_unique<MediaLibraryHandlers>(&pelkcore, &window, stage, timeline.get(), clips.get(), editor);
        QObject::connect(drop, &ScrollArea_forVideoFiles::Add_VideoFile, media.get(),
                         &MediaLibraryHandlers::onAdd_VideoFile);
        QObject::connect(drop, &ScrollArea_forVideoFiles::MouseClicked, media.get(),
                         &MediaLibraryHandlers::onMouseClickonVideoFile);
        QObject::connect(drop, &ScrollArea_forVideoFiles::doubleMouseClicked, media.get(),
                         &MediaLibraryHandlers::onMouseDoubleClickedonVideoFile);
        QObject::connect(drop->verticalScrollBar(), &QScrollBar::valueChanged, media.get(),
                         &MediaLibraryHandlers::scrArea_VideoFileBarValueChanged);

        // Start-up: the stage paused with one scene, two layers of five blocks.
        stage->Set_Params();
        // The first scene must exist before the layers; each layer is added before its five
        // blocks, giving ten blocks, places 0 to 4 on layers 0 and 1.
        scenes->addFirstScene();
        for (int l = 0; l < 2; ++l) {
            timeline->ADD_VIDEOEDITLAYER();
            for (int b = 0; b < 5; ++b)
                timeline->ADD_BLOCKONLAYER(l);
        }
        // The window is shown only after all wiring. A failed exposure wait is ignored here, so
        // the constructor never fails a test.
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    ~ComposerFixture()
    {
        // The player is stopped first. Then media and renderers are reset in that order; the other
        // handlers follow in reverse declaration order, all before the window deletes its child
        // widgets.
        player.stopAndWait();
        media.reset();
        renderers.reset();
    }

    VideoBlockWindow* block(int layer, int place) const
    {
        // A missing place gives nullptr, but the layer index must exist, since at() does not check
        // it.
        return pelkcore.videoEditItems.at(layer).blockWindows.value(place, nullptr);
    }
    // Asks the timeline handlers which selection a layer holds in a given scene.
    int selection(int layer, int scene) const { return timeline->selectionOf(layer, scene); }
    QWidget* content() const { return strip->contentWidget; }
    // The library tile of the i-th media file; i must be a valid index into videoFiles.
    VideoIconClass* tile(int i) const { return pelkcore.videoFiles.at(i).fileClass; }
    // Fills a block as a drop from the library would.
    void fill(int layer, int place, const QString& title, const QString& path, double seconds = 10.0)
    {
        // The block must exist, as block() gives nullptr for an unknown place. The block gets an
        // empty icon and, by default, a length of 10 seconds.
        block(layer, place)->setVideo(title, path, QIcon(), seconds);
    }
};
