#pragma once
// The media library's drop area, the block timing and colour panels and the camera
// window on their own, until the main window exists: one host window with the media
// column, one timeline block bound to both panels, and a button that shows the
// camera window, wired as the main window wires them.

#include <QWidget>

#include <memory>

class BlockSettingWindow;
class CameraWindow;
class PelkCore;
class QPushButton;
class QScrollArea;
class ScrollArea_forVideoFiles;
class VideoBlockWindow;
class VideoSettingWindow;

class StandalonePlaybackPanels : public QWidget {
    Q_OBJECT
public:
    StandalonePlaybackPanels();
    ~StandalonePlaybackPanels() override;

    PelkCore* pelkcore() const { return m_pelkcore.get(); }
    CameraWindow* cameraWindow() const { return m_camera.get(); }

private:
    void showTiming();
    void showColours();

    std::unique_ptr<PelkCore> m_pelkcore;
    QScrollArea* m_mediaBase = nullptr;
    ScrollArea_forVideoFiles* m_drop = nullptr;
    VideoBlockWindow* m_block = nullptr;
    BlockSettingWindow* m_timing = nullptr;
    VideoSettingWindow* m_colours = nullptr;
    QPushButton* m_cameraButton = nullptr;
    std::unique_ptr<CameraWindow> m_camera;
};
