/*
 * Families maps the window's list index to a device type and its list text. On OK the chosen type
 * sets the model's current type, device tag and maximum channel count, and a device numbered 0
 * holding the family's count of empty universes is appended before publishPatch() and the signal.
 */
#include "AnimationDataSave/newprojectwindow.h"

#include "engine/model/devicefamilies.h"
#include "ui_newprojectwindow.h"

#include <QHostInfo>
#include <QIcon>

#include <iterator>

namespace {

constexpr NewPatchFamily Families[] = {
    {pelk::ArtNet, "Art-Net"}, {pelk::ORNIK, "ORNIK"}, {pelk::ORNA, "ORNA"},
    {pelk::TIVAN, "TIVAN"},    {pelk::KUPA, "KUPA (Art-Net 1024ch)"}, {pelk::Mardo, "MARDO"},
};

} // namespace

NewPatchFamily newPatchFamily(int index)
{
    const int n = int(std::size(Families));
    // With six entries, -1 or 6 both give index 5, the MARDO entry.
    return Families[(index >= 0 && index < n) ? index : n - 1];
}

int newPatchFamilyCount()
{
    return int(std::size(Families));
}

NewProjectWindow::NewProjectWindow(PelkCore* pelkcore, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::NewProjectWindow), pelkcore(pelkcore)
{
    ui->setupUi(this);
    curr_Index = 0;
    ui->txt_NodeName->setText(QStringLiteral("TALUMOX ") + QHostInfo::localHostName());
    setWindowIcon(QIcon(QStringLiteral(":/icons/logo.png")));
}

NewProjectWindow::~NewProjectWindow()
{
    delete ui;
}

void NewProjectWindow::Set_UNIVERSESIZE(PelkCore::Device* device, int count)
{
    // Appends count universes to any already there; deviceSize records count, not the total.
    device->deviceSize = count;
    for (int i = 0; i < count; ++i)
        device->universe.append(PelkCore::Universe());
}

void NewProjectWindow::Set_CHANNELSIZE()
{
    // Reads the list's current entry again rather than curr_Index, so it matches the family taken
    // at OK only when called from there.
    pelkcore->MaxChannelSize = pelk::familyInfo(newPatchFamily(ui->cbox_DeviceType->currentIndex()).type).maxChannelSize;
}

void NewProjectWindow::on_btn_OK_clicked()
{
    curr_Index = ui->cbox_DeviceType->currentIndex();
    const pelk::DeviceType type = newPatchFamily(curr_Index).type;

    PelkCore::Device device;
    device.deviceType = type;
    device.DeviceNo = 0;
    Set_UNIVERSESIZE(&device, pelk::familyInfo(type).universesPerDevice);
    pelkcore->currDeviceType = type;
    devicefamilies::writeDeviceTag(*pelkcore, type);
    Set_CHANNELSIZE();

    pelkcore->devices.append(device);
    pelkcore->curr_DeviceIndex = 0;
    pelkcore->curr_UniverseIndex = 0;
    pelkcore->publishPatch();

    emit openPatchScreen();
    hide();
}
