/*
 * Adds and removes blocks in the model's per-layer block lists. It keeps these in step: each
 * block's mpos (layer, place), the widgets' x positions, the add-block button, every scene's
 * selection and the viewed block. Both functions change the lists only inside a ShowListGate pause
 * and call refreshShow before the pause ends, so playback sees the new lists together with a fresh
 * show. Showing the block, marking the project edited and deleting the widget need no pause and
 * run after the scope closes.
 */
#include "VideoPlayer/timelineedits.h"

#include "VideoPlayer/pbutton_addblock.h"
#include "VideoPlayer/videoblockwindow.h"
#include "engine/model/pelkcore.h"

#include <QLabel>

VideoBlockWindow* TimelineEdits::appendBlock(PelkCore& pelkcore, int layer, QWidget* parent)
{
    // A layer outside 0..size-1 gives null, and nothing is created.
    if (layer < 0 || layer >= pelkcore.videoEditItems.size())
        return nullptr;
    auto* block = new VideoBlockWindow(nullptr, &pelkcore);
    block->setParent(parent);
    {
        ShowListGate::PauseScope pause(pelkcore.showGate);
        PelkCore::VideoEditItem& item = pelkcore.videoEditItems[layer];
        // The new place is one past the last block's place. For example, with blocks at places 0,
        // 1 and 2 the new block gets 3. deleteBlock renumbers later blocks, which keeps places
        // equal to list indices.
        const int place = item.blockWindows.isEmpty() ? 0 : item.blockWindows.last()->mpos.y() + 1;
        block->mpos = QPoint(layer, place);
        item.blockWindows.append(block);
        if (item.blockButton) {
            // The block takes the button's position. The button then moves right by the block's
            // width plus a 2-pixel gap.
            block->move(item.blockButton->pos());
            item.blockButton->move(block->x() + block->width() + 2, item.blockButton->y());
        }
        pelkcore.refreshShow();
    }
    block->show();
    pelkcore.markProjectEdited();
    return block;
}

bool TimelineEdits::deleteBlock(PelkCore& pelkcore, QPoint p)
{
    const int layer = p.x();
    const int place = p.y();
    if (layer < 0 || layer >= pelkcore.videoEditItems.size())
        return false;
    VideoBlockWindow* block = nullptr;
    {
        ShowListGate::PauseScope pause(pelkcore.showGate);
        PelkCore::VideoEditItem& item = pelkcore.videoEditItems[layer];
        if (place < 0 || place >= item.blockWindows.size())
            return false;
        // takeAt only removes the pointer from the list. The widget lives on until deleteLater
        // below.
        block = item.blockWindows.takeAt(place);
        // Each later block loses one place and moves BlockStep (87) px left. For example, removing
        // place 1 of 4 turns places 2 and 3 into 1 and 2.
        for (int i = place; i < item.blockWindows.size(); ++i) {
            VideoBlockWindow* later = item.blockWindows[i];
            later->mpos.ry() -= 1;
            later->move(later->x() - BlockStep, later->y());
        }
        if (item.blockButton)
            item.blockButton->move(item.blockButton->x() - BlockStep, item.blockButton->y());
        // Each entry is one scene's chosen place in this layer. For example, removing place 2
        // turns the selections [2, 3, 0] into [-1, 2, 0].
        for (int& selected : item.selectedWindowIndex) {
            if (selected == place)
                selected = -1;
            else if (selected > place)
                --selected;
        }
        // The viewed block is read once with load and then replaced whole. It is cleared to (-1,
        // -1) when it is the removed block, and shifted down one place when it lay after it.
        const QPoint view = pelkcore.viewBlockIndex.load();
        if (view.x() == layer && view.y() == place)
            pelkcore.viewBlockIndex = QPoint(-1, -1);
        else if (view.x() == layer && view.y() > place)
            pelkcore.viewBlockIndex = QPoint(layer, view.y() - 1);
        pelkcore.refreshShow();
    }
    // The selection marker lies on its block; keep it alive for the main window to re-place.
    if (QLabel* marker = pelkcore.videoEditItems[layer].lbl_SelectedItem; marker && marker->parent() == block) {
        marker->hide();
        marker->setParent(nullptr);
    }
    block->hide();
    // deleteLater rather than delete, because the block may still be in the middle of emitting the
    // signal that led here.
    block->deleteLater();
    return true;
}
