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
#include <QString>
#include <QVector>

#include <functional>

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
    PatchCommands(PelkCore* core, VideoPlayerThread* player, QWidget* window, QObject* parent = nullptr);
    ~PatchCommands() override;

    // Hooks of the owner.
    // The stage's addPatch(width, height, image): shows the finished patch on the stage.
    std::function<void(int, int, QImage)> addPatchToStage;
    // After the patch is on the stage (the tag label over the stage is raised).
    std::function<void()> afterPatchOnStage;
    // Stops every animation preview before the editor opens.
    std::function<void()> stopPreviews;
    // Shows the stage paused (play button "▶"); the playback is then paused with acknowledgement.
    std::function<void()> pauseStage;

    MainPatchWindow* editor() const;
    NewProjectWindow* newPatchWindow() const;
    WidgetSimulatorWindow* simulationWindow() const;
    DataMethodWindow* dataMethodWindow() const;

    static QString replaceQuestion();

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

private:
    void makeNewPatchWindow();
    void makeEditor();
    // Empties the patch (devices and LED positions) between two frames and publishes it.
    void clearPatch();

    PelkCore* m_core;
    VideoPlayerThread* m_player;
    QWidget* m_window;
    QPointer<MainPatchWindow> m_editor;
    QPointer<NewProjectWindow> m_newPatch;
    QPointer<WidgetSimulatorWindow> m_simulation;
    QPointer<DataMethodWindow> m_dataMethod;
};
