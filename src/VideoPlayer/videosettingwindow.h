#pragma once
// The colour operations panel: the global "Enable Color Operations" switch and, for
// one timeline block, its gain ("Brightness"), red, green and blue offsets, white
// value and white-channel switch.
//
// Threads: GUI thread. The panel writes the bound block's atomic values and the
// model's atomic switch; playback copies them once per frame. It holds the block as
// a QPointer and unbinds when the block is destroyed, so a deleted block is never
// written.

#include "VideoPlayer/videoblockwindow.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>

#include <atomic>

class QLineEdit;
class QSlider;

namespace Ui {
class VideoSettingWindow;
}

class VideoSettingWindow : public QMainWindow {
    Q_OBJECT
public:
    // multipleOperations: the global switch (PelkCore::enableMultipleOperations).
    explicit VideoSettingWindow(std::atomic<bool>* multipleOperations, QWidget* parent = nullptr);
    ~VideoSettingWindow() override;

    std::atomic<bool>* MultipleOperations = nullptr;
    Ui::VideoSettingWindow* ui = nullptr;
    // True while the panel is bound and not being filled.
    bool fromUser = false;

    // Binds the panel to a block and shows its values; nothing is written anywhere.
    void SetParams(VideoBlockWindow* block);
    // The bound block; null before the first binding and once the block is gone.
    VideoBlockWindow* boundBlock() const { return m_block; }

signals:
    // The user changed a value of the bound block.
    void blockEdited();

public:

    // A box's text as a slider value: a decimal integer (0 when it is not one) held
    // within [low, high].
    static int boxValue(const QString& text, int low, int high);

private slots:
    void on_cbox_ColorOperations_clicked(bool checked);
    void on_cbox_WhiteChannel_clicked(bool checked);
    void on_sld_Contrast_valueChanged(int value);
    void on_sld_Red_valueChanged(int value);
    void on_sld_Green_valueChanged(int value);
    void on_sld_Blue_valueChanged(int value);
    void on_sld_White_valueChanged(int value);
    void on_txt_brightness_textEdited(const QString& text);
    void on_txt_red_textEdited(const QString& text);
    void on_txt_green_textEdited(const QString& text);
    void on_txt_blue_textEdited(const QString& text);
    void on_txt_white_textEdited(const QString& text);

private:
    void unbind();
    void showWhiteRow(bool automatic);
    void showOperations(bool on);
    // A colour slider moved: the field (when bound) and the slider's box follow.
    void colourSliderMoved(std::atomic<int> VideoBlockWindow::*field, QLineEdit* box, int value);
    static void boxEdited(QSlider* slider, const QString& text);

    QPointer<VideoBlockWindow> m_block;
    QMetaObject::Connection m_blockGone;
};
