/*
 * Handles the timeline strip's layers and blocks for the main window. It adds layers and blocks,
 * inserts and deletes blocks, and keeps each layer's per-scene selection and its single selection
 * mark in step. It also follows renderer reports that a layer moved on, and scrolls the strip's
 * children by hand. Layer appends, inserts, clicks and drops change the lists inside a show-list
 * pause and call refreshShow, so the published show matches the widgets. Batch defers
 * updateContentWidth until the outermost Batch ends. selectionOf reads selections under the
 * model's frames mutex.
 */
#include "MainWindow/timelinehandlers.h"

#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/blocksettingwindow.h"
#include "VideoPlayer/pbutton_addblock.h"
#include "VideoPlayer/scrollarea_videoeditbase.h"
#include "VideoPlayer/timelineedits.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videosettingwindow.h"
#include "engine/files/projectdocument.h"
#include "engine/model/pelkcore.h"
#include "Prompts/userprompter.h"
#include "Prompts/budgetprompt.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
const QString kMarkPicture = QStringLiteral(":/icons/selectedLogoIcon.png");
// A layer's first mark has a clear backdrop. Marks made after a block delete get a darkened one
// (alpha 150 of 255).
const QString kFirstMarkStyle = QStringLiteral("background-color:rgba(0,0,0,0)");
const QString kLaterMarkStyle = QStringLiteral("background-color:rgba(0,0,0,150)");
// Loop button styles: the lighter one is shown while looping is off.
const QString kLoopOffStyle = QStringLiteral("background-color:rgb(75,85,95); color:rgb(255,255,255);");
const QString kLoopOnStyle = QStringLiteral("background-color:rgb(35,45,55); color:rgb(255,255,255);");
} // namespace

TimelineHandlers::TimelineHandlers(PelkCore* pelkcore, BlockSettingWindow* timing, VideoSettingWindow* colours,
                                   VideoPlayerThread* player, QObject* parent)
    : QObject(parent), m_pelkcore(pelkcore), m_timing(timing), m_colours(colours), m_player(player)
{
}

TimelineHandlers::Batch::Batch(TimelineHandlers& timeline) : m_timeline(timeline)
{
    // Batches nest by counting. Width updates asked for meanwhile only set a pending flag, which
    // the outermost end flushes once.
    ++m_timeline.m_batches;
}

TimelineHandlers::Batch::~Batch()
{
    if (--m_timeline.m_batches == 0 && m_timeline.m_widthPending) {
        m_timeline.m_widthPending = false;
        m_timeline.updateContentWidth();
    }
}

VideoBlockWindow* TimelineHandlers::blockAt(QPoint mpos) const
{
    if (mpos.x() < 0 || mpos.x() >= m_pelkcore->videoEditItems.size())
        return nullptr;
    // value() returns null for a block index out of range, so a stale position from a queued
    // signal finds nothing.
    return m_pelkcore->videoEditItems.at(mpos.x()).blockWindows.value(mpos.y(), nullptr);
}

int TimelineHandlers::selectionOf(int layer, int scene) const
{
    if (layer < 0 || layer >= m_pelkcore->videoEditItems.size())
        return -1;
    std::lock_guard<std::mutex> lock(m_pelkcore->framesMutex);
    // An unknown layer or scene gives -1, the same value as "nothing selected".
    return m_pelkcore->videoEditItems.at(layer).selectedWindowIndex.value(scene, -1);
}

QLabel* TimelineHandlers::newMark(QWidget* parent, const QString& style)
{
    auto* mark = new QLabel(parent);
    mark->setStyleSheet(style);
    // The picture is scaled to the button size, so the mark covers exactly a block's top-left
    // square.
    mark->setPixmap(QPixmap(kMarkPicture).scaled(ButtonSize, ButtonSize));
    mark->setGeometry(0, 0, ButtonSize, ButtonSize);
    // It lies over the block's icon: drops and clicks reach the block under it.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->hide();
    return mark;
}

void TimelineHandlers::ADD_VIDEOEDITLAYER()
{
    QWidget* strip = m_pelkcore->scrArea_VideoEditBase;
    const int layer = m_pelkcore->videoEditItems.size();
    // Without a chooser, the stage's display labels give the scene count, so the layer still gets
    // one selection entry per scene.
    const int scenes = m_pelkcore->cbox_Display ? m_pelkcore->cbox_Display->count() : m_pelkcore->lbl_Displays.size();

    PelkCore::VideoEditItem item;
    item.currDisplayIndex = m_pelkcore->cbox_Display ? m_pelkcore->cbox_Display->currentIndex() : 0;
    item.selectedWindowIndex = QVector<int>(scenes, -1);

    auto* button = new PButton_AddBlock(strip);
    button->setStyleSheet(QStringLiteral("background-color: rgb(38, 43, 56);"));
    button->setGeometry(FirstButtonX - m_pelkcore->horizontalBar_value,
                        layer * LayerPitch - m_pelkcore->verticalBar_value + FirstButtonY, ButtonSize, ButtonSize);
    button->setIcon(QIcon(QStringLiteral(":/icons/addIcon.png")));
    button->setIconSize(QSize(ButtonSize, ButtonSize));
    button->index = layer;
    connect(button, &PButton_AddBlock::specClicked, this, &TimelineHandlers::ADD_BLOCKONLAYER);
    button->show();
    item.blockButton = button;
    // The mark starts without a parent. A click, a report or showMarks later re-parents it onto
    // the chosen block.
    item.lbl_SelectedItem = newMark(nullptr, kFirstMarkStyle);

    {
        ShowListGate::PauseScope pause(m_pelkcore->showGate);
        m_pelkcore->videoEditItems.append(item);
        // Publishing inside the same pause makes the new layer appear in the show together with
        // the list change.
        m_pelkcore->refreshShow();
    }
    // Content height is one pitch per layer plus 25; the third layer (index 2) makes it 3*66 + 25
    // = 223.
    if (auto* area = m_pelkcore->scrArea_VideoEditBase; area && area->contentWidget)
        area->contentWidget->setFixedHeight((layer + 1) * LayerPitch + 25);
    ++m_pelkcore->layerCount;
    m_pelkcore->markProjectEdited();
}

void TimelineHandlers::connectBlock(VideoBlockWindow* block)
{
    connect(block, &VideoBlockWindow::droppedItem, this, &TimelineHandlers::onDroppedItem);
    connect(block, &VideoBlockWindow::RGBSettingsClicked, this, &TimelineHandlers::onRGBSettingsClicked);
    connect(block, &VideoBlockWindow::MouseClicked, this, &TimelineHandlers::onMouseClickedVideoBlock);
    connect(block, &VideoBlockWindow::deleteWindow, this, &TimelineHandlers::onDeleteWindow);
    connect(block, &VideoBlockWindow::createBlockA, this, &TimelineHandlers::onAddNextBlock);
    connect(block, &VideoBlockWindow::createBlockB, this, &TimelineHandlers::onAddPreviousBlock);
}

bool TimelineHandlers::roomForBlock() const
{
    qsizetype blocks = 0;
    // Blocks are counted across all layers, since the budget applies to the whole project, not to
    // one layer.
    for (const PelkCore::VideoEditItem& item : std::as_const(m_pelkcore->videoEditItems))
        blocks += item.blockWindows.size();
    return budgetprompt::roomForOneMore(ProjectDocument::Budget::Blocks, blocks);
}

VideoBlockWindow* TimelineHandlers::ADD_BLOCKONLAYER(int layer)
{
    // A budget refusal returns before any widget is made, so callers get null exactly as for a
    // missing layer.
    if (!roomForBlock())
        return nullptr;
    VideoBlockWindow* block = TimelineEdits::appendBlock(*m_pelkcore, layer, m_pelkcore->scrArea_VideoEditBase);
    if (!block)
        return nullptr;
    connectBlock(block);
    updateContentWidth();
    return block;
}

void TimelineHandlers::insertBlock(QPoint mpos, int at)
{
    const int layer = mpos.x();
    if (layer < 0 || layer >= m_pelkcore->videoEditItems.size())
        return;
    const QVector<VideoBlockWindow*>& blocks = m_pelkcore->videoEditItems.at(layer).blockWindows;
    // A request from a block that has gone since (queued, or a stale menu) does nothing.
    if (mpos.y() < 0 || mpos.y() >= blocks.size() || !roomForBlock())
        return;
    VideoBlockWindow* anchor = blocks.at(mpos.y());
    // Inserting before (at equals the anchor's index) takes the anchor's place. Inserting after
    // goes one BlockStep to its right. The blocks from at onward then make room.
    const QPoint place = at == mpos.y() ? anchor->pos() : anchor->pos() + QPoint(TimelineEdits::BlockStep, 0);

    auto* block = new VideoBlockWindow(nullptr, m_pelkcore);
    block->setParent(m_pelkcore->scrArea_VideoEditBase);
    block->move(place);
    block->mpos = QPoint(layer, at);
    connectBlock(block);
    {
        ShowListGate::PauseScope pause(m_pelkcore->showGate);
        PelkCore::VideoEditItem& item = m_pelkcore->videoEditItems[layer];
        // Blocks from at onward move one index and one step right. Inserting at 1 in [A,B,C] gives
        // A,new,B,C, with B and C renumbered 2 and 3.
        for (int i = at; i < item.blockWindows.size(); ++i) {
            VideoBlockWindow* later = item.blockWindows[i];
            later->mpos.ry() += 1;
            later->move(later->x() + TimelineEdits::BlockStep, later->y());
        }
        // The add-block button sits after the last block, so it shifts by one step as well.
        if (item.blockButton)
            item.blockButton->move(item.blockButton->x() + TimelineEdits::BlockStep, item.blockButton->y());
        item.blockWindows.insert(at, block);
        // Every scene keeps playing the block it played.
        for (int& selected : item.selectedWindowIndex) {
            // A scene that played index 2 before an insert at 1 now holds 3, which is still the
            // same block.
            if (selected >= at)
                ++selected;
        }
        const QPoint view = m_pelkcore->viewBlockIndex.load();
        // The viewed block keeps its identity the same way when it is on this layer at or after
        // the insert point.
        if (view.x() == layer && view.y() >= at)
            m_pelkcore->viewBlockIndex = QPoint(layer, view.y() + 1);
        m_pelkcore->refreshShow();
    }
    // The block is shown only after the pause, once the lists already hold it.
    block->show();
    updateContentWidth();
    m_pelkcore->markProjectEdited();
}

void TimelineHandlers::onAddNextBlock(QPoint mpos)
{
    // After the block: the new block takes the next index.
    insertBlock(mpos, mpos.y() + 1);
}

void TimelineHandlers::onAddPreviousBlock(QPoint mpos)
{
    // Before the block: the new block takes its index and the clicked block moves one on.
    insertBlock(mpos, mpos.y());
}

void TimelineHandlers::onDeleteWindow(QPoint mpos)
{
    const int layer = mpos.x();
    if (!blockAt(mpos))
        return;
    PelkCore::VideoEditItem& item = m_pelkcore->videoEditItems[layer];
    // Kept before the delete so the layer's mark can be replaced afterwards. A mark parented to
    // the removed block would be destroyed along with it.
    QLabel* oldMark = item.lbl_SelectedItem;
    // Removes the block inside a pause, renumbers the rest and moves the selections;
    // the play state stays as the user left it.
    if (!TimelineEdits::deleteBlock(*m_pelkcore, mpos))
        return;
    // The time and colour panels hold the block weakly and let go of it when the
    // block is destroyed (deleteBlock deletes it once control returns to the loop).
    delete oldMark;
    // The new mark goes on whatever block the shown scene selects after the renumbering, or stays
    // hidden if it selects none.
    const int selected = selectionOf(layer, item.currDisplayIndex);
    VideoBlockWindow* holder = selected >= 0 ? item.blockWindows.value(selected, nullptr) : nullptr;
    item.lbl_SelectedItem = newMark(holder, kLaterMarkStyle);
    if (holder)
        item.lbl_SelectedItem->show();
}

void TimelineHandlers::onMouseClickedVideoBlock(QPoint mpos)
{
    VideoBlockWindow* block = blockAt(mpos);
    if (!block)
        return;
    PelkCore::VideoEditItem& item = m_pelkcore->videoEditItems[mpos.x()];
    // A layer with no current scene (-1) cannot take a selection. The click instead calls the
    // addScene callback, if one is set.
    if (item.currDisplayIndex == -1) {
        if (addScene)
            addScene();
        return;
    }
    if (m_colours && m_colours->isVisible()) {
        m_colours->hide();
        if (m_timing)
            m_timing->show();
    }
    if (item.lbl_SelectedItem) {
        item.lbl_SelectedItem->setParent(block);
        item.lbl_SelectedItem->move(0, 0);
    }
    // A path of "-1" means an empty block. Clicking it clears the scene's selection to -1, and the
    // timing panel is not loaded.
    const bool filled = block->Path.load() != QLatin1String("-1");
    {
        ShowListGate::PauseScope pause(m_pelkcore->showGate);
        QVector<int>& selection = item.selectedWindowIndex;
        // The current scene may lie past the layer's selection list. The selection is then left
        // alone, but the choice is still published.
        if (item.currDisplayIndex < selection.size())
            selection[item.currDisplayIndex] = filled ? mpos.y() : -1;
        // A click is a choice even on the block already selected: the scene plays it
        // whatever its renderer has moved on to since.
        m_pelkcore->refreshShow({mpos.x(), item.currDisplayIndex, PelkCore::SelectionEdit::UserChoice});
    }
    if (filled && m_timing)
        m_timing->SetParams(block);
    // The viewed block follows the click whether or not the block is empty.
    m_pelkcore->viewBlockIndex = mpos;
    if (item.lbl_SelectedItem)
        item.lbl_SelectedItem->show();
}

void TimelineHandlers::onChangeVideoBlock(QPoint mpos)
{
    VideoBlockWindow* block = blockAt(mpos);
    if (!block)
        return;
    PelkCore::VideoEditItem& item = m_pelkcore->videoEditItems[mpos.x()];
    // The renderer has already stored its scene's selection; a signal from a scene
    // other than the shown one, or overtaken by an edit, leaves the mark alone.
    if (selectionOf(mpos.x(), item.currDisplayIndex) != mpos.y())
        return;
    if (item.lbl_SelectedItem) {
        item.lbl_SelectedItem->setParent(block);
        item.lbl_SelectedItem->move(0, 0);
        item.lbl_SelectedItem->show();
    }
    // The viewed position and the timing panel follow only when the block being viewed is on this
    // layer.
    if (m_pelkcore->viewBlockIndex.load().x() == mpos.x()) {
        m_pelkcore->viewBlockIndex = mpos;
        if (m_timing && block->Path.load() != QLatin1String("-1"))
            m_timing->SetParams(block);
    }
}

void TimelineHandlers::onLayerMovedOn(int, int layer, int from, int to, quint64 choice)
{
    // The destination block must still exist. A report naming a block removed since does nothing.
    if (!blockAt(QPoint(layer, to)))
        return;
    // The scene is the one whose selection still carries the report's stamp; stamps
    // are never given twice, so a report made under an earlier choice, in a scene
    // removed since or in another project finds none.
    const std::shared_ptr<const ShowSnapshot> show = m_pelkcore->showSnapshot();
    // A zero stamp, or a layer beyond the published snapshot, gives no scene.
    const int scene = choice != 0 && layer < show->layers.size() ? show->layers[layer].choices.indexOf(choice) : -1;
    PelkCore::VideoEditItem& item = m_pelkcore->videoEditItems[layer];
    // The scene must still select from. Otherwise a later edit overtook the report; for example, a
    // selection of 3 and a report from 2 to 3 changes nothing.
    if (scene < 0 || scene >= item.selectedWindowIndex.size() || item.selectedWindowIndex[scene] != from)
        return;
    item.selectedWindowIndex[scene] = to;
    // Published as following the renderer's report rather than as a user choice, unlike a click or
    // a drop.
    m_pelkcore->refreshShow({layer, scene, PelkCore::SelectionEdit::FollowedReport});
    // The mark and the timing panel move only when the report concerns the scene now shown.
    if (scene == item.currDisplayIndex)
        onChangeVideoBlock(QPoint(layer, to));
}

void TimelineHandlers::onDroppedItem(QPoint mpos, QDropEvent*)
{
    VideoBlockWindow* block = blockAt(mpos);
    VideoIconClass* tile = m_pelkcore->draggedItem;
    // Only a tile that is still in the library can be copied.
    bool listed = false;
    for (const PelkCore::VideoFile& file : std::as_const(m_pelkcore->videoFiles))
        listed = listed || file.fileClass == tile;
    if (!block || !tile || !listed)
        return;
    block->setVideo(tile->VideoTitle, tile->VideoPath, tile->icon(), tile->DurationTime);
    // A tile whose file is missing passes that state to the block, so the block shows it as
    // missing too.
    if (tile->isMissing())
        block->markMissing();
    // The timing panel is reloaded only if it is bound to this very block, so its shown values
    // match the new clip.
    if (m_timing && m_timing->boundBlock() == block)
        m_timing->SetParams(block);
    // The marked block of the shown scene plays its new clip from the start, as after
    // a click on it.
    PelkCore::VideoEditItem& item = m_pelkcore->videoEditItems[mpos.x()];
    const int scene = item.currDisplayIndex;
    // Only when the layer's visible mark sits on this block and the current scene indexes its list
    // is the selection re-chosen.
    if (item.lbl_SelectedItem && item.lbl_SelectedItem->parent() == block && !item.lbl_SelectedItem->isHidden()
        && scene >= 0 && scene < item.selectedWindowIndex.size()) {
        ShowListGate::PauseScope pause(m_pelkcore->showGate);
        item.selectedWindowIndex[scene] = mpos.y();
        m_pelkcore->refreshShow({mpos.x(), scene, PelkCore::SelectionEdit::UserChoice});
    }
}

void TimelineHandlers::onRGBSettingsClicked(QPoint mpos)
{
    VideoBlockWindow* block = blockAt(mpos);
    if (!block || !m_colours)
        return;
    if (m_timing && m_timing->isVisible()) {
        m_timing->hide();
        m_colours->show();
    }
    m_colours->SetParams(block);
}

void TimelineHandlers::onClickedRestartButton(bool)
{
    if (!m_player)
        return;
    QPushButton* button = m_pelkcore->btnRestart;
    // The player's flag is atomic. The button text names the action the next click will take.
    if (m_player->loopEnable.load()) {
        if (button) {
            button->setText(QStringLiteral("Enable Loop"));
            button->setStyleSheet(kLoopOffStyle);
        }
        m_player->loopEnable = false;
    } else {
        if (button) {
            button->setText(QStringLiteral("Disable Loop"));
            button->setStyleSheet(kLoopOnStyle);
        }
        m_player->loopEnable = true;
    }
}

void TimelineHandlers::updateContentWidth()
{
    // Inside a Batch, the work is only noted; the outermost Batch's end calls back here once.
    if (m_batches > 0) {
        m_widthPending = true;
        return;
    }
    auto* area = m_pelkcore->scrArea_VideoEditBase;
    if (!area || !area->contentWidget)
        return;
    int widest = -1;
    int rightmost = 0;
    bool any = false;
    for (const PelkCore::VideoEditItem& item : std::as_const(m_pelkcore->videoEditItems)) {
        if (item.blockWindows.isEmpty())
            continue;
        const VideoBlockWindow* last = item.blockWindows.last();
        const int right = last->x() + last->width();
        // The first non-empty layer always sets the values. A later layer replaces them only if
        // its last block ends farther right.
        if (!any || right > rightmost) {
            any = true;
            rightmost = right;
            widest = item.blockWindows.size();
        }
    }
    // With no blocks, widest stays -1, giving 110. Four blocks in the farthest layer give 4*85 +
    // 195 = 535.
    area->contentWidget->setFixedWidth(widest * 85 + 195);
}

void TimelineHandlers::scrArea_VideoEditBaseHorizontalBarValueChanged(int value)
{
    // Only the change since the stored value is applied. Going from 100 to 130 moves every widget
    // 30 pixels left.
    const int d = value - m_pelkcore->horizontalBar_value;
    // addLayerButton is a settable member that may be null; like the model's header controls, it
    // is skipped when unset.
    const QList<QWidget*> header{m_pelkcore->cbox_Display, m_pelkcore->btnAddDisplay, m_pelkcore->btnRemoveDisplay,
                                 m_pelkcore->btnRestart, addLayerButton};
    for (QWidget* w : header) {
        if (w)
            w->move(w->x() - d, w->y());
    }
    for (const PelkCore::VideoEditItem& item : std::as_const(m_pelkcore->videoEditItems)) {
        if (item.blockButton)
            item.blockButton->move(item.blockButton->x() - d, item.blockButton->y());
        for (VideoBlockWindow* block : item.blockWindows)
            block->move(block->x() - d, block->y());
    }
    m_pelkcore->horizontalBar_value = value;
}

void TimelineHandlers::scrArea_VideoEditBaseVerticalBarValueChanged(int value)
{
    // Vertical scrolling moves only the layer rows; the header controls stay put.
    const int d = value - m_pelkcore->verticalBar_value;
    for (const PelkCore::VideoEditItem& item : std::as_const(m_pelkcore->videoEditItems)) {
        if (item.blockButton)
            item.blockButton->move(item.blockButton->x(), item.blockButton->y() - d);
        for (VideoBlockWindow* block : item.blockWindows)
            block->move(block->x(), block->y() - d);
    }
    m_pelkcore->verticalBar_value = value;
}

void TimelineHandlers::showMarks(int scene)
{
    for (int l = 0; l < m_pelkcore->videoEditItems.size(); ++l) {
        PelkCore::VideoEditItem& item = m_pelkcore->videoEditItems[l];
        // Every layer's current scene is switched, including layers that have no mark.
        item.currDisplayIndex = scene;
        QLabel* mark = item.lbl_SelectedItem;
        if (!mark)
            continue;
        const int selected = selectionOf(l, scene);
        // A selection past the layer's end finds no holder, because value() gives null, so the
        // mark is hidden just as for -1.
        VideoBlockWindow* holder = selected >= 0 ? item.blockWindows.value(selected, nullptr) : nullptr;
        if (!holder) {
            mark->hide();
            continue;
        }
        mark->setParent(holder);
        mark->move(0, 0);
        mark->show();
    }
}
