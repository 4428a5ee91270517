#pragma once
// One block of a timeline layer: a media item, its time window and the colour values
// applied to it in playback. The block only stores values and reports user actions;
// the main window places, renumbers and deletes blocks.
//
// Threads: everything is written on the GUI thread. The values playback reads are
// atomic (Path is guarded), and playback copies them once per frame with values();
// no other thread keeps a pointer into a block. Panels that edit a block bind to it
// through a QPointer, so a deleted block is never written.

#include "engine/playback/playbackhandover.h"
#include "engine/model/guardedvalue.h"

#include <QIcon>
#include <QMainWindow>
#include <QPoint>
#include <QString>

#include <atomic>

class LabelIcon;
class PelkCore;
class QAction;
class QDropEvent;
class QMenu;

namespace Ui {
class VideoBlockWindow;
}

class VideoBlockWindow : public QMainWindow {
    Q_OBJECT
public:
    // core (optional) tells the icon whether a media tile of ours is being dragged.
    explicit VideoBlockWindow(QWidget* parent = nullptr, PelkCore* pelkcore = nullptr);
    ~VideoBlockWindow() override;

    QPoint mpos{0, 0};
    LabelIcon* lblIcon = nullptr;
    QString Title;
    GuardedValue<QString> Path{QStringLiteral("-1")};
    QIcon icon;
    std::atomic<double> beginTime{0.0};
    std::atomic<double> endTime{-1.0};
    std::atomic<double> VideoDuration{0.0};
    std::atomic<double> speed{1.0};
    std::atomic<int> Contrast{0};
    std::atomic<int> AppendedR{0};
    std::atomic<int> AppendedG{0};
    std::atomic<int> AppendedB{0};
    std::atomic<int> AppendenW{0};
    std::atomic<bool> whiteChannelState{false};
    QAction* createBlockBefore = nullptr;
    QAction* createBlockAfter = nullptr;
    QMenu* contextMenu = nullptr;
    Ui::VideoBlockWindow* ui = nullptr;

    // Fills the block with a media item; the colour and white values stay.
    void setVideo(QString title, QString path, QIcon icon, double duration);
    // Marks a block whose media file is not there: it keeps its path (and plays black).
    void markMissing();
    // The file was read again (or the block was given another item): its icon shows.
    void clearMissing();
    bool isMissing() const { return m_missing; }
    // Any thread: the playback values, copied whole.
    BlockValues values() const;
    // GUI thread, after a change of the values above: playback gets them with the
    // next published show.
    void valuesEdited();

signals:
    void MouseClicked(QPoint mpos);
    void RGBSettingsClicked(QPoint mpos);
    void droppedItem(QPoint mpos, QDropEvent* event);
    void deleteWindow(QPoint mpos);
    void createBlockA(QPoint mpos);
    void createBlockB(QPoint mpos);

private slots:
    void onCreateBlockAfter(bool checked);
    void onCreateBlockBefore(bool checked);
    void onDroppedItem(QDropEvent* event);
    void on_btn_Remove_clicked();
    void on_btn_Delay_clicked();
    void on_btn_More_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Tab reaches the block (a click leaves the focus where it was); Space on it does
    // what a click does, once per press: held down, it repeats nothing.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Runs contextMenu modally; tests replace it to inspect the menu.
    virtual void execContextMenu(const QPoint& globalPos);

private:
    PelkCore* m_pelkcore;
    bool m_missing = false;
    QString m_iconStyle; // the icon's style sheet and alignment before the mark
    Qt::Alignment m_iconAlignment;
    void reportEdits(PelkCore* pelkcore);
};
