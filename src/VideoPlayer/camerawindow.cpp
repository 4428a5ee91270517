/*
 * Drives the camera dialog: the device list fills the combo box, the open button toggles the
 * preview thread with the chosen index written to the core, and OK turns a chosen camera into a
 * library clip. Every path that starts, toggles or leaves the preview first joins the thread, and
 * showPreviewState keeps the button's text, colour and the open flag in step.
 */
#include "VideoPlayer/camerawindow.h"

#include "Patch/graphviewpatch.h"
#include "VideoPlayer/camerathread.h"
#include "VideoPlayer/medialibraryedits.h"
#include "engine/model/pelkcore.h"
#include "ui_camerawindow.h"

#include <QCameraDevice>
#include <QCloseEvent>
#include <QMediaDevices>

namespace {
const QString kOpenText = QStringLiteral("Open Camera");
const QString kCloseText = QStringLiteral("Close Camera");
const QString kOpenStyle = QStringLiteral("color: rgb(255,255,255); background-color: rgb(80, 103, 126);");
const QString kCloseStyle = QStringLiteral("color: rgb(255,255,255); background-color: rgb(37, 60, 83);");

QStringList systemVideoInputs()
{
    QStringList names;
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    for (const QCameraDevice& device : inputs)
        names << device.description();
    return names;
}
} // namespace

CameraWindow::CameraWindow(PelkCore* pelkcore, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::CameraWindow), pelkcore(pelkcore), deviceLister(systemVideoInputs)
{
    ui->setupUi(this);
    // The preview panel is a child of the scroll area and sized to it, so Qt deletes it with the
    // form.
    graphView = new GraphViewPatch(ui->scrollArea->size(), ui->scrollArea);
    // setImage() reads the name on the preview thread: named once, before it starts.
    graphView->setObjectName(QStringLiteral("cameraPreview"));
    graphView->setGeometry(0, 0, ui->scrollArea->width(), ui->scrollArea->height());
    connect(graphView, &GraphViewPatch::updateMScene, this, &CameraWindow::onUpdateMScene);
    camThread = new CameraThread(pelkcore, graphView, this);
}

CameraWindow::~CameraWindow()
{
    // The thread feeds the panel: it ends before the form and the panel go.
    camThread->stopAndWait();
    delete ui;
}

void CameraWindow::stopPreview()
{
    camThread->stopAndWait();
}

void CameraWindow::showPreviewState(bool open)
{
    m_previewOpen = open;
    ui->btn_OpenCamera->setText(open ? kCloseText : kOpenText);
    ui->btn_OpenCamera->setStyleSheet(open ? kCloseStyle : kOpenStyle);
}

void CameraWindow::FindDevices()
{
    ui->cbox_CameraDevice->clear();
    stopPreview();
    if (deviceLister)
        ui->cbox_CameraDevice->addItems(deviceLister());
    showPreviewState(false);
}

void CameraWindow::on_btn_refresh_clicked()
{
    FindDevices();
}

void CameraWindow::on_btn_OpenCamera_clicked()
{
    // Stopping first means a second click only closes the preview, and a first click never starts
    // a thread that is still running.
    stopPreview();
    if (m_previewOpen) {
        showPreviewState(false);
        return;
    }
    // currentIndex is -1 when the list is empty; run() then returns without opening anything.
    pelkcore->cameraIndex = ui->cbox_CameraDevice->currentIndex();
    camThread->start();
    showPreviewState(true);
}

void CameraWindow::on_btnBox_OkCancel_accepted()
{
    stopPreview();
    showPreviewState(false);
    // An index of -1 means no camera was chosen, so OK only hides the window.
    if (pelkcore->cameraIndex.load() != -1) {
        pelkcore->animationType = pelk::Camera;
        MediaLibraryEdits::addCameraClip(*pelkcore);
        emit createVideoIcon();
    }
    hide();
}

void CameraWindow::on_btnBox_OkCancel_rejected()
{
    stopPreview();
    showPreviewState(false);
    hide();
}

void CameraWindow::onUpdateMScene(QString)
{
    // Any scene update from the panel, whatever object it names, rebuilds the panel's scene.
    graphView->rebuildScene();
}

void CameraWindow::resizeEvent(QResizeEvent*)
{
}

void CameraWindow::closeEvent(QCloseEvent* event)
{
    stopPreview();
    showPreviewState(false);
    QMainWindow::closeEvent(event);
}
