#pragma once
// The editor window where the whole run is assembled: the model, the playback thread
// and the scene renderers, the stage, the timeline, the media library, the layers
// panel, the Art-Net socket with its poll timer and every long-lived window. Its form
// commands reach the area handlers below (MainWindow/); windows that do not exist yet
// have a marked place in the constructor.

#include "Platform/platformservices.h"
#include "Animations/animationeditorlink.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class AboutWindow;
class ClipStore;
class KeyboardOrder;
class MainWindowLayout;
class MediaLibraryHandlers;
class SceneHandlers;
class TimelineHandlers;
class WindowCommandHandlers;
class AnimationDataSaveWindow;
class BlockSettingWindow;
class CameraWindow;
class DataMethodWindow;
class GraphViewPatch;
class LabelScrVideoBar;
class LayersPanel;
class LedOutput;
class MainAnimationWindow;
class MainPatchWindow;
class MediaLibraryArea;
class NetworkAdapterExplorer;
class NewProjectWindow;
class OutputCommands;
class PatchCommands;
class PelkCore;
class ProjectCommands;
class QLabel;
class QPushButton;
class QTimer;
class QUdpSocket;
class ReleaseNoteWindow;
class SceneCommands;
class SceneRenderers;
class ScrollArea_VideoEditBase;
class StageViewControls;
class UserManuelWindow;
class VideoPlayerThread;
class VideoPlayerWindow;
class VideoSettingWindow;
class WidgetSimulatorWindow;
class Window3DScreen;
class WindowCommands;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const PlatformServices& services, QWidget* parent = nullptr);
    // Stops playback and the renderers, then removes the windows before the model goes.
    ~MainWindow() override;

    bool closeProjectState = false;
    // Made on the start screen in this run and not yet saved: No to the save question
    // saves it anyway. Cleared by its first save and by opening another project.
    bool isNewProject = false;
    PelkCore* pelkcore = nullptr;
    ScrollArea_VideoEditBase* scrAreaVideoPlayer = nullptr;
    VideoPlayerWindow* videoDisplay = nullptr;
    VideoPlayerThread* videoPlayer_th = nullptr;
    MainPatchWindow* mainPatchWindow = nullptr;
    AnimationDataSaveWindow* adataSaveWindow = nullptr;
    NewProjectWindow* newProjectWindow = nullptr;
    QTimer* udpSenderTimer = nullptr;
    MainAnimationWindow* mainAnimWindow = nullptr;
    AboutWindow* aboutWindow = nullptr;
    NetworkAdapterExplorer* networkExplorerThread = nullptr;
    QPushButton* btnAddLayer = nullptr;
    BlockSettingWindow* blockSettingWindow = nullptr;
    VideoSettingWindow* videoSettingWindow = nullptr;
    Window3DScreen* _3dScreenWindow = nullptr;
    CameraWindow* camWindow = nullptr;
    UserManuelWindow* userManuelWindow = nullptr;
    DataMethodWindow* dataMethodWindow = nullptr;
    LabelScrVideoBar* lblScrVideoBar = nullptr;
    QLabel* lblScrAreaDisplayTag = nullptr;
    ReleaseNoteWindow* releaseNoteWindow = nullptr;
    WidgetSimulatorWindow* widgetSimulatorWindow = nullptr;
    int selectedVideoLayerIndex = -1;
    int verticalLayerBarValue = 0;
    QString projDir;
    QString projName;
    // Installed by the start window; Close Project calls it.
    std::function<void()> closeWindow;
    Ui::MainWindow* ui = nullptr;

    // The renderer of each scene, index = scene index.
    SceneRenderers& sceneRenderers() const { return *m_renderers; }
    LayersPanel* layersPanel() const { return m_layers; }
    LedOutput& ledOutput() const { return *m_ledOutput; }
    const PlatformServices& platform() const { return m_services; }

    // Area handlers the form's commands reach.
    ProjectCommands& projectCommands() const { return *m_project; }
    PatchCommands& patchCommands() const { return *m_patch; }
    OutputCommands& outputCommands() const { return *m_output; }
    WindowCommands& windowCommands() const { return *m_windows; }
    MediaLibraryArea& mediaLibrary() const { return *m_media; }
    SceneCommands& sceneCommands() const { return *m_scenes; }
    StageViewControls& stageView() const { return *m_stageView; }
    // The handlers that compose a show, which the area commands reach.
    MediaLibraryHandlers& mediaHandlers() const { return *m_mediaHandlers; }
    SceneHandlers& sceneHandlers() const { return *m_sceneHandlers; }
    TimelineHandlers& timelineHandlers() const { return *m_timelineHandlers; }
    WindowCommandHandlers& windowHandlers() const { return *m_windowHandlers; }
    ClipStore& clipStore() const { return *m_clipStore; }

    // Reads a kmxa file into the editor's settings and adds it as a new clip: its
    // index, or -1 when the file was refused (with a message; nothing changes).
    int OpenAnimation(const QString& path);
    // Opens the project file at `path` into the workspace (emptied and rebuilt), with
    // playback paused meanwhile. A refused file is shown and leaves the workspace as it
    // was; returns whether the project was opened. projDir and projName are the
    // caller's to set.
    bool OpenSelectedProject(const QString& path);
    // Whether the project changed since it was last saved or opened; the title shows
    // it as "[*]". Every edit reaches markChanged() through PelkCore::markProjectEdited().
    bool hasUnsavedChanges() const { return isWindowModified(); }
    void markChanged();
    // After a save: nothing unsaved, and "Project saved" in the status bar.
    void markSaved();
    // A project was opened or created: its name in the title, nothing unsaved.
    void showProject(const QString& name);
    // The log-on auto start: applies the autosave's output preset, and presses play.
    void AutoStartPreset();
    void AutoStartRun();

    // Greys or enables a widget and all its children; line edits get their own look.
    static void setStyleSheetRecursively(QWidget* widget, const QString& styleSheet, bool enableState);

public slots:
    void sendArtNetPoll();
    void ReadyRead();
    void onScaleChanged();
    void ZoomToTargetZoomRect(QRect rect);

public:
    // The code-made "Add Layer" button (no form object, so not a by-name slot).
    void on_btn_AddLayer_clicked(bool checked);

private slots:
    // Project menu and its tool buttons.
    void on_actionNew_Porject_triggered();
    void on_actionOpen_Project_2_triggered();
    void on_actionSave_Project_2_triggered();
    void on_actionSave_Animation_triggered();
    void on_actionRecord_Animation_triggered();
    void on_actionOpen_Animation_Video_triggered();
    void on_actionClose_Project_triggered();
    // Patch and Scene menus.
    void on_actionNew_Project_triggered();
    void on_actionOpen_Project_triggered();
    void on_actionSave_Project_triggered();
    void on_actionOpen_Patch_triggered();
    void on_action3D_Editor_triggered();
    void on_actionData_Method_triggered();
    void on_actionPatch_Simulation_triggered();
    // Output and Help menus.
    void on_actionOpen_Transfer_triggered();
    void on_actionDisable_Art_Net_triggered();
    void on_actionUser_Manual_triggered();
    void on_actionFeedBack_triggered();
    void on_actionWebsite_triggered();
    void on_actionAbout_triggered();
    void on_actionRelease_Notes_triggered();
    // Tool buttons.
    void on_btn_NewProject_clicked();
    void on_btn_OpenProject_clicked();
    void on_btn_SaveProject_clicked();
    void on_btn_OpenAnimation_clicked();
    void on_btn_Patch_clicked();
    void on_btn_dataModel_clicked();
    void on_btn_ZoomRect_clicked();
    void on_btn_ZoomIn_clicked();
    void on_btn_ZoomOut_clicked();
    void on_btn_FitToWindow_clicked();
    // Output bar.
    void on_sBox_FPS_valueChanged(int value);
    void on_cBox_Artnet_clicked(bool checked);
    void on_comboBox_currentIndexChanged(int index);
    void on_cbox_NetworkAdapter_currentIndexChanged(int index);
    void on_btn_refresh_clicked();
    void on_btn_StartRecord_clicked();
    void on_btn_recordLocation_clicked();
    void on_horizontalSlider_valueChanged(int value);
    // Media column.
    void on_btn_ImportVideo_clicked();
    void on_btn_CamRecord_clicked();
    void on_btn_ExtractVideo_clicked();

protected:
    // Autosave, then the save question (CloseHandler); Cancel keeps the window.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A second way to drag a media tile, its end, and Delete for the selected tile.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab follow the window's reading order (KeyboardOrder).
    bool focusNextPrevChild(bool next) override;

private:
    void buildStage();
    void buildTimeline();
    void buildTimelineHandlers();
    void buildLayersPanel();
    void connectWorkers();
    void buildComposingHandlers();
    AnimationEditorLink animationEditorLink();

    PlatformServices m_services;
    std::unique_ptr<PelkCore> m_pelkcore;
    std::unique_ptr<LedOutput> m_ledOutput;
    std::unique_ptr<SceneRenderers> m_renderers;
    QUdpSocket* m_socket = nullptr;
    LayersPanel* m_layers = nullptr;
    std::unique_ptr<ProjectCommands> m_project;
    std::unique_ptr<PatchCommands> m_patch;
    std::unique_ptr<OutputCommands> m_output;
    std::unique_ptr<WindowCommands> m_windows;
    std::unique_ptr<MediaLibraryArea> m_media;
    std::unique_ptr<SceneCommands> m_scenes;
    std::unique_ptr<StageViewControls> m_stageView;
    // After the model: they are destroyed first.
    std::unique_ptr<TimelineHandlers> m_timelineHandlers;
    std::unique_ptr<SceneHandlers> m_sceneHandlers;
    std::unique_ptr<ClipStore> m_clipStore;
    std::unique_ptr<MediaLibraryHandlers> m_mediaHandlers;
    std::unique_ptr<WindowCommandHandlers> m_windowHandlers;
    std::unique_ptr<MainWindowLayout> m_layout;
    std::unique_ptr<KeyboardOrder> m_keyboard;
};
