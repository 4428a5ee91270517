// The patch editor's side of the device, universe and fixture tree: rows and
// their captions, clicks that move the insertion cursor, and undo.
#include "Patch/mainpatchwindow.h"

#include "engine/model/devicefamilies.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/patchtreecaptions.h"
#include "Patch/subitemclass.h"
#include "Patch/universetreewidget.h"
#include "ui_mainpatchwindow.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace {

// The constructor that takes a parent appends the row as that parent's last child, and the parent
// owns it.
QTreeWidgetItem* appendRow(QTreeWidgetItem* parent, const QString& caption)
{
    auto* row = new QTreeWidgetItem(parent);
    row->setText(0, caption);
    return row;
}

} // namespace

// Only top-level device rows are scanned, and a caption must match column 0 exactly; universe and
// fixture rows are never looked at.
bool MainPatchWindow::itemExists(const QString& caption) const
{
    for (int i = 0; i < treeWidget->topLevelItemCount(); ++i)
        if (treeWidget->topLevelItem(i)->text(0) == caption)
            return true;
    return false;
}

// The new row's position is the current row count, so rows and devices must share positions. If
// every device already has a row, neither the cursor nor the tree changes. Example: with 2 rows
// and 3 devices, the cursor goes to device 2 and that device gets its row.
void MainPatchWindow::addItemWithSubItems(const QString& caption, int count)
{
    // The cursor moves to the device whose row this adds.
    const int d = treeWidget->topLevelItemCount();
    if (d < pelkcore->devices.size()) {
        pelkcore->curr_DeviceIndex = d;
        addDeviceRow(caption, count);
    }
    qDebug() << "device rows:" << treeWidget->topLevelItemCount();
}

// The row is appended to items as well, which keeps items parallel to the top-level rows. count is
// capped by the device's real universe count: count 4 on a device with 2 universes adds 2 universe
// rows.
void MainPatchWindow::addDeviceRow(const QString& caption, int count)
{
    // One row per device: a row is added only for a device that has none yet.
    const int d = treeWidget->topLevelItemCount();
    if (d >= pelkcore->devices.size())
        return;
    auto* row = new QTreeWidgetItem(treeWidget);
    row->setText(0, caption);
    items.append(row);
    const int universes = qMin(count, int(pelkcore->devices[d].universe.size()));
    for (int i = 0; i < universes; ++i)
        addSubItem(row, d, i);
}

// The universe's variables are reset to their numbered defaults first. The caption counts the
// device row's existing children, not universeIndex: a row that already has 2 universe rows gets
// newUniverse(3). A panel whose label reads "*Name:" is switched to "Name:" and loaded with this
// universe.
void MainPatchWindow::addSubItem(QTreeWidgetItem* deviceRow, int d, int universeIndex)
{
    if (!deviceRow || d < 0 || d >= pelkcore->devices.size() || universeIndex < 0 ||
        universeIndex >= pelkcore->devices[d].universe.size())
        return;
    PelkCore::Universe& universe = pelkcore->devices[d].universe[universeIndex];
    universe.subItemVariables = treecaptions::numberedUniverse(universeIndex);
    const QString caption = treecaptions::newUniverse(deviceRow->childCount() + 1);
    appendRow(deviceRow, caption);
    universe.subItemVariables.UniverseName = caption;
    if (subItem && subItem->lbl_Universe->text() == QLatin1String("*Name:")) {
        subItem->lbl_Universe->setText(QStringLiteral("Name:"));
        subItem->SetParams(universeIndex);
    }
}

// Rows are only appended for fixtures beyond the current child count. Existing rows keep their
// text, and surplus rows are never removed.
void MainPatchWindow::addMissingFixtureRows(QTreeWidgetItem* universeRow, const PelkCore::Universe& universe)
{
    for (int i = universeRow->childCount(); i < universe.fixtures.size(); ++i)
        appendRow(universeRow, treecaptions::fixture(i, universe.fixtures[i]));
}

// Catches the tree up after the canvas has changed the model. Missing device rows come first; then
// only the cursor's device gains universe rows, up to and including the cursor's universe. Then
// the cursor's universe and fixture captions are rewritten.
void MainPatchWindow::onUpdate_treeWidgetValue()
{
    const auto& devices = pelkcore->devices;
    // Devices the canvas has added get their rows, captioned by position.
    while (treeWidget->topLevelItemCount() < devices.size()) {
        const int d = treeWidget->topLevelItemCount();
        addDeviceRow(treecaptions::device(devices[d].deviceType, d + 1), int(devices[d].universe.size()));
    }

    const int d = pelkcore->curr_DeviceIndex;
    const int u = pelkcore->curr_UniverseIndex;
    const int f = pelkcore->curr_FixtureIndex;
    // With an invalid cursor the device rows are still added, but nothing below them is touched.
    if (d < 0 || d >= devices.size() || u < 0 || u >= devices[d].universe.size())
        return;
    QTreeWidgetItem* deviceRow = treeWidget->topLevelItem(d);
    const PelkCore::Device& device = devices[d];

    // Universes the canvas has appended get their rows with their fixtures.
    while (deviceRow->childCount() <= u) {
        const int j = deviceRow->childCount();
        QTreeWidgetItem* row = appendRow(deviceRow, treecaptions::universe(device.universe[j]));
        addMissingFixtureRows(row, device.universe[j]);
    }
    QTreeWidgetItem* universeRow = deviceRow->child(u);
    const PelkCore::Universe& universe = device.universe[u];
    universeRow->setText(0, treecaptions::universe(universe));
    // Only an existing row is re-captioned; rows for new fixtures come from addMissingFixtureRows
    // just below.
    if (f >= 0 && f < universe.fixtures.size() && f < universeRow->childCount())
        universeRow->child(f)->setText(0, treecaptions::fixture(f, universe.fixtures[f]));
    addMissingFixtureRows(universeRow, universe);
    // The LEDs may have gone on into another universe or device.
    showCursorUniverse();
}

// Re-captions every row that has a matching model entry, stopping at the smaller of the row count
// and the model count at each level; no row is added or removed.
void MainPatchWindow::onUpdate_treeWidgetText()
{
    const auto& devices = pelkcore->devices;
    const int rows = qMin(treeWidget->topLevelItemCount(), int(devices.size()));
    for (int i = 0; i < rows; ++i) {
        QTreeWidgetItem* deviceRow = treeWidget->topLevelItem(i);
        const int universes = qMin(deviceRow->childCount(), int(devices[i].universe.size()));
        for (int j = 0; j < universes; ++j) {
            QTreeWidgetItem* universeRow = deviceRow->child(j);
            const PelkCore::Universe& universe = devices[i].universe[j];
            const int fixtures = qMin(universeRow->childCount(), int(universe.fixtures.size()));
            for (int k = 0; k < fixtures; ++k)
                universeRow->child(k)->setText(0, treecaptions::refreshedFixture(k, universe.fixtures[k]));
            universeRow->setText(0, treecaptions::universe(universe));
        }
    }
    showCursorUniverse();
}

// Returns null unless both the tree and the model hold the cursor's device and universe.
QTreeWidgetItem* MainPatchWindow::cursorUniverseRow() const
{
    const int d = pelkcore->curr_DeviceIndex;
    const int u = pelkcore->curr_UniverseIndex;
    if (d < 0 || d >= treeWidget->topLevelItemCount() || d >= pelkcore->devices.size())
        return nullptr;
    QTreeWidgetItem* deviceRow = treeWidget->topLevelItem(d);
    if (u < 0 || u >= deviceRow->childCount() || u >= pelkcore->devices[d].universe.size())
        return nullptr;
    return deviceRow->child(u);
}

// Only the cursor's universe row is re-captioned; nothing happens when that row doesn't exist.
void MainPatchWindow::onUniverseNamChanged()
{
    if (QTreeWidgetItem* universeRow = cursorUniverseRow())
        universeRow->setText(0, treecaptions::universe(
                                    pelkcore->devices[pelkcore->curr_DeviceIndex].universe[pelkcore->curr_UniverseIndex]));
}

// Removes the cursor's fixture. Its LEDs leave the canvas first, while f still names it, and then
// the fixture leaves the model. TotalChannel_Size is rebuilt as the sum of LED count times
// ch_Size, multiplied in 64 bits: fixtures of 10 LEDs × 3 and 5 LEDs × 4 give 50.
void MainPatchWindow::onUpdate_treeWidgetTextFromTreeWidget()
{
    const int d = pelkcore->curr_DeviceIndex;
    const int u = pelkcore->curr_UniverseIndex;
    const int f = pelkcore->curr_FixtureIndex;
    if (d < 0 || d >= pelkcore->devices.size() || u < 0 || u >= pelkcore->devices[d].universe.size() || f < 0 ||
        f >= pelkcore->devices[d].universe[u].fixtures.size())
        return;
    // Exactly this fixture's LEDs go, whatever else was selected.
    lbl_PatchDisplay_optimized->SelectGroupOfFixture(d, u, f);
    lbl_PatchDisplay_optimized->PerformRemoveGroupAction(true);
    PelkCore::Universe& universe = pelkcore->devices[d].universe[u];
    universe.fixtures.remove(f);
    universe.TotalChannel_Size = 0;
    for (const PelkCore::Fixture& fixture : std::as_const(universe.fixtures))
        universe.TotalChannel_Size += qint64(fixture.LedPosInU.size()) * fixture.ch_Size;
    pelkcore->publishPatch();
    onUpdate_treeWidgetText();
    showCursorUniverse(true);
}

// positionOf gives -1 for the levels below the clicked row. A device click puts the cursor on its
// first universe, and a universe click on its first fixture; -1 is used where there is none. A
// fixture click sets all three indices.
void MainPatchWindow::ontreeWidgetitemClicked()
{
    QTreeWidgetItem* row = treeWidget->currentItem();
    if (!row)
        return;
    const auto [d, u, f] = UniverseTreeWidget::positionOf(row);
    const auto& devices = pelkcore->devices;
    if (d < 0 || d >= devices.size())
        return;
    if (u == -1) {
        pelkcore->curr_DeviceIndex = int(items.indexOf(row));
        if (devices[d].universe.isEmpty()) {
            pelkcore->curr_UniverseIndex = -1;
            pelkcore->curr_FixtureIndex = -1;
        } else {
            pelkcore->curr_UniverseIndex = 0;
            pelkcore->curr_FixtureIndex = devices[d].universe[0].fixtures.isEmpty() ? -1 : 0;
        }
    } else if (f == -1) {
        pelkcore->curr_DeviceIndex = d;
        pelkcore->curr_UniverseIndex = u;
        const bool hasFixture = u < devices[d].universe.size() && !devices[d].universe[u].fixtures.isEmpty();
        pelkcore->curr_FixtureIndex = hasFixture ? 0 : -1;
        if (subItem)
            subItem->SetParams(u);
    } else {
        pelkcore->curr_DeviceIndex = d;
        pelkcore->curr_UniverseIndex = u;
        pelkcore->curr_FixtureIndex = f;
    }
    currentItemIndex = pelkcore->curr_DeviceIndex;
    // A fixture of another universe, or a device, moves the panel to the cursor's universe too.
    showCursorUniverse();
}

// The cursor's universe row is selected unless the current row already shows it. That is the case
// for the row itself, one of its fixtures, or the device row while u is 0, because a device click
// points at universe 0. With refreshPanel the panel reloads its stored universe; otherwise it is
// only reloaded when it shows another universe.
void MainPatchWindow::showCursorUniverse(bool refreshPanel)
{
    QTreeWidgetItem* universeRow = cursorUniverseRow();
    if (!universeRow)
        return;
    const int d = pelkcore->curr_DeviceIndex;
    const int u = pelkcore->curr_UniverseIndex;
    QTreeWidgetItem* deviceRow = universeRow->parent();
    const QTreeWidgetItem* current = treeWidget->currentItem();
    const bool rowShowsIt =
        current == universeRow || (current && current->parent() == universeRow) || (current == deviceRow && u == 0);
    if (!rowShowsIt) {
        deviceRow->setExpanded(true);
        treeWidget->setCurrentItem(universeRow);
    }
    if (!subItem)
        return;
    if (refreshPanel)
        subItem->showStoredUniverse();
    else if (!subItem->shows(d, u))
        subItem->SetParams(u);
}

// The canvas gets the cursor's device, universe and fixture as one tuple.
void MainPatchWindow::onChangeFixtureChannelSize()
{
    lbl_PatchDisplay_optimized->PerformchangeChGroupAction(
        std::make_tuple(pelkcore->curr_DeviceIndex, pelkcore->curr_UniverseIndex, pelkcore->curr_FixtureIndex));
}

QGroupBox* MainPatchWindow::getGroupBoxOfIPfromSubItemClass()
{
    return subItem ? subItem->getGroupBoxOfIP() : nullptr;
}

// Entries are removed from the end down to index 4, so the first four always stay; a box with four
// or fewer entries is left as it is.
void MainPatchWindow::ClearIpCbox()
{
    if (!subItem)
        return;
    for (int i = subItem->cbox_ips->count() - 1; i >= 4; --i)
        subItem->cbox_ips->removeItem(i);
}

// The rows are rebuilt from the model with the refreshedFixture captions. The button captions
// follow the first device's family; an empty model leaves them as they were.
void MainPatchWindow::rebuildTree()
{
    // The tree's items list is this window's items.
    treeWidget->rebuildRows(treecaptions::refreshedFixture, false);
    if (!pelkcore->devices.isEmpty())
        captionAddRemoveButtons(pelkcore->devices.first().deviceType);
}

void MainPatchWindow::captionAddRemoveButtons(pelk::DeviceType family)
{
    btn_Add->setText(treecaptions::addButton(family));
    btn_Remove->setText(treecaptions::removeButton(family));
}

// Nothing happens when there is no snapshot to restore. Otherwise the family is read again from
// the first device, the tree is rebuilt, and patchUndone is emitted last.
void MainPatchWindow::onCtrlZPressed()
{
    if (!lbl_PatchDisplay_optimized->undoLastSnapshot())
        return;
    if (!pelkcore->devices.isEmpty()) {
        const pelk::DeviceType family = pelkcore->devices.first().deviceType;
        devicefamilies::writeDeviceTag(*pelkcore, family);
        // The capacity follows the restored family, like the device tag.
        pelkcore->MaxChannelSize = pelk::familyInfo(family).maxChannelSize;
    }
    rebuildTree();
    emit patchUndone();
}
