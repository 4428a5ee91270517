#pragma once
// The camera window: lists the system's cameras, previews the chosen one, and on OK
// adds a camera clip to the media library.
//
// Threads: GUI thread; the preview runs on camThread, which every action that
// ends the preview stops and joins (CameraThread::stopAndWait) before going on, so
// the preview never outlives the window and never holds the camera past OK.

#include <QMainWindow>
#include <QStringList>

#include <functional>

class CameraThread;
class GraphViewPatch;
class PelkCore;

namespace Ui {
class CameraWindow;
}

class CameraWindow : public QMainWindow {
    Q_OBJECT
public:
    CameraWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~CameraWindow() override;

    Ui::CameraWindow* ui = nullptr;
    PelkCore* pelkcore = nullptr;
    GraphViewPatch* graphView = nullptr;
    CameraThread* camThread = nullptr;

    // The names of the system's video inputs, in the system's order. The default asks
    // Qt Multimedia (QMediaDevices::videoInputs); tests put their own list here.
    std::function<QStringList()> deviceLister;

    // Ends the preview and lists the devices again. The main window calls it each
    // time it shows the window.
    void FindDevices();
    bool previewOpen() const { return m_previewOpen; }

signals:
    // A camera clip was added to the media library (OK with a camera chosen).
    void createVideoIcon();

private slots:
    void on_btn_refresh_clicked();
    void on_btn_OpenCamera_clicked();
    void on_btnBox_OkCancel_accepted();
    void on_btnBox_OkCancel_rejected();
    void onUpdateMScene(QString objName);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Closing the window is Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    void stopPreview();
    void showPreviewState(bool open);
    bool m_previewOpen = false;
};
