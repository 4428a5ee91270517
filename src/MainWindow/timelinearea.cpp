/*
 * Lays out and drives the timeline strip of the main window. Each layer gets an add-block button
 * placed by its row and the current scroll offsets. Blocks are appended through the shared
 * timeline edits. Each block's signals come back here carrying its (layer, block) position, which
 * is looked up again on arrival. Scrolling is done by hand: each bar change moves the strip's
 * widgets by the difference from the stored bar value, and the model then stores the new value.
 */
#include "MainWindow/timelinearea.h"

#include "VideoPlayer/blocksettingwindow.h"
#include "timelinehandlers.h"
#include "VideoPlayer/pbutton_addblock.h"
#include "VideoPlayer/scrollarea_videoeditbase.h"
#include "VideoPlayer/timelineedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "VideoPlayer/videoplayerthread.h"
#include "VideoPlayer/videosettingwindow.h"
#include "mainwindow.h"
#include "pelkcore.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Kept by the strip while no block carries it.
QLabel* makeMark(const QString& style, QWidget* strip)
{
    auto* mark = new QLabel(strip);
    mark->hide();
    mark->setStyleSheet(style);
    mark->setPixmap(QPixmap(QStringLiteral(":/icons/selectedLogoIcon.png")));
    mark->setScaledContents(true);
    // 64 by 64 at the origin, the size of an add-block button, so once re-parented onto a block it
    // covers that block's top-left square.
    mark->setGeometry(0, 0, 64, 64);
    return mark;
}
} // namespace

void TimelineArea::addLayer()
{
    PelkCore& core = *m_window.pElkcore;
    ScrollArea_VideoEditBase* strip = core.scrArea_VideoEditBase;
    // The new layer's index is the current count, so its row comes after the last one.
    const int layer = core.videoEditItems.size();

    PelkCore::VideoEditItem item;
    // A layer starts on the chooser's current scene, with one unselected entry (-1) per scene.
    // Without a chooser it assumes scene 0 of a single scene.
    item.currDisplayIndex = core.cbox_Display ? core.cbox_Display->currentIndex() : 0;
    const int scenes = core.cbox_Display ? core.cbox_Display->count() : 1;
    item.selectedWindowIndex = QVector<int>(scenes, -1);

    auto* button = new PButton_AddBlock(strip);
    button->setStyleSheet(QStringLiteral("background-color: rgb(38, 43, 56);"));
    // Positioned as if unscrolled, then shifted back by the scroll offsets. Layer 2 with a
    // vertical offset of 40 lands at y = 2*66 - 40 + 23 = 115.
    button->setGeometry(FirstBlockX - core.horizontalBar_value,
                        layer * LayerPitch - core.verticalBar_value + FirstBlockY, 64, 64);
    button->setIcon(QIcon(QStringLiteral(":/icons/addIcon.png")));
    button->setIconSize(QSize(64, 64));
    button->index = layer;
    // The button's index is the layer it adds to, and its signal hands that index back to
    // appendBlock.
    QObject::connect(button, &PButton_AddBlock::specClicked, &m_window, [this](int index) { appendBlock(index); });
    button->show();
    item.blockButton = button;
    item.lbl_SelectedItem = makeMark(QStringLiteral("background-color:rgba(0,0,0,0)"), strip);

    {
        // The layer list grows only inside a show-list pause, so no show reader sees it
        // mid-change.
        ShowListGate::PauseScope pause(core.showGate);
        core.videoEditItems.append(item);
    }
    ++core.layerCount;
    if (strip->contentWidget)
        strip->contentWidget->setFixedHeight((layer + 1) * LayerPitch + 25);
}

VideoBlockWindow* TimelineArea::appendBlock(int layer)
{
    PelkCore& core = *m_window.pElkcore;
    // Null for a layer that does not exist. In that case no signals are wired and the content
    // width is left as it was.
    VideoBlockWindow* block = TimelineEdits::appendBlock(core, layer, core.scrArea_VideoEditBase);
    if (!block)
        return nullptr;
    connectBlock(block);
    updateContentWidth();
    return block;
}

void TimelineArea::connectBlock(VideoBlockWindow* block)
{
    MainWindow* w = &m_window;
    // Every route passes the block's reported position, not the block pointer. A report about a
    // block gone since finds nothing at that position.
    QObject::connect(block, &VideoBlockWindow::MouseClicked, w, [this](QPoint p) { selectBlock(p); });
    QObject::connect(block, &VideoBlockWindow::droppedItem, w, [this](QPoint p, QDropEvent*) { dropTile(p); });
    QObject::connect(block, &VideoBlockWindow::RGBSettingsClicked, w, [this](QPoint p) { showColourPanel(p); });
    QObject::connect(block, &VideoBlockWindow::deleteWindow, w, [this](QPoint p) { deleteBlock(p); });
    QObject::connect(block, &VideoBlockWindow::createBlockA, w, [this](QPoint p) { insertBlock(p, true); });
    QObject::connect(block, &VideoBlockWindow::createBlockB, w, [this](QPoint p) { insertBlock(p, false); });
}

VideoBlockWindow* TimelineArea::blockAt(QPoint mpos) const
{
    const PelkCore& core = *m_window.pElkcore;
    // Both the layer and the block index are bounds-checked, so stale positions return null
    // instead of indexing out of range.
    if (mpos.x() < 0 || mpos.x() >= core.videoEditItems.size())
        return nullptr;
    const auto& blocks = core.videoEditItems[mpos.x()].blockWindows;
    return mpos.y() >= 0 && mpos.y() < blocks.size() ? blocks[mpos.y()] : nullptr;
}

void TimelineArea::updateContentWidth()
{
    PelkCore& core = *m_window.pElkcore;
    // The width follows the layer whose last block reaches farthest right, and uses that layer's
    // block count, not the pixel edge.
    int most = -1;
    int farthest = INT_MIN;
    for (const PelkCore::VideoEditItem& item : core.videoEditItems) {
        if (item.blockWindows.isEmpty())
            continue;
        const int right = item.blockWindows.last()->geometry().right();
        if (right > farthest) {
            farthest = right;
            most = item.blockWindows.size();
        }
    }
    // With no blocks at all, most stays -1, giving -85 + 195 = 110. With 4 blocks in the farthest
    // layer, 4*85 + 195 = 535.
    if (core.scrArea_VideoEditBase->contentWidget)
        core.scrArea_VideoEditBase->contentWidget->setFixedWidth(most * BlockWidth + 195);
}

void TimelineArea::selectBlock(QPoint mpos)
{
    PelkCore& core = *m_window.pElkcore;
    VideoBlockWindow* block = blockAt(mpos);
    if (!block)
        return; // a queued report about a block that is gone
    PelkCore::VideoEditItem& item = core.videoEditItems[mpos.x()];
    // The layer's current scene must index its selection list; otherwise the click changes
    // nothing, not even the mark.
    if (item.currDisplayIndex < 0 || item.currDisplayIndex >= item.selectedWindowIndex.size())
        return;
    // The timing and colour panels take turns: if the colour panel is open, it is swapped for the
    // timing panel.
    if (m_window.videoSettingWindow->isVisible()) {
        m_window.videoSettingWindow->hide();
        m_window.blockSettingWindow->show();
    }
    item.lbl_SelectedItem->setParent(block);
    // A block whose path is "-1" counts as empty. Clicking it stores -1 for the scene and does not
    // load the timing panel, though the mark still moves onto it.
    const bool filled = block->Path.load() != QLatin1String("-1");
    {
        // The selection is written inside a pause so a frame never reads it halfway through the
        // change.
        ShowListGate::PauseScope pause(core.showGate);
        item.selectedWindowIndex[item.currDisplayIndex] = filled ? mpos.y() : -1;
    }
    if (filled)
        m_window.blockSettingWindow->SetParams(block);
    // The viewed block follows the click even when the block is empty.
    core.viewBlockIndex = mpos;
    item.lbl_SelectedItem->move(0, 0);
    item.lbl_SelectedItem->show();
}

void TimelineArea::dropTile(QPoint mpos)
{
    PelkCore& core = *m_window.pElkcore;
    VideoBlockWindow* block = blockAt(mpos);
    // The tile is the one the model records as being dragged. Without it, or without the block,
    // the drop does nothing.
    VideoIconClass* tile = core.draggedItem;
    if (!block || !tile)
        return;
    block->setVideo(tile->VideoTitle, tile->VideoPath, tile->icon(), tile->DurationTime);
}

void TimelineArea::showColourPanel(QPoint mpos)
{
    VideoBlockWindow* block = blockAt(mpos);
    if (!block)
        return;
    // The mirror of selectBlock's swap: an open timing panel gives way to the colour panel.
    if (m_window.blockSettingWindow->isVisible()) {
        m_window.blockSettingWindow->hide();
        m_window.videoSettingWindow->show();
    }
    m_window.videoSettingWindow->SetParams(block);
}

void TimelineArea::deleteBlock(QPoint mpos)
{
    m_window.timelineHandlers().onDeleteWindow(mpos);
}

void TimelineArea::insertBlock(QPoint mpos, bool after)
{
    if (after)
        m_window.timelineHandlers().onAddNextBlock(mpos);
    else
        m_window.timelineHandlers().onAddPreviousBlock(mpos);
}

void TimelineArea::toggleLoop()
{
    PelkCore& core = *m_window.pElkcore;
    VideoPlayerThread* player = m_window.videoPlayer_th;
    // The button text names the action the next click will take, so it reads "Enable Loop" while
    // looping is off.
    if (player->loopEnable) {
        core.btnRestart->setText(QStringLiteral("Enable Loop"));
        core.btnRestart->setStyleSheet(QStringLiteral("background-color:rgb(75,85,95); color:rgb(255,255,255);"));
        player->loopEnable = false;
    } else {
        core.btnRestart->setText(QStringLiteral("Disable Loop"));
        core.btnRestart->setStyleSheet(QStringLiteral("background-color:rgb(35,45,55); color:rgb(255,255,255);"));
        player->loopEnable = true;
    }
}

void TimelineArea::onHorizontalScroll(int value)
{
    PelkCore& core = *m_window.pElkcore;
    // Only the change since the stored value is applied. Going from 100 to 130 moves everything 30
    // pixels left.
    const int d = value - core.horizontalBar_value;
    // The scene controls, the loop button and the add-layer button scroll sideways with the
    // blocks. Any of them that is null is skipped.
    for (QWidget* header : {static_cast<QWidget*>(core.cbox_Display), static_cast<QWidget*>(core.btnAddDisplay),
                            static_cast<QWidget*>(core.btnRemoveDisplay), static_cast<QWidget*>(core.btnRestart),
                            static_cast<QWidget*>(m_window.btnAddLayer)})
        if (header)
            header->move(header->x() - d, header->y());
    for (const PelkCore::VideoEditItem& item : core.videoEditItems) {
        if (item.blockButton)
            item.blockButton->move(item.blockButton->x() - d, item.blockButton->y());
        for (VideoBlockWindow* block : item.blockWindows)
            block->move(block->x() - d, block->y());
    }
    core.horizontalBar_value = value;
}

void TimelineArea::onVerticalScroll(int value)
{
    PelkCore& core = *m_window.pElkcore;
    // Vertical scrolling moves only the layer rows; the header controls stay where they are.
    const int d = value - core.verticalBar_value;
    for (const PelkCore::VideoEditItem& item : core.videoEditItems) {
        if (item.blockButton)
            item.blockButton->move(item.blockButton->x(), item.blockButton->y() - d);
        for (VideoBlockWindow* block : item.blockWindows)
            block->move(block->x(), block->y() - d);
    }
    core.verticalBar_value = value;
}
