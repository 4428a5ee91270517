/*
 * Builds the window around the generated form: an axes view or a notice in scr_Area3DDisplay, and
 * the projection view in the scroll area, fed by a worker whose images come back queued. Sliders
 * write the model's angles a, b and c as radians and mirror them in degree fields; a typed field
 * sets its slider, which then rewrites the field. The list's row 1 starts the worker and row 0
 * stops it.
 */
#include "3DAnimation/window3dscreen.h"

#include "3DAnimation/Animations/waveanimationthread.h"
#include "3DAnimation/_3ddisplayview.h"
#include "3DAnimation/openglwidgetdisplay.h"
#include "3DAnimation/projectionangles.h"
#include "engine/model/pelkcore.h"
#include "ui_window3dscreen.h"

#include <QCloseEvent>
#include <QLabel>

Window3DScreen::Window3DScreen(PelkCore* pelkcore, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::Window3DScreen), pelkcore(pelkcore)
{
    ui->setupUi(this);
    if (OpenGLWidgetDisplay::isSupported()) {
        openglWidgetDisplay = new OpenGLWidgetDisplay(ui->scr_Area3DDisplay);
        openglWidgetDisplay->resize(ui->scr_Area3DDisplay->size());
        openglWidgetDisplay->show();
    } else {
        auto* notice = new QLabel(QStringLiteral("The 3-D view needs OpenGL, which is not available here."),
                                  ui->scr_Area3DDisplay);
        notice->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
        notice->setAlignment(Qt::AlignCenter);
        notice->resize(ui->scr_Area3DDisplay->size());
        notice->show();
    }
    delete ui->lbl_AxisMap;
    // Reset so that nothing later reaches the deleted label through the form.
    ui->lbl_AxisMap = nullptr;

    // The projection is shown in the empty scroll area under the list.
    m_projectionView = new _3DDisplayView;
    // Not resizable: the view keeps the size onProjectionReady gives it, the image's, and the area
    // scrolls instead.
    ui->scrollArea->setWidgetResizable(false);
    ui->scrollArea->setWidget(m_projectionView);
    m_projectionView->resize(0, 0);

    waveAnimationTh = new WaveAnimationThread(pelkcore, this);
    connect(waveAnimationTh, &WaveAnimationThread::projectionReady, this, &Window3DScreen::onProjectionReady,
            Qt::QueuedConnection);
}

Window3DScreen::~Window3DScreen()
{
    // The worker ends before the widgets it feeds go.
    waveAnimationTh->stopAndWait();
    delete ui;
}

void Window3DScreen::sliderMoved(int value, std::atomic<float>& angle, QLineEdit* field)
{
    angle.store(projectionangles::sliderToRadians(value));
    // Slider 157 stores 1.57 radians, and the field shows about 89.95.
    field->setText(projectionangles::degreesText(angle.load()));
}

void Window3DScreen::fieldEntered(QLineEdit* field, QSlider* slider)
{
    // Typing 90 gives slider 157; when that differs from the current value, valueChanged rewrites
    // the field from the slider, otherwise the typed text stays.
    slider->setValue(projectionangles::sliderValueForText(field->text(), slider->minimum(), slider->maximum()));
}

void Window3DScreen::on_sld_a_valueChanged(int value)
{
    sliderMoved(value, pelkcore->a, ui->txt_a);
}

void Window3DScreen::on_sld_b_valueChanged(int value)
{
    sliderMoved(value, pelkcore->b, ui->txt_b);
}

void Window3DScreen::on_sld_c_valueChanged(int value)
{
    sliderMoved(value, pelkcore->c, ui->txt_c);
}

void Window3DScreen::on_txt_a_returnPressed()
{
    fieldEntered(ui->txt_a, ui->sld_a);
}

void Window3DScreen::on_txt_b_returnPressed()
{
    fieldEntered(ui->txt_b, ui->sld_b);
}

void Window3DScreen::on_txt_c_returnPressed()
{
    fieldEntered(ui->txt_c, ui->sld_c);
}

void Window3DScreen::on_list_3DAnimation_currentRowChanged(int currentRow)
{
    if (currentRow == 1)
        waveAnimationTh->startProjection();
    else if (currentRow == 0)
        waveAnimationTh->stopAndWait();
}

void Window3DScreen::onProjectionReady(const QImage& image)
{
    if (image.isNull())
        return;
    if (m_projectionView->size() != image.size())
        m_projectionView->resize(image.size());
    m_projectionView->setImage(image);
}

void Window3DScreen::closeEvent(QCloseEvent* event)
{
    // A hidden window's projection has no one to show it to.
    waveAnimationTh->stopAndWait();
    if (ui->list_3DAnimation->currentRow() == 1) {
        // Blocked so the row change does not call the slot again; the list then shows None, and
        // choosing Wave after reopening is a real change that starts the worker.
        const QSignalBlocker block(ui->list_3DAnimation);
        ui->list_3DAnimation->setCurrentRow(0);
    }
    QMainWindow::closeEvent(event);
}
