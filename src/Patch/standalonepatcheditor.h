#pragma once
// The patch editor on its own, until the main window exists: the model, the
// New Patch window, the editor, the simulation window and the sampling-method
// window, wired as the main window wires them. The editor is the program here:
// closing it asks before unsaved changes are dropped, "Save and Close" saves
// (asking for a file when none is known), and either ends the program.

#include <QObject>

#include <memory>

class DataMethodWindow;
class MainPatchWindow;
class NewProjectWindow;
class PelkCore;
class QWidget;
class WidgetSimulatorWindow;

class StandalonePatchEditor : public QObject {
    Q_OBJECT

public:
    StandalonePatchEditor();
    ~StandalonePatchEditor() override;

    // Shows the New Patch window; "OK" opens the editor on the new patch.
    void start();

    PelkCore* pelkcore() const { return m_pelkcore.get(); }
    MainPatchWindow* editor() const { return m_editor.get(); }
    NewProjectWindow* newPatchWindow() const { return m_newPatch.get(); }
    WidgetSimulatorWindow* simulationWindow() const { return m_simulation.get(); }
    DataMethodWindow* dataMethodWindow() const { return m_dataMethod.get(); }

signals:
    // The editor was closed or finished: the program ends.
    void finished();

public slots:
    void onopenPatchScreen();
    // The main window's "Patch Simulation" and "Patch Editor" entries.
    void showSimulation();
    void showEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows a side window over the editor, wholly on the editor's screen.
    void showOverEditor(QWidget* window);
    // Save / Discard / Cancel when the patch has unsaved changes; true when the editor may close.
    bool mayClose();

    std::unique_ptr<PelkCore> m_pelkcore;
    std::unique_ptr<MainPatchWindow> m_editor;
    std::unique_ptr<WidgetSimulatorWindow> m_simulation;
    std::unique_ptr<DataMethodWindow> m_dataMethod;
    std::unique_ptr<NewProjectWindow> m_newPatch;
};
