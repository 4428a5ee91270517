#pragma once
// The main window's patch commands: New Patch (with its question, replacing the patch
// editor), the editor's preparation for the family chosen in the New Patch window,
// the finished patch taken onto the stage, Patch Editor, Patch Simulation with the
// simulated colours, Data Method, and the discovered node addresses offered to the
// editor's universe panel. GUI thread only.
//
// The patch is cleared inside a show-list pause: a frame being sampled ends first,
// and the empty patch is published before any frame starts again.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>

#include "engine/files/patchfile.h"

#include <functional>
#include <optional>

class DataMethodWindow;
class MainPatchWindow;
class NewProjectWindow;
class PelkCore;
class QWidget;
class VideoPlayerThread;
class WidgetSimulatorWindow;

class PatchCommands : public QObject {
    Q_OBJECT
public:
    // The windows are made with `window` (the main window) as their parent; player may
    // be null (no playback to pause).
    PatchCommands(PelkCore* pelkcore, VideoPlayerThread* player, QWidget* window, QObject* parent = nullptr);
    ~PatchCommands() override;

    // Hooks of the owner.
    // The stage's addPatch(width, height, image, replaced): shows the finished patch on
    // the stage; `replaced` when it is another patch than the one shown (New Patch,
    // Open Patch, a project's patch), which then takes a new patch's place and size.
    std::function<void(int, int, QImage, bool)> addPatchToStage;
    // After the patch is on the stage (the tag label over the stage is raised).
    std::function<void()> afterPatchOnStage;
    // Stops every animation preview before the editor opens.
    std::function<void()> stopPreviews;
    // Shows the stage paused (play button "▶"); the playback is then paused with acknowledgement.
    std::function<void()> pauseStage;
    // Takes the patch off the stage: playback has none until the next export (another
    // patch opened, a new one begun, an undo in the editor).
    std::function<void()> removePatchFromStage;

    MainPatchWindow* editor() const;
    NewProjectWindow* newPatchWindow() const;
    WidgetSimulatorWindow* simulationWindow() const;
    DataMethodWindow* dataMethodWindow() const;

    static QString replaceQuestion();

    // The patch of a project being opened (playback already paused): the stored patch
    // read from path replaces the current one and comes onto the stage; without one
    // the patch is emptied and the editor starts afresh. False when there is no patch now.
    bool openProjectPatch(const QString& path, std::optional<patchfile::Content>&& content);
    // The patch the open project's file names: its patch file and the stage panel the
    // file gives it. While the stage has no patch (one that could not be used when the
    // project was opened, or one that Open Patch, New Patch or an undo took off the
    // stage before the next export), a save of the project writes the reference back,
    // so the project keeps it. A save that writes another patch makes that one the
    // project's; the patch editor's patch becomes it only through the export.
    struct KeptPatch {
        QString path; // absolute
        QRect panel;  // at the stage zoom `scale`
        double scale = 1.0;
        // The reference as the project file holds it, written back as it is into the
        // project's own folder: empty for the patch beside the project file (and for a
        // reference the open did not follow), else the text read ("patchFile"),
        // relative from the project's folder or absolute.
        QString reference;
        // The panel at the stage zoom `atScale`.
        QRect panelAt(double atScale) const;
    };
    const std::optional<KeptPatch>& keptPatch() const { return m_kept; }
    void keepPatch(std::optional<KeptPatch> kept) { m_kept = std::move(kept); }

    // Open Patch: the editor asks for a patch file; shown when it opened one. Playback
    // is paused as for the Patch Editor command.
    void openPatchFile();

public slots:
    void newPatch();
    void onopenPatchScreen();
    void onExportPatch();
    void showPatchEditor();
    void startSimulation();
    void onSimulateScene(QVector<QColor> colors);
    void showDataMethod();
    // A node answered: its address joins the universe panel's target list once, when
    // the patch has a universe.
    void offerNodeAddress(const QString& address);
    // The universe panel keeps only its four fixed targets.
    void clearDiscoveredAddresses();

signals:
    // New Patch replaced the editor; the old one is being deleted.
    void editorReplaced(MainPatchWindow* editor);
    // The patch was emptied, or another one was opened in its place.
    void patchReplaced();

private:
    void makeNewPatchWindow();
    void makeEditor();
    // Empties the patch (devices and LED positions) between two frames and publishes it.
    void clearPatch();
    // A fresh editor in place of the current one (its tree, canvas and undo start empty).
    void replaceEditor();
    // Pauses playback (acknowledged) before the editor changes the patch.
    void pausePlayback();
    // The stage drops the patch that playback no longer has.
    void takePatchOffStage();

    PelkCore* m_pelkcore;
    VideoPlayerThread* m_player;
    QWidget* m_window;
    QPointer<MainPatchWindow> m_editor;
    QPointer<NewProjectWindow> m_newPatch;
    QPointer<WidgetSimulatorWindow> m_simulation;
    QPointer<DataMethodWindow> m_dataMethod;
    // The editor holds another patch than the stage shows, until it goes onto the stage.
    bool m_anotherPatch = false;
    std::optional<KeptPatch> m_kept;
};
