/*
 * A timeline block widget. It stores a media item's path, time window and colour values as
 * atomics, with Path held in a GuardedValue. It turns mouse, Space-key, context-menu, button and
 * drop events into signals that carry its mpos. Given a model, the constructor installs the show
 * publisher and connects the block's own signals to markProjectEdited. setVideo, markMissing and
 * clearMissing keep the icon label in step with the missing state. valuesEdited asks the model to
 * refresh its show after GUI edits, and values() is what playback copies.
 */
#include "VideoPlayer/videoblockwindow.h"

#include "MainWindow/keyboardorder.h"
#include "VideoPlayer/labelicon.h"
#include "engine/model/pelkcore.h"
#include "MainWindow/showpublisher.h"
#include "ui_videoblockwindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

VideoBlockWindow::VideoBlockWindow(QWidget* parent, PelkCore* pelkcore)
    : QMainWindow(parent), ui(new Ui::VideoBlockWindow), m_pelkcore(pelkcore)
{
    ui->setupUi(this);
    // A model with blocks publishes its show from them.
    if (pelkcore)
        showpublisher::install(*pelkcore);

    lblIcon = new LabelIcon(this);
    lblIcon->setGeometry(0, 0, 64, 64);
    lblIcon->setScaledContents(true);
    // The icon accepts a tile only while the model reports a dragged item. Without a model it
    // always answers false.
    lblIcon->tileDragged = [pelkcore] { return pelkcore && pelkcore->draggedItem; };
    connect(lblIcon, &LabelIcon::droppedItem, this, &VideoBlockWindow::onDroppedItem);

    createBlockAfter = new QAction(QStringLiteral("Add Block to Next"), this);
    createBlockBefore = new QAction(QStringLiteral("Add Block to Previous"), this);
    connect(createBlockAfter, &QAction::triggered, this, &VideoBlockWindow::onCreateBlockAfter);
    connect(createBlockBefore, &QAction::triggered, this, &VideoBlockWindow::onCreateBlockBefore);

    contextMenu = new QMenu(this);
    contextMenu->setStyleSheet(QStringLiteral("color: white;"));
    contextMenu->addAction(createBlockAfter);
    contextMenu->addAction(createBlockBefore);

    // Only with a model, since every reporting lambda dereferences it.
    if (pelkcore)
        reportEdits(pelkcore);

    // With TabFocus, Tab can reach the block but a mouse click gives it no focus.
    setFocusPolicy(Qt::TabFocus);
    KeyboardOrder::showFocusOver(this);
}

void VideoBlockWindow::reportEdits(PelkCore* pelkcore)
{
    // The user's actions on a block are edits of the project; a click is one only
    // when it chooses another block for the layer's scene. A block added beside it is
    // reported by the timeline, which may refuse it.
    const auto edited = [pelkcore] { pelkcore->markProjectEdited(); };
    // A delete request always counts as an edit. A drop counts only while the model has a dragged
    // item.
    connect(this, &VideoBlockWindow::deleteWindow, this, edited);
    connect(this, &VideoBlockWindow::droppedItem, this, [pelkcore] {
        if (pelkcore->draggedItem)
            pelkcore->markProjectEdited();
    });
    // Marks an edit only when a scene is current and this click changes that scene's choice.
    // chosen is this block's place, or -1 while Path still holds its initial "-1". For example, if
    // the current scene selects place 2, clicking the filled block at place 3 marks the project,
    // but clicking place 2 again does not.
    connect(this, &VideoBlockWindow::MouseClicked, this, [this, pelkcore] {
        if (mpos.x() < 0 || mpos.x() >= pelkcore->videoEditItems.size())
            return;
        const PelkCore::VideoEditItem& item = pelkcore->videoEditItems.at(mpos.x());
        const int chosen = Path.load() != QLatin1String("-1") ? mpos.y() : -1;
        int current = -1;
        {
            // selectedWindowIndex is read under framesMutex. A missing scene index reads as -1.
            std::lock_guard<std::mutex> lock(pelkcore->framesMutex);
            current = item.selectedWindowIndex.value(item.currDisplayIndex, -1);
        }
        if (item.currDisplayIndex >= 0 && current != chosen)
            pelkcore->markProjectEdited();
    });
}

VideoBlockWindow::~VideoBlockWindow()
{
    delete ui;
}

void VideoBlockWindow::setVideo(QString title, QString path, QIcon newIcon, double duration)
{
    // Clears any missing mark first, so a block given a new item loses the red text. The new
    // pixmap is then set over the restored one.
    clearMissing();
    lblIcon->setPixmap(newIcon.pixmap(lblIcon->size(), QIcon::Normal, QIcon::Off));
    Title = title;
    Path.store(path);
    icon = newIcon;
    VideoDuration = duration;
    // The time window is reset to the whole item (0 to duration). The colour and speed values are
    // left as they were.
    beginTime = 0.0;
    endTime = duration;
    // The model refreshes its show, so playback gets the new path and times with the next
    // published show.
    valuesEdited();
    setToolTip(QString());
}

void VideoBlockWindow::markMissing()
{
    // Only the first mark saves the label's style and alignment. A second mark would otherwise
    // save the red style as the one to restore.
    if (!m_missing) {
        m_iconStyle = lblIcon->styleSheet();
        m_iconAlignment = lblIcon->alignment();
    }
    m_missing = true;
    lblIcon->setStyleSheet(QStringLiteral("color: rgb(255, 90, 90);"));
    lblIcon->setAlignment(Qt::AlignCenter);
    lblIcon->setText(QStringLiteral("Missing"));
    setToolTip(QStringLiteral("Video path does not exist: %0").arg(Path.load()));
}

void VideoBlockWindow::clearMissing()
{
    if (!m_missing)
        return;
    m_missing = false;
    lblIcon->setStyleSheet(m_iconStyle);
    lblIcon->setAlignment(m_iconAlignment);
    // The pixmap is set again from icon, because setText replaced the label's picture with the
    // word "Missing".
    lblIcon->setPixmap(icon.pixmap(lblIcon->size(), QIcon::Normal, QIcon::Off));
    setToolTip(QString());
}

void VideoBlockWindow::valuesEdited()
{
    if (m_pelkcore)
        m_pelkcore->refreshShow();
}

BlockValues VideoBlockWindow::values() const
{
    BlockValues v;
    v.mpos = mpos;
    // Path is read through its guarded load; every other field is an atomic load.
    v.path = Path.load();
    v.beginTime = beginTime;
    v.endTime = endTime;
    v.speed = speed;
    v.Contrast = Contrast;
    v.AppendedR = AppendedR;
    v.AppendedG = AppendedG;
    v.AppendedB = AppendedB;
    v.AppendedW = AppendenW;
    v.whiteChannelState = whiteChannelState;
    return v;
}

void VideoBlockWindow::mousePressEvent(QMouseEvent* event)
{
    // The press is accepted, so the parent does not also handle it.
    emit MouseClicked(mpos);
    event->accept();
}

void VideoBlockWindow::keyPressEvent(QKeyEvent* event)
{
    // Other keys, and Space with any modifier, go to the base class, so their usual handling is
    // kept.
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // Repeats from a held Space are accepted but emit nothing.
    if (!event->isAutoRepeat())
        emit MouseClicked(mpos);
    event->accept();
}

void VideoBlockWindow::keyReleaseEvent(QKeyEvent* event)
{
    // The Space release is accepted to match the press. Any other release goes to the base class.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier)
        event->accept();
    else
        QMainWindow::keyReleaseEvent(event);
}

void VideoBlockWindow::execContextMenu(const QPoint& globalPos)
{
    contextMenu->exec(globalPos);
}

void VideoBlockWindow::on_btn_More_clicked()
{
    // The menu opens at the top-right corner of btn_More, mapped to screen coordinates.
    execContextMenu(ui->btn_More->mapToGlobal(ui->btn_More->rect().topRight()));
}

void VideoBlockWindow::onCreateBlockAfter(bool)
{
    // "Add Block to Next" emits createBlockA; the timeline decides whether the block is added.
    emit createBlockA(mpos);
}

void VideoBlockWindow::onCreateBlockBefore(bool)
{
    // "Add Block to Previous" emits createBlockB with this block's mpos.
    emit createBlockB(mpos);
}

void VideoBlockWindow::onDroppedItem(QDropEvent* event)
{
    emit droppedItem(mpos, event);
}

void VideoBlockWindow::on_btn_Remove_clicked()
{
    emit deleteWindow(mpos);
}

void VideoBlockWindow::on_btn_Delay_clicked()
{
    emit RGBSettingsClicked(mpos);
}
