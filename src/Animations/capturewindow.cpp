/*
 * Runs the capture frame. grabRegion turns the client area's desktop position and size into device
 * pixels, and every move, resize or show publishes that rectangle to the model.
 */
#include "capturewindow.h"

#include "engine/model/pelkcore.h"
#include "ui_capturewindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

CaptureWindow::CaptureWindow(QWidget* parent, PelkCore* pelkcore)
    : QMainWindow(parent)
    , ui(new Ui::CaptureWindow)
    , m_pelkcore(pelkcore)
{
    ui->setupUi(this);
    // A helper frame of the main window: shown or not, it never keeps the program
    // running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}

CaptureWindow::~CaptureWindow()
{
    delete ui;
}

QRect CaptureWindow::grabRegion(QPoint clientTopLeft, QSize size, qreal devicePixelRatio)
{
    // Each coordinate is scaled and rounded on its own. For example, a top-left of (10,20) with
    // size 100x50 at ratio 1.5 gives (15,30,150,75).
    return QRect(qRound(clientTopLeft.x() * devicePixelRatio), qRound(clientTopLeft.y() * devicePixelRatio),
                 qRound(size.width() * devicePixelRatio), qRound(size.height() * devicePixelRatio));
}

QRect CaptureWindow::grabRegion() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a ratio of 1 is used.
    return grabRegion(mapToGlobal(QPoint(0, 0)), size(), screen ? screen->devicePixelRatio() : 1.0);
}

void CaptureWindow::publish()
{
    if (m_pelkcore)
        m_pelkcore->publishCaptureRegion(grabRegion());
}

void CaptureWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window alive, so it can be shown again later.
    hide();
    event->ignore();
}

void CaptureWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    publish();
}

void CaptureWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    publish();
}

void CaptureWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    publish();
}
