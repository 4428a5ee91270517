#pragma once
// The block timing panel: the length of a timeline block's item, the start and end
// of the block's time window, and the running time of the block being viewed.
//
// Threads: GUI thread. The panel writes the bound block's atomic times, which
// playback copies once per frame. It holds the block as a QPointer and unbinds
// when the block is destroyed, so a deleted block is never written.

#include "VideoPlayer/videoblockwindow.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QTime>

class QTimeEdit;

namespace Ui {
class BlockSettingWindow;
}

class BlockSettingWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit BlockSettingWindow(QWidget* parent = nullptr);
    ~BlockSettingWindow() override;

    Ui::BlockSettingWindow* ui = nullptr;
    // True while the panel is bound and not being filled.
    bool fromUser = false;

    // Binds the panel to a filled block (its VideoDuration, beginTime, endTime and
    // speed) and shows its values; nothing is written into the block.
    void SetParams(VideoBlockWindow* block);
    // The bound block; null before the first binding and once the block is gone.
    VideoBlockWindow* boundBlock() const { return m_block; }

signals:
    // The user changed a value of the bound block.
    void blockEdited();

public:

    // Seconds as a time of day (hours, minutes, whole seconds); invalid from 24 hours
    // on and for a value that gives a negative field.
    static QTime toTime(double seconds);
    static double toSeconds(const QTime& time);
    // "Video Duration: 12.7 s": six significant digits, trailing zeros dropped.
    static QString durationText(double seconds);

public slots:
    // The running time of the viewed block, from the renderers; a time that is not
    // valid leaves the editor as it was.
    void setCurrTime(double seconds);

private slots:
    void on_tEdit_Start_userTimeChanged(const QTime& time);
    void on_tEdit_End_userTimeChanged(const QTime& time);

private:
    void unbind();
    // Shows the seconds in the editor when they are a valid time.
    static void showTime(QTimeEdit* editor, double seconds);
    // Shows a corrected value in the editor once the editor's own change is over.
    void showCorrection(QTimeEdit* editor, double seconds);

    QPointer<VideoBlockWindow> m_block;
    QMetaObject::Connection m_blockGone;
};
