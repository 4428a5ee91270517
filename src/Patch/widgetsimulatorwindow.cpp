/*
 * A window that shows the editor's canvas by reparenting it into its scroll area, keeps the area
 * and the canvas sized to the window, and lets the canvas go on destruction. The QPointer and
 * holdsCanvas() tell whether the canvas still exists and still sits here.
 */
#include "Patch/widgetsimulatorwindow.h"

#include "Patch/labelpatchdisplay_optimized.h"
#include "ui_widgetsimulatorwindow.h"

#include <QResizeEvent>
#include <opencv2/imgproc.hpp>

WidgetSimulatorWindow::WidgetSimulatorWindow(LabelPatchDisplay_optimized* canvas, QWidget* parent)
    : QMainWindow(parent), lbl_patchDisplay_optimized(canvas), ui(new Ui::WidgetSimulatorWindow)
{
    // The canvas is only recorded here; it moves in on SetParentOfPatchDisplay().
    ui->setupUi(this);
}

WidgetSimulatorWindow::~WidgetSimulatorWindow()
{
    // The canvas belongs to the editor: hand it back to no one rather than delete it.
    if (holdsCanvas())
        lbl_patchDisplay_optimized->setParent(nullptr);
    delete ui;
}

QSize WidgetSimulatorWindow::canvasSizeFor(QSize windowSize)
{
    // Each side is scaled by its own ratio: a 1802 x 1260 window gives a 1762 x 1222 canvas.
    return QSize(int(double(windowSize.width()) / 901.0 * 881.0), int(double(windowSize.height()) / 630.0 * 611.0));
}

bool WidgetSimulatorWindow::holdsCanvas() const
{
    // The QPointer becomes null if the canvas is destroyed elsewhere, and once the editor
    // reparents the canvas the parent test fails.
    return lbl_patchDisplay_optimized && lbl_patchDisplay_optimized->parentWidget() == ui->scrArea_PatchDisplay;
}

void WidgetSimulatorWindow::SetParentOfPatchDisplay(LabelPatchDisplay_optimized* canvas)
{
    lbl_patchDisplay_optimized = canvas;
    SetParentOfPatchDisplay();
}

void WidgetSimulatorWindow::SetParentOfPatchDisplay()
{
    if (!lbl_patchDisplay_optimized)
        return;
    // The simulation image is reset before the move; fitCanvas(false) then sizes the widget
    // without stretching this image.
    lbl_patchDisplay_optimized->img_Simulaiton = cv::Mat::zeros(1, 1, CV_8UC3);
    lbl_patchDisplay_optimized->setParent(ui->scrArea_PatchDisplay);
    // setParent() leaves a widget hidden, so it is shown again.
    lbl_patchDisplay_optimized->show();
    fitCanvas(false);
}

void WidgetSimulatorWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A resize also stretches the simulation image to the new canvas size.
    fitCanvas(true);
}

void WidgetSimulatorWindow::fitCanvas(bool resizeSimulation)
{
    const QSize size = canvasSizeFor(this->size());
    ui->scrArea_PatchDisplay->resize(size);
    ui->scrollAreaWidgetContents->resize(size);
    // Only a canvas this window has borrowed follows its size: the editor keeps its own.
    if (!holdsCanvas())
        return;
    lbl_patchDisplay_optimized->resize(size);
    cv::Mat& sim = lbl_patchDisplay_optimized->img_Simulaiton;
    // cv::resize needs a non-empty source and a positive size, so a window too small for any
    // canvas leaves the image as it is.
    if (resizeSimulation && !sim.empty() && size.width() > 0 && size.height() > 0)
        cv::resize(sim, sim, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_LINEAR);
}
