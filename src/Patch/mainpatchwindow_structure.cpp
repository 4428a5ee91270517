// The patch editor's add and remove buttons: universes for a family that grows
// by universes, whole devices for the others. A row and its device are always
// added and removed at the same position.
#include "Patch/mainpatchwindow.h"

#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/patchtreecaptions.h"
#include "Patch/universetreewidget.h"

#include <QPushButton>
#include <QTreeWidgetItem>

void MainPatchWindow::on_btn_AddDevice_clicked()
{
    if (btn_Add->text() == QLatin1String("Add Device"))
        Add_Device();
    else
        Add_Universe();
}

void MainPatchWindow::on_btn_RemoveDevice_clicked()
{
    if (btn_Remove->text() == QLatin1String("Remove Universe"))
        Remove_Universe();
    else
        Remove_Device();
}

void MainPatchWindow::Add_Universe()
{
    auto& devices = pelkcore->devices;
    if (devices.isEmpty() || items.size() != devices.size())
        return;
    const int d = int(devices.size()) - 1;
    devices[d].universe.append(PelkCore::Universe{});
    addSubItem(items[d], d, int(devices[d].universe.size()) - 1);
    pelkcore->publishPatch();
}

void MainPatchWindow::Add_Device()
{
    auto& devices = pelkcore->devices;
    if (devices.isEmpty() || items.size() != devices.size())
        return;
    const PelkCore::Device& first = devices.first();
    PelkCore::Device device;
    device.deviceType = first.deviceType;
    // Every device has at least one universe.
    device.deviceSize = qMax(1, first.deviceSize);
    device.DeviceNo = int(devices.size());
    device.universe.resize(device.deviceSize);
    devices.append(device);
    addItemWithSubItems(treecaptions::device(device.deviceType, int(devices.size())), device.deviceSize);
    // The next LEDs go into the new device's first universe, shown as such.
    pelkcore->curr_UniverseIndex = 0;
    pelkcore->curr_FixtureIndex = 0;
    pelkcore->publishPatch();
    showCursorUniverse();
}

void MainPatchWindow::Remove_Universe()
{
    auto& devices = pelkcore->devices;
    const int d = pelkcore->curr_DeviceIndex;
    const int u = pelkcore->curr_UniverseIndex;
    // The first universe of a device is never removed; nothing is touched then.
    if (d < 0 || d >= devices.size() || d >= items.size() || u <= 0 || u >= devices[d].universe.size() ||
        u >= items[d]->childCount())
        return;
    LabelPatchDisplay_optimized& canvas = *lbl_PatchDisplay_optimized;
    canvas.saveChangesToFile();
    // Exactly the universe's LEDs go, whatever else was selected.
    canvas.SelectGroupOfFixture(d, u, -1);
    canvas.PerformRemoveGroupAction(true);
    canvas.ClearSelection();
    delete items[d]->takeChild(u);
    devices[d].universe.remove(u);
    pelkcore->curr_DeviceIndex = d;
    pelkcore->curr_UniverseIndex = qMin(u, int(devices[d].universe.size()) - 1);
    const int fixtures = int(devices[d].universe[pelkcore->curr_UniverseIndex].fixtures.size());
    pelkcore->curr_FixtureIndex = qMin(pelkcore->curr_FixtureIndex, fixtures - 1);
    pelkcore->publishPatch();
    canvas.updateTable();
    showCursorUniverse(true);
}

void MainPatchWindow::Remove_Device()
{
    auto& devices = pelkcore->devices;
    const int d = pelkcore->curr_DeviceIndex;
    // The last device is never removed; nothing is touched then.
    if (devices.size() <= 1 || d < 0 || d >= devices.size() || items.size() != devices.size())
        return;
    LabelPatchDisplay_optimized& canvas = *lbl_PatchDisplay_optimized;
    canvas.saveChangesToFile();
    canvas.SelectGroupOfFixture(d, -1, -1);
    canvas.PerformRemoveGroupAction(true);
    canvas.ClearSelection();
    delete treeWidget->takeTopLevelItem(d);
    items.removeAt(d);
    devices.remove(d);
    // Captions follow the position, so a later Add Device never repeats one.
    for (int i = 0; i < items.size(); ++i)
        items[i]->setText(0, treecaptions::device(devices[i].deviceType, i + 1));
    const int last = int(devices.size()) - 1;
    pelkcore->curr_DeviceIndex = qMin(d, last);
    currentItemIndex = qMin(currentItemIndex, last);
    const PelkCore::Device& now = devices[pelkcore->curr_DeviceIndex];
    pelkcore->curr_UniverseIndex = 0;
    pelkcore->curr_FixtureIndex = now.universe.isEmpty() || now.universe[0].fixtures.isEmpty() ? -1 : 0;
    pelkcore->publishPatch();
    canvas.updateTable();
    showCursorUniverse(true);
}
