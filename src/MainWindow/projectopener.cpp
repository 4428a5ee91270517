#include "MainWindow/projectopener.h"

#include "Animations/ColorSettings/labelcolorblock.h"
#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Animations/mainanimationwindow.h"
#include "MainWindow/patchcommands.h"
#include "MainWindow/stageviewcontrols.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/medialibraryedits.h"
#include "VideoPlayer/pbutton_addblock.h"
#include "engine/playback/scenerenderers.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/scrollarea_videoeditbase.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "Patch/graphviewpatch.h"
#include "MainWindow/clipstore.h"
#include "mainwindow.h"
#include "engine/model/pelkcore.h"
#include "Project/projectcapture.h"
#include "MainWindow/scenehandlers.h"
#include "MainWindow/showpublisher.h"
#include "MainWindow/timelinehandlers.h"
#include "VideoPlayer/layerspanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace {
// Every new widget posts a polish request, and polishing posts a layout request, which
// the toolkit merges by scanning every event still posted: thousands of tiles or
// blocks made in one go cost a scan of a queue as long as all their requests, per
// widget. Delivering both kinds every so many items keeps that queue short.
void settleWidgets(int made)
{
    if (made % 128 != 127)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}
} // namespace

ProjectOpener::ProjectOpener(MainWindow& window) : m_window(window), m_pelkcore(*window.pelkcore) {}

void ProjectOpener::open(ProjectFolder::Opened&& opened)
{
    VideoPlayerThread* player = m_window.videoPlayer_th;
    const bool wasPlaying = player->isRunning() && m_pelkcore.videoPlay.PlayPause.load();
    // The stage shows "▶" and playback idles in its pause wait until the end.
    if (player->isRunning())
        m_window.videoDisplay->Pause_Video();
    else
        m_pelkcore.videoPlay.PlayPause = false;

    {
        // Playback gets the rebuilt show once, not once per block.
        const showpublisher::Hold hold(m_pelkcore);
        emptyWorkspace();
        const project::Snapshot& s = opened.snapshot;
        addLibrary(s);
        addTimeline(s);
        addStage(s);
        restoreSelections(s);
        addPatch(opened);
    }
    const project::Snapshot& s = opened.snapshot;
    QList<QColor> swatches(s.swatches.cbegin(), s.swatches.cend());
    m_window.mainAnimWindow->rgbTabWindow->ReuploadColorBlocks(swatches);
    m_window.showProject(opened.baseName);

    for (const QString& warning : opened.warnings)
        m_pelkcore.ADD_MESSAGE(warning);
    if (wasPlaying)
        m_window.videoDisplay->btn_startStopClicked();
}

void ProjectOpener::emptyWorkspace()
{
    // Library: tiles are GUI-only; the clips follow in addLibrary (replaced whole).
    for (const PelkCore::VideoFile& file : std::as_const(m_pelkcore.videoFiles))
        delete file.fileClass;
    m_pelkcore.videoFiles.clear();
    m_pelkcore.videoCount = -1;
    m_pelkcore.draggedItem = nullptr;
    m_pelkcore.isDragging = false;

    // Stage: renderers are joined and deleted first, then the panels go.
    SceneRenderers& renderers = m_window.sceneRenderers();
    QVector<PelkCore::VideoEditItem> layers;
    {
        ShowListGate::PauseScope pause(m_pelkcore.showGate);
        while (renderers.count() > 0)
            renderers.removeScene(renderers.count() - 1);
        m_window.videoDisplay->removeAllPanels();
        layers.swap(m_pelkcore.videoEditItems);
        m_pelkcore.viewBlockIndex = QPoint(-1, -1);
        // No report of the closed project's renderers may match a choice of the new one.
        m_pelkcore.renewChoices();
        m_pelkcore.refreshShow();
    }
    m_pelkcore.displayCount = 0;
    if (m_pelkcore.cbox_Display) {
        const QSignalBlocker block(m_pelkcore.cbox_Display);
        m_pelkcore.cbox_Display->clear();
    }

    // Timeline: no list refers to these widgets any more.
    for (const PelkCore::VideoEditItem& layer : std::as_const(layers)) {
        delete layer.lbl_SelectedItem;
        qDeleteAll(layer.blockWindows);
        delete layer.blockButton;
    }
    m_pelkcore.layerCount = -1;
}

void ProjectOpener::addLibrary(const project::Snapshot& s)
{
    ProjectCapture::replaceClips(m_pelkcore, s.clips);
    ScrollArea_forVideoFiles* area = m_pelkcore.scrArea_VideoFiles;
    // Files are read anew for each opening, each path once (tiles and blocks share it).
    if (area)
        area->forgetProbes();
    int made = 0;
    for (const project::LibraryItem& item : s.library) {
        settleWidgets(made++);
        if (item.isClip()) {
            const project::Clip& clip = s.clips.at(item.vectorIndex);
            ClipStore::addClipTile(&m_pelkcore, item.fileName, item.filePath, clip.kind, clip.settings, item.vectorIndex,
                                   item.listIndex, item.animType);
            continue;
        }
        // A missing file was reported with the project's warnings; it is not probed.
        const bool missing = !QFileInfo(item.filePath).isFile();
        QIcon icon;
        double seconds = 0;
        if (area && !missing) {
            icon = area->getIconOfVideo(item.filePath);
            seconds = area->durationTime;
        }
        if (!MediaLibraryEdits::addVideoFile(m_pelkcore, item.fileName, item.filePath, icon, seconds))
            continue;
        VideoIconClass* tile = m_pelkcore.videoFiles.last().fileClass;
        tile->animationListIndex = item.listIndex;
        tile->animType = item.animType;
        if (missing)
            tile->markMissing();
    }
}

void ProjectOpener::addTimeline(const project::Snapshot& s)
{
    TimelineHandlers& timeline = m_window.timelineHandlers();
    const TimelineHandlers::Batch batch(timeline);
    // The first library tile of each path, and whether each path's file is there.
    QHash<QString, VideoIconClass*> tiles;
    for (const PelkCore::VideoFile& file : std::as_const(m_pelkcore.videoFiles))
        if (file.fileClass && !tiles.contains(file.fileClass->VideoPath))
            tiles.insert(file.fileClass->VideoPath, file.fileClass);
    QHash<QString, bool> missingFiles;
    int made = 0;
    for (int l = 0; l < s.layers.size(); ++l) {
        timeline.ADD_VIDEOEDITLAYER();
        QVector<VideoBlockWindow*> blocks;
        for (const project::Block& stored : s.layers[l].blocks) {
            settleWidgets(made++);
            VideoBlockWindow* block = timeline.ADD_BLOCKONLAYER(l);
            blocks << block;
            if (!block || stored.isEmpty())
                continue;
            // Filled as a drop of its tile would fill it; a media file's thumbnail is
            // its tile's when the library has one.
            VideoIconClass* tile = tiles.value(stored.path, nullptr);
            const bool clip = stored.path.contains(QLatin1String("TalumoxAnim"));
            auto known = missingFiles.constFind(stored.path);
            if (known == missingFiles.constEnd())
                known = missingFiles.insert(stored.path, !clip && !QFileInfo(stored.path).isFile());
            const bool missing = known.value();
            QIcon icon;
            if (tile)
                icon = tile->icon();
            else if (!missing && !clip && m_pelkcore.scrArea_VideoFiles)
                icon = m_pelkcore.scrArea_VideoFiles->getIconOfVideo(stored.path);
            block->setVideo(stored.title, stored.path, icon, stored.duration);
            if (missing)
                block->markMissing();
        }
        ShowListGate::PauseScope pause(m_pelkcore.showGate);
        for (int b = 0; b < blocks.size(); ++b)
            if (blocks[b])
                ProjectCapture::applyBlock(*blocks[b], s.layers[l].blocks[b]);
        m_pelkcore.refreshShow();
    }
}

void ProjectOpener::placePanel(QWidget* panel, const QRect& geometry, double scale)
{
    panel->setGeometry(geometry);
    LabelVideoPlayer* canvas = m_window.videoDisplay->lbl_videoPlayer;
    if (LabelVideoPlayer::WidgetOnTable* record = canvas->recordOf(panel->objectName()))
        record->setRecord({int(std::floor(geometry.x() / scale)), int(std::floor(geometry.y() / scale)),
                           int(std::floor(geometry.width() / scale)), int(std::floor(geometry.height() / scale))});
}

void ProjectOpener::addStage(const project::Snapshot& s)
{
    const double scale = s.scale > 0 ? s.scale : 1.0;
    m_pelkcore.videoScale = scale;
    // The scenes are stored in their stacking order, bottom first. Their numbers give
    // the order they were made in, which is their index for the layers' block choices:
    // they are made again in that order, then stacked as stored.
    const auto number = [](const project::Scene& scene) {
        bool ok = false;
        const int n = QString(scene.objName).remove(QStringLiteral("Display ")).toInt(&ok);
        return ok ? n : INT_MAX;
    };
    QVector<int> made(s.scenes.size());
    std::iota(made.begin(), made.end(), 0);
    std::stable_sort(made.begin(), made.end(),
                     [&](int a, int b) { return number(s.scenes[a]) < number(s.scenes[b]); });
    QVector<GraphViewPatch*> panels(s.scenes.size(), nullptr);
    for (int stored : made) {
        const project::Scene& scene = s.scenes[stored];
        m_window.sceneHandlers().addScene(scene.objName);
        panels[stored] = GraphViewPatch::of(m_pelkcore.lbl_Displays.last());
        placePanel(panels[stored], scene.geometry, scale);
    }
    for (GraphViewPatch* panel : std::as_const(panels))
        panel->raise();
    m_window.layersPanel()->followStacking();
    m_window.videoDisplay->updateScrollBarsMaximum();
    m_window.videoDisplay->publishStage();
    m_window.stageView().showScale();
}

void ProjectOpener::restoreSelections(const project::Snapshot& s)
{
    {
        ShowListGate::PauseScope pause(m_pelkcore.showGate);
        for (int l = 0; l < s.layers.size() && l < m_pelkcore.videoEditItems.size(); ++l)
            m_pelkcore.videoEditItems[l].selectedWindowIndex = s.layers[l].selectedWindowIndex;
        m_pelkcore.refreshShow();
    }
    if (s.layers.isEmpty() || !m_pelkcore.cbox_Display)
        return;
    // The chooser shows the first layer's scene, each layer's mark its selected block.
    const int scene = s.layers.first().currDisplayIndex;
    {
        const QSignalBlocker block(m_pelkcore.cbox_Display);
        m_pelkcore.cbox_Display->setCurrentIndex(scene);
    }
    m_window.timelineHandlers().showMarks(scene);
    for (int l = 0; l < s.layers.size() && l < m_pelkcore.videoEditItems.size(); ++l)
        m_pelkcore.videoEditItems[l].currDisplayIndex = s.layers[l].currDisplayIndex;
}

void ProjectOpener::addPatch(ProjectFolder::Opened& opened)
{
    const QString path = QDir(opened.folder).filePath(opened.baseName + QStringLiteral(".kpatch"));
    PatchCommands& patch = m_window.patchCommands();
    const std::optional<QRect> named = opened.snapshot.patchPanel ? opened.snapshot.patchPanel : opened.keptPatchPanel;
    const bool shown = patch.openProjectPatch(path, std::move(opened.snapshot.patch));
    const double scale = m_pelkcore.videoScale.load() > 0 ? m_pelkcore.videoScale.load() : 1.0;
    // The patch the file names stays the project's, used or not, until a save writes
    // another; a project without one has none.
    if (named)
        patch.keepPatch(PatchCommands::KeptPatch{opened.keptPatchFile, *named, scale, opened.keptPatchReference});
    else
        patch.keepPatch(std::nullopt);
    if (!shown || !m_pelkcore.patch || !opened.snapshot.patchPanel)
        return;
    GraphViewPatch* panel = GraphViewPatch::of(m_pelkcore.patch);
    placePanel(panel, *opened.snapshot.patchPanel, scale);
    // The picture was made for the first place: shown again at the stored size.
    m_window.videoDisplay->lbl_videoPlayer->redrawPanel(panel, true);
    m_window.videoDisplay->publishStage();
}
