/*
 * A QTreeWidget that mirrors the model's devices, universes and fixtures and edits them. Presses
 * move the model's cursor and the canvas selection, the context menu adds or removes fixture rows,
 * and drags inside the tree go through treedrop::drop() before every row is rebuilt from the
 * model. Row positions from positionOf() are the only link between a row and its model entry, so a
 * change of the model is followed by a rebuild or a matching row edit. The canvas, button and list
 * pointers may be null and are checked before use.
 */
#include "Patch/universetreewidget.h"

#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/patchtreecaptions.h"
#include "Patch/treedrop.h"
#include "engine/model/pelkcore.h"

#include <QAction>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPair>
#include <QPushButton>
#include <QSet>

UniverseTreeWidget::UniverseTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    // The actions are children of the tree, so they outlive each clear() of the context menu and
    // are reused for every row.
    actionAddFixture = new QAction(QStringLiteral("Add Fixture"), this);
    actionChangeFixtureSize = new QAction(QStringLiteral("Change Fixture Channel"), this);
    actionRemoveFixture = new QAction(QStringLiteral("Remove Fixture"), this);
    connect(actionAddFixture, &QAction::triggered, this, &UniverseTreeWidget::PerformAddFixture);
    connect(actionChangeFixtureSize, &QAction::triggered, this, &UniverseTreeWidget::PerformChangeFixtureChSize);
    connect(actionRemoveFixture, &QAction::triggered, this, &UniverseTreeWidget::PerformRemoveFixture);
}

std::tuple<int, int, int> UniverseTreeWidget::positionOf(const QTreeWidgetItem* item)
{
    if (!item)
        return {-1, -1, -1};
    const QTreeWidgetItem* parent = item->parent();
    // A top-level row is a device: only its index among the top-level rows is known.
    if (!parent) {
        const QTreeWidget* tree = item->treeWidget();
        return {tree ? tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1, -1, -1};
    }
    const QTreeWidgetItem* grandParent = parent->parent();
    if (!grandParent) {
        // A child of a device row: the device comes from the parent, the universe is this row's
        // index under it.
        const auto [d, u, f] = positionOf(parent);
        Q_UNUSED(u);
        Q_UNUSED(f);
        return {d, parent->indexOfChild(const_cast<QTreeWidgetItem*>(item)), -1};
    }
    // Otherwise a fixture: device and universe come from the parent universe row, so the third
    // child of universe 1 of device 0 gives (0, 1, 2).
    const auto [d, u, f] = positionOf(parent);
    Q_UNUSED(f);
    return {d, u, parent->indexOfChild(const_cast<QTreeWidgetItem*>(item))};
}

void UniverseTreeWidget::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (!item || !pelkcore) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // Only the levels the row has move the cursor: a press on a device row leaves the universe and
    // fixture indices as they were.
    const auto [d, u, f] = positionOf(item);
    setCurrentItem(item);
    if (d != -1)
        pelkcore->curr_DeviceIndex = d;
    if (u != -1)
        pelkcore->curr_UniverseIndex = u;
    if (f != -1)
        pelkcore->curr_FixtureIndex = f;
    if (lbl_PatchDisplay_optimized)
        lbl_PatchDisplay_optimized->SelectGroupOfFixture(d, u, f);
    if (event->button() == Qt::RightButton) {
        if (f != -1) {
            pelkcore->curr_DeviceIndex = d;
            pelkcore->curr_UniverseIndex = u;
            pelkcore->curr_FixtureIndex = f;
        }
        // The menu runs modally here, so its actions' slots find currentItem() already set to this
        // row; ItemPressed follows once the menu closes.
        fillContextMenu(item);
        contextMenu.exec(event->globalPosition().toPoint());
    }
    emit ItemPressed();
    // The base call comes last so the view still starts its own selection and drag from this
    // press.
    QTreeWidget::mousePressEvent(event);
}

void UniverseTreeWidget::fillContextMenu(const QTreeWidgetItem* item)
{
    // clear() only takes the shared actions out of the menu, since the tree owns them.
    contextMenu.clear();
    contextMenu.addAction(actionAddFixture);
    const auto [d, u, f] = positionOf(item);
    Q_UNUSED(d);
    Q_UNUSED(u);
    if (f != -1)
        contextMenu.addAction(actionChangeFixtureSize);
    contextMenu.addAction(actionRemoveFixture);
}

void UniverseTreeWidget::PerformAddFixture(bool)
{
    QTreeWidgetItem* row = currentItem();
    const auto [d, u, f] = positionOf(row);
    // u == -1 means no row or a device row, which has no universe to add to.
    if (!pelkcore || u == -1)
        return;
    QTreeWidgetItem* universeRow = f == -1 ? row : row->parent();
    auto& devices = pelkcore->devices;
    // The row's positions must also exist in the model before it is indexed.
    if (d >= devices.size() || u >= devices[d].universe.size())
        return;
    // The fixture goes to the row's own universe, at its end.
    PelkCore::Fixture fixture;
    fixture.ch_Size = pelkcore->currChSize;
    fixture.rgb_ColorSpace = pelkcore->currColorSpace;
    devices[d].universe[u].fixtures.append(fixture);
    auto* added = new QTreeWidgetItem(universeRow);
    // The new row is already counted, so childCount() - 1 is its own index: with four fixtures it
    // is captioned as index 4.
    added->setText(0, treecaptions::addedFixture(universeRow->childCount() - 1, pelkcore->currChSize));
    // Published only after both the model and the row are updated.
    pelkcore->publishPatch();
}

void UniverseTreeWidget::PerformChangeFixtureChSize(bool)
{
    emit ChangeFixtureChannelSize();
}

void UniverseTreeWidget::PerformRemoveFixture(bool)
{
    QTreeWidgetItem* row = currentItem();
    const auto [d, u, f] = positionOf(row);
    Q_UNUSED(d);
    Q_UNUSED(u);
    if (!pelkcore || f == -1)
        return;
    // Refused when this is the universe's only fixture row, so no universe row is left without
    // fixtures.
    if (row->parent()->childCount() == 1) {
        pelkcore->ADD_MESSAGE(QStringLiteral("You cannot delete all fixtures"));
        return;
    }
    // The cursor keeps the removed row's index; deleting the item also takes it out of the tree.
    pelkcore->curr_FixtureIndex = f;
    delete row;
    emit udpdateTextes();
}

void UniverseTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags started in this tree are accepted, so rows from other widgets never reach the
    // drop rules.
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void UniverseTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void UniverseTreeWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void UniverseTreeWidget::dropEvent(QDropEvent* event)
{
    // The source is the current row, which the press that began the drag made current; the target
    // is the row under the pointer, and a drop on empty space gives null and is ignored.
    if (event->source() != this || !performDrop(currentItem(), itemAt(event->position().toPoint()))) {
        event->ignore();
        return;
    }
    // The rows were rebuilt here: the view must not remove any row after the drag.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool UniverseTreeWidget::performDrop(QTreeWidgetItem* source, QTreeWidgetItem* target)
{
    if (!pelkcore || !source || !target)
        return false;
    // Positions are taken before the model changes, since the drop rules work on positions alone.
    const auto [sd, su, sf] = positionOf(source);
    const auto [td, tu, tf] = positionOf(target);
    const treedrop::Result result =
        treedrop::drop(pelkcore->devices, {sd, su, sf}, {td, tu, tf}, pelkcore->MaxChannelSize.load());
    // Ignored has an empty message, so only OtherDevice and Overflow are shown.
    if (result.outcome != treedrop::Outcome::Moved) {
        const QString text = treedrop::message(result.outcome);
        if (!text.isEmpty())
            pelkcore->ADD_MESSAGE(text);
        return false;
    }
    // Every move sets the device; universe and fixture keep their old values where the result
    // leaves them at -1, as after a device reorder.
    pelkcore->curr_DeviceIndex = result.cursor.device;
    if (result.cursor.universe != -1)
        pelkcore->curr_UniverseIndex = result.cursor.universe;
    if (result.cursor.fixture != -1)
        pelkcore->curr_FixtureIndex = result.cursor.fixture;
    if (lbl_PatchDisplay_optimized) {
        // Relabelling uses the cursor just set, which is the universe the moved universe or
        // fixture landed in.
        if (result.relabel)
            lbl_PatchDisplay_optimized->updateLedNumbers(pelkcore->curr_DeviceIndex, pelkcore->curr_UniverseIndex);
        lbl_PatchDisplay_optimized->ClearSelection();
        lbl_PatchDisplay_optimized->updateTable();
    }
    // The model is published before the rows are rebuilt from it.
    pelkcore->publishPatch();
    rebuildFromModel();
    return true;
}

void UniverseTreeWidget::rebuildFromModel()
{
    rebuildRows(treecaptions::fixture, true);
}

void UniverseTreeWidget::rebuildRows(QString (*caption)(int index, const pelk::Fixture& fixture), bool expand)
{
    // Positions, not rows: the rows themselves are made again.
    QSet<QPair<int, int>> expanded;
    for (int d = 0; d < topLevelItemCount(); ++d) {
        const QTreeWidgetItem* deviceRow = topLevelItem(d);
        if (deviceRow->isExpanded())
            expanded.insert({d, -1});
        for (int u = 0; u < deviceRow->childCount(); ++u)
            if (deviceRow->child(u)->isExpanded())
                expanded.insert({d, u});
    }
    // Saved now, because clear() deletes every row.
    const auto [cd, cu, cf] = positionOf(currentItem());

    clear();
    // The external list held the deleted device rows and is emptied to match.
    if (items)
        items->clear();
    const auto& devices = pelkcore->devices;
    for (int i = 0; i < devices.size(); ++i) {
        auto* deviceRow = new QTreeWidgetItem(this);
        deviceRow->setText(0, treecaptions::device(devices[i].deviceType, i + 1));
        for (const PelkCore::Universe& universe : devices[i].universe) {
            auto* universeRow = new QTreeWidgetItem(deviceRow);
            for (int k = 0; k < universe.fixtures.size(); ++k)
                (new QTreeWidgetItem(universeRow))->setText(0, caption(k, universe.fixtures[k]));
            // The universe caption is set once its fixture rows exist.
            universeRow->setText(0, treecaptions::rebuiltUniverse(universe));
        }
        if (items)
            items->append(deviceRow);
    }
    // With no devices the buttons keep their captions.
    if (!devices.isEmpty()) {
        if (btn_AddDevice)
            btn_AddDevice->setText(treecaptions::addButton(devices.first().deviceType));
        if (btn_RemoveDevice)
            btn_RemoveDevice->setText(treecaptions::removeButton(devices.first().deviceType));
    }
    for (int d = 0; d < topLevelItemCount(); ++d) {
        QTreeWidgetItem* deviceRow = topLevelItem(d);
        // expand affects device rows only; a universe row is expanded only if it was before.
        deviceRow->setExpanded(expand || expanded.contains({d, -1}));
        for (int u = 0; u < deviceRow->childCount(); ++u)
            if (expanded.contains({d, u}))
                deviceRow->child(u)->setExpanded(true);
    }
    // The saved position is walked down level by level; if any level no longer exists, no row is
    // made current. For example (0, 2, 5) selects nothing once universe 2 has only four fixtures.
    QTreeWidgetItem* current = cd >= 0 ? topLevelItem(cd) : nullptr;
    if (current && cu >= 0)
        current = cu < current->childCount() ? current->child(cu) : nullptr;
    if (current && cf >= 0)
        current = cf < current->childCount() ? current->child(cf) : nullptr;
    if (current)
        setCurrentItem(current);
    emit rowsRebuilt();
}
