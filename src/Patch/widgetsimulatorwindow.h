#pragma once
// The patch simulation window: it borrows the patch editor's canvas, which
// shows every LED cell in the colour playback computed for it. The editor takes
// the canvas back when it is opened again.

#include <QMainWindow>
#include <QPointer>
#include <QSize>

class LabelPatchDisplay_optimized;

namespace Ui {
class WidgetSimulatorWindow;
}

class WidgetSimulatorWindow : public QMainWindow {
    Q_OBJECT

public:
    WidgetSimulatorWindow(LabelPatchDisplay_optimized* canvas, QWidget* parent = nullptr);
    ~WidgetSimulatorWindow() override;

    // The canvas's size for a window of the given size: the form's proportions.
    static QSize canvasSizeFor(QSize windowSize);

    // Borrows the canvas: a black 1 x 1 simulation image, and the canvas becomes
    // a child of this window's display area.
    void SetParentOfPatchDisplay();
    // The same for the canvas of the editor now in use (a new patch brings a new one).
    void SetParentOfPatchDisplay(LabelPatchDisplay_optimized* canvas);
    // True while this window holds the canvas.
    bool holdsCanvas() const;

    QPointer<LabelPatchDisplay_optimized> lbl_patchDisplay_optimized;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sizes the display area, and a borrowed canvas, to the window; with
    // resizeSimulation the simulation image is stretched to the canvas too.
    void fitCanvas(bool resizeSimulation);

    Ui::WidgetSimulatorWindow* ui;
};
