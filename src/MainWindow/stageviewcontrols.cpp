/*
 * Carries the main window's zoom steps, fit, zoom-rectangle tool, scale text and speed slider over
 * to the stage canvas and the model. Zoom goes to the player label, and the speed becomes the
 * model's frame delay. The zoom-rectangle tool has no flag of its own: it counts as on while its
 * button has a style sheet. Toggling, ending the tool and a finished drag all read and reset that
 * style.
 */
#include "MainWindow/stageviewcontrols.h"

#include "VideoPlayer/labelscannerlayer.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "mainwindow.h"
#include "engine/model/pelkcore.h"
#include "ui_mainwindow.h"

int StageViewControls::frameDelayForSpeed(int value)
{
    // 250 ms at the slowest down to 30 at the middle, then on to 3 at the fastest.
    const double delay = value <= 50 ? 250.0 - value * 4.4 : 30.0 - (value - 50) * 0.54;
    return int(delay);
}

QString StageViewControls::scaleText(double scale)
{
    return QString::number(scale, 'f', 2);
}

void StageViewControls::zoomIn()
{
    m_window.videoDisplay->lbl_videoPlayer->ChangeScale(1);
}

void StageViewControls::zoomOut()
{
    m_window.videoDisplay->lbl_videoPlayer->ChangeScale(-1);
}

void StageViewControls::fitToWindow()
{
    m_window.videoDisplay->fitToWindow();
}

bool StageViewControls::zoomRectActive() const
{
    return !m_window.ui->btn_ZoomRect->styleSheet().isEmpty();
}

void StageViewControls::toggleZoomRect()
{
    LabelVideoPlayer* canvas = m_window.videoDisplay->lbl_videoPlayer;
    if (!zoomRectActive()) {
        // The scanner overlay is sized to the whole canvas, so a drag can start anywhere on it,
        // and it is raised above the canvas's other children.
        canvas->lbl_Scanner->setGeometry(0, 0, canvas->width(), canvas->height());
        canvas->lbl_Scanner->show();
        canvas->lbl_Scanner->raise();
        m_window.ui->btn_ZoomRect->setStyleSheet(activeToolStyle());
    } else {
        endZoomRectTool();
    }
}

void StageViewControls::endZoomRectTool()
{
    m_window.videoDisplay->lbl_videoPlayer->lbl_Scanner->hide();
    m_window.ui->btn_ZoomRect->setStyleSheet(QString());
}

void StageViewControls::zoomToRect(const QRect& rect)
{
    // Without stage items nothing changes, the tool included.
    if (m_window.videoDisplay->zoomToRect(rect))
        endZoomRectTool();
}

void StageViewControls::showScale()
{
    m_window.ui->txt_ScaleFactor->setText(scaleText(m_window.pelkcore->videoScale.load()));
}

void StageViewControls::setSpeed(int value)
{
    m_window.pelkcore->videoDelay = frameDelayForSpeed(value);
}
