/*
 * Keeps the layers panel's rows in the core's lbl_DisplayLayerItems, with index 0 as the top row,
 * and keeps the stage panels stacked in that order. restack raises panels from the last row to the
 * first, so the first row's panel ends on top. A selection is held as an object name; the selected
 * panel is lifted above a tinted overlay until the selection is undone and the row order
 * restacked. Changes to the row list are made inside a ShowListGate pause scope, and most changes
 * end with publishStage.
 */
#include "layerspanel.h"

#include "Patch/graphviewpatch.h"
#include "labelscannerlayer.h"
#include "labelvideodisplaylayer.h"
#include "labelvideoplayer.h"
#include "engine/model/pelkcore.h"
#include "engine/model/stagegeometry.h"
#include "videoplayerwindow.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

using namespace stagegeometry;

LayersPanel::LayersPanel(PelkCore* pelkcore, VideoPlayerWindow* stage, QScrollArea* panel, QObject* parent)
    : QObject(parent), m_pelkcore(pelkcore), m_stage(stage), m_panel(panel)
{
}

LabelVideoDisplayLayer* LayersPanel::rowOf(const QString& name) const
{
    for (LabelVideoDisplayLayer* row : m_pelkcore->lbl_DisplayLayerItems)
        if (row->objectName() == name)
            return row;
    return nullptr;
}

GraphViewPatch* LayersPanel::panelOf(const QString& name) const
{
    // Scene panels are searched before the patch, and the first name match wins.
    for (GraphViewPatch* panel : GraphViewPatch::of(m_pelkcore->lbl_Displays))
        if (panel->objectName() == name)
            return panel;
    GraphViewPatch* patch = GraphViewPatch::of(m_pelkcore->patch);
    if (patch && patch->objectName() == name)
        return patch;
    return nullptr;
}

int LayersPanel::scrollValue() const
{
    return m_panel->verticalScrollBar()->value();
}

void LayersPanel::onAddItemToVideoLayerArea(GraphViewPatch* item)
{
    auto* row = new LabelVideoDisplayLayer(item, m_panel);
    connect(row, &LabelVideoDisplayLayer::itemClicked, this, &LayersPanel::onLayerItemClicked);
    connect(row, &LabelVideoDisplayLayer::itemReleased, this, &LayersPanel::onLayerItemReleased);
    connect(row, &LabelVideoDisplayLayer::itemShowBtnClicked, this, &LayersPanel::onLayeritemShowBtnClicked);
    connect(row, &LabelVideoDisplayLayer::itemIndicatorBtnClicked, this, &LayersPanel::onLayeritemIndicatorBtnClicked);
    connect(row, &LabelVideoDisplayLayer::itemLockBtnClicked, this, &LayersPanel::onLayeritemLockBtnClicked);
    row->setStyleSheet(LabelVideoDisplayLayer::normalStyle());
    // The new row takes the first slot and every existing row moves down one pitch, which matches
    // the prepend below.
    row->move(RowX, RowFirstY);
    row->setSize(QSize(m_panel->width() - RowX, RowHeight));
    for (LabelVideoDisplayLayer* other : m_pelkcore->lbl_DisplayLayerItems)
        other->move(other->x(), other->y() + RowPitch);
    // A black 40x40 preview is shown until a real one is set.
    QImage black(40, 40, QImage::Format_RGB32);
    black.fill(0);
    row->setPreview(black);
    row->show();
    // The scope lasts to the end of the function, so the prepend happens inside it.
    ShowListGate::PauseScope pause(m_pelkcore->showGate);
    m_pelkcore->lbl_DisplayLayerItems.prepend(row);
}

void LayersPanel::deselect()
{
    for (LabelVideoDisplayLayer* row : m_pelkcore->lbl_DisplayLayerItems)
        row->setStyleSheet(LabelVideoDisplayLayer::normalStyle());
    LabelScannerLayer* overlay = m_stage->lbl_videoPlayer->lbl_Scanner;
    overlay->setStyleSheet(LabelScannerLayer::transparentStyle());
    overlay->hide();
    // With nothing selected the stacking is left alone.
    if (!m_selected.isEmpty())
        sendToItLayer();
    m_stage->publishStage();
}

void LayersPanel::sendToItLayer()
{
    m_selected.clear();
    restack();
}

void LayersPanel::restack()
{
    const QVector<LabelVideoDisplayLayer*>& rows = m_pelkcore->lbl_DisplayLayerItems;
    // Raising from the bottom row upward leaves rows[0] on top: for rows A, B, C the order is C,
    // then B, then A.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (GraphViewPatch* panel = panelOf((*it)->objectName()))
            panel->raise();
    LabelScannerLayer* overlay = m_stage->lbl_videoPlayer->lbl_Scanner;
    // The overlay covers the panels only while it is shown; the selected panel is then raised
    // above the overlay.
    if (overlay->isVisible())
        overlay->raise();
    if (GraphViewPatch* selected = panelOf(m_selected))
        selected->raise();
}

void LayersPanel::onLayerItemClicked(QString name)
{
    LabelVideoDisplayLayer* row = rowOf(name);
    if (!row)
        return;
    // Clicking the row that is already selected undoes the selection.
    if (row->styleSheet() == LabelVideoDisplayLayer::selectedStyle()) {
        deselect();
        return;
    }
    // When another row is selected, its style is reset and the stacking restored before the new
    // row is selected.
    if (!m_selected.isEmpty()) {
        for (LabelVideoDisplayLayer* other : m_pelkcore->lbl_DisplayLayerItems)
            if (other->styleSheet() != LabelVideoDisplayLayer::normalStyle())
                other->setStyleSheet(LabelVideoDisplayLayer::normalStyle());
        sendToItLayer();
    }
    m_selected = name;
    row->setStyleSheet(LabelVideoDisplayLayer::selectedStyle());
    LabelScannerLayer* overlay = m_stage->lbl_videoPlayer->lbl_Scanner;
    overlay->setStyleSheet(LabelScannerLayer::tintedStyle());
    // The overlay is sized to the canvas as it is now, since the canvas may have been resized
    // after the overlay was created.
    overlay->resize(m_stage->lbl_videoPlayer->size());
    overlay->show();
    overlay->raise();
    if (GraphViewPatch* panel = panelOf(name))
        panel->raise();
    m_stage->publishStage();
}

void LayersPanel::onLabelScannerClicked()
{
    if (m_selected.isEmpty())
        return;
    // The selected row may have gone with its scene.
    if (rowOf(m_selected))
        onLayerItemClicked(m_selected);
    else
        deselect();
}

void LayersPanel::onBtnScrAreaDisplayLayerClicked(bool /*checked*/)
{
    if (!m_selected.isEmpty())
        deselect();
}

void LayersPanel::onLayerItemReleased(QString name)
{
    QVector<LabelVideoDisplayLayer*>& rows = m_pelkcore->lbl_DisplayLayerItems;
    // An unknown name gives a null row, indexOf returns -1, and nothing moves.
    const int from = rows.indexOf(rowOf(name));
    if (from < 0)
        return;
    const int scroll = scrollValue();
    // The slot is worked out from the row's position in content coordinates (its y plus the
    // scroll), so the row lands where it was dropped.
    const int to = rowSlot(rows[from]->y() + scroll, rows.size());
    {
        ShowListGate::PauseScope pause(m_pelkcore->showGate);
        rows.move(from, to);
    }
    placeRows();
    restack();
    m_stage->publishStage();
    // The stacking is part of the project (the scenes are saved in it).
    if (to != from)
        m_pelkcore->markProjectEdited();
}

void LayersPanel::placeRows()
{
    const QVector<LabelVideoDisplayLayer*>& rows = m_pelkcore->lbl_DisplayLayerItems;
    const int scroll = scrollValue();
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->move(RowX, rowY(i, scroll));
}

void LayersPanel::followStacking()
{
    const QObjectList& children = m_stage->lbl_videoPlayer->children();
    QVector<LabelVideoDisplayLayer*>& rows = m_pelkcore->lbl_DisplayLayerItems;
    const auto depth = [&](LabelVideoDisplayLayer* row) {
        // A row's depth is its panel's index among the canvas's children; a row with no panel gets
        // -1 and sorts to the bottom.
        return int(children.indexOf(static_cast<QObject*>(panelOf(row->objectName()))));
    };
    {
        ShowListGate::PauseScope pause(m_pelkcore->showGate);
        // Children with higher indexes stack higher, so sorting by falling depth puts the topmost
        // panel's row first; stable_sort keeps the order of rows with equal depth.
        std::stable_sort(rows.begin(), rows.end(),
                         [&](LabelVideoDisplayLayer* a, LabelVideoDisplayLayer* b) { return depth(a) > depth(b); });
    }
    placeRows();
    restack();
    m_stage->publishStage();
}

void LayersPanel::onLayeritemShowBtnClicked(QString name)
{
    LabelVideoDisplayLayer* row = rowOf(name);
    GraphViewPatch* panel = panelOf(name);
    if (!row || !panel)
        return;
    // The row flips its state before it signals, so a true state means hidden and the panel shows
    // when the state is false.
    panel->setVisible(!row->showButtonState);
    m_stage->publishStage();
}

void LayersPanel::onLayeritemIndicatorBtnClicked(QString name)
{
    LabelVideoDisplayLayer* row = rowOf(name);
    GraphViewPatch* panel = panelOf(name);
    if (!row || !panel)
        return;
    // A true indicator state gives the red frame, a false one the thin white border.
    panel->setStyleSheet(row->indicatorButtonState ? framedStyle() : unframedStyle());
}

void LayersPanel::onLayeritemLockBtnClicked(QString name)
{
    LabelVideoDisplayLayer* row = rowOf(name);
    GraphViewPatch* panel = panelOf(name);
    if (!row || !panel)
        return;
    panel->lockedState = row->lockButtonState;
}

void LayersPanel::updateScrollVideoLayerBarValue(int value)
{
    for (LabelVideoDisplayLayer* row : m_pelkcore->lbl_DisplayLayerItems)
        row->move(row->x(), row->y() + m_scroll - value);
    m_scroll = value;
}
