/*
 * Edits the output settings of the current universe. Every handler passes its value to m_settings,
 * which writes the model and answers with a Refusal. A refused value gets a message, or a
 * redisplay of the stored values, or both. fill and showStoredNumbers work the other way, copying
 * the stored universe into the boxes with their signals blocked so that filling writes nothing
 * back. The IP combo box holds fixed entries and node addresses added by addNodeAddress. The
 * manual IP box is stored only on Return or when the box is left.
 */
#include "Patch/subitemclass.h"

#include "engine/model/pelkcore.h"
#include "ui_subitemclass.h"

#include <QSignalBlocker>
#include <QSpinBox>

namespace {

const QString GreyLook = QStringLiteral("background-color: rgb(125,125, 125); color: rgb(0, 0,0);");
const QString WhiteLook = QStringLiteral("background-color:rgb(255,255,255); color:rgb(0,0,0);");
const QString GreyRangeLook = QStringLiteral("background-color:rgb(120,120,120); color:rgb(0,0,0);");
const QString InvalidIp = QStringLiteral("Invalid IP Format!");
const QString RangeError = QStringLiteral("Range Error: Universe");

} // namespace

SubItemClass::SubItemClass(PelkCore* pelkcore, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::SubItemClass), pelkcore(pelkcore), m_settings(*pelkcore)
{
    ui->setupUi(this);
    lbl_Universe = ui->lbl_Universe;
    cbox_ips = ui->cbox_ips;
}

SubItemClass::~SubItemClass()
{
    delete ui;
}

QGroupBox* SubItemClass::getGroupBoxOfIP()
{
    return ui->gbox_IPSettings;
}

QStringList SubItemClass::entryTexts() const
{
    QStringList texts;
    // All entries are read, fixed ones included, so list positions match the combo indices that
    // entryToShow returns.
    for (int i = 0; i < ui->cbox_ips->count(); ++i)
        texts << ui->cbox_ips->itemText(i);
    return texts;
}

void SubItemClass::showManualBox(bool enabled, const QString& text)
{
    ui->txt_IP->setEnabled(enabled);
    ui->txt_IP->setStyleSheet(enabled ? WhiteLook : GreyLook);
    ui->txt_IP->setText(text);
}

void SubItemClass::SetParams(int)
{
    // The int argument is ignored. Unlike showStoredUniverse, this path also stores a matched
    // entry index.
    fill(true);
}

void SubItemClass::showStoredUniverse()
{
    fill(false);
}

void SubItemClass::fill(bool storeEntry)
{
    ui->lbl_Universe->setText(QStringLiteral("Name:"));
    const pelk::Universe* u = m_settings.current();
    // With no current universe, the boxes keep their old contents and only the label is reset.
    if (!u)
        return;
    m_shownDevice = pelkcore->curr_DeviceIndex;
    m_shownUniverse = pelkcore->curr_UniverseIndex;

    // Nothing here may write the universe: every box is filled with its
    // handlers blocked, and the target entry only changes the panel's look.
    const QString address = universeaddress::addressText(u->ipCode);
    {
        const QSignalBlocker block(ui->sbox_startAddress);
        // The maximum is set before the value so that setValue does not clamp to an older, smaller
        // maximum, and it is at least 1 so a zero limit still leaves a range. The stored start
        // address counts from 0 and is shown from 1.
        ui->sbox_startAddress->setMaximum(qMax(1, pelkcore->MaxChannelSize.load()));
        ui->sbox_startAddress->setValue(u->subItemVariables.startAddress + 1);
    }
    const universeaddress::ShownEntry shown =
        universeaddress::entryToShow(entryTexts(), address, ui->txt_IP->isEnabled(), ui->cbox_ips->currentIndex());
    {
        const QSignalBlocker block(ui->cbox_ips);
        // Blocking the combo's signals keeps on_cbox_ips_currentTextChanged from storing an
        // address while the panel is being filled.
        ui->cbox_ips->setCurrentIndex(shown.index);
    }
    const universeaddress::EntryLook look =
        universeaddress::lookOfEntry(shown.index, ui->cbox_ips->itemText(shown.index), address);
    showManualBox(look.manualEnabled, look.manualText);
    // The entry index is stored only from SetParams, and only when entryToShow found a matching
    // entry.
    if (shown.matched && storeEntry)
        m_settings.setEntryIndex(shown.index);

    {
        const QSignalBlocker block(ui->txt_UniverseName);
        ui->txt_UniverseName->setText(u->subItemVariables.UniverseName);
    }
    showStoredNumbers();
}

void SubItemClass::showStoredNumbers()
{
    const pelk::Universe* u = m_settings.current();
    if (!u)
        return;
    // Each box gets its own blocker, so the valueChanged handlers below, which write to
    // m_settings, do not fire while the box is filled.
    const struct {
        QSpinBox* box;
        int value;
    } boxes[] = {{ui->sld_Net, u->subItemVariables.Net},
                 {ui->sld_SubNet, u->subItemVariables.Subnet},
                 {ui->sBox_Universe, u->subItemVariables.Universe},
                 {ui->sBox_FPS, u->subItemVariables.FPS},
                 {ui->sbox_startAddress, u->subItemVariables.startAddress + 1}};
    for (const auto& b : boxes) {
        const QSignalBlocker block(b.box);
        b.box->setValue(b.value);
    }
}

void SubItemClass::setIP(QList<QString> parts)
{
    m_settings.setAddress(QStringList(parts), ui->cbox_ips->currentIndex());
}

bool SubItemClass::addNodeAddress(const QString& address)
{
    if (!universeaddress::isNodeAddress(address))
        return false;
    // Duplicates are refused by exact text match. Node entries are counted past FirstNode, so at
    // most MaxNodeEntries node addresses can be added.
    if (ui->cbox_ips->findText(address, Qt::MatchExactly) >= 0)
        return false;
    if (ui->cbox_ips->count() - universeaddress::FirstNode >= universeaddress::MaxNodeEntries)
        return false;
    ui->cbox_ips->addItem(address);
    return true;
}

void SubItemClass::on_txt_UniverseName_textEdited(const QString& text)
{
    // UniverseNameChanged is emitted only for an accepted name; after a refusal the box is not
    // reset.
    if (m_settings.setName(text) == UniverseSettings::Refusal::None)
        emit UniverseNameChanged();
}

void SubItemClass::on_cbox_ips_currentTextChanged(const QString& text)
{
    const int index = ui->cbox_ips->currentIndex();
    // The entry index is stored first, for every entry, including the manual and separator
    // entries.
    m_settings.setEntryIndex(index);
    const pelk::Universe* u = m_settings.current();
    const QString address = u ? universeaddress::addressText(u->ipCode) : QString();
    const universeaddress::EntryLook look = universeaddress::lookOfEntry(index, text, address);
    showManualBox(look.manualEnabled, look.manualText);
    // NoOutput stores -1 in all four parts and BroadCast stores 255 in each. The manual entry
    // waits for the text box, and the separator stores nothing. Any other entry is a node address
    // split from its own text.
    switch (index) {
    case universeaddress::NoOutput: m_settings.setAddress(std::array<int, 4>{-1, -1, -1, -1}, index); break;
    case universeaddress::BroadCast: m_settings.setAddress(std::array<int, 4>{255, 255, 255, 255}, index); break;
    case universeaddress::ManualAddress:
    case universeaddress::Separator: break;
    default: m_settings.setAddress(universeaddress::splitAddress(text), index); break;
    }
}

void SubItemClass::on_cbox_ips_currentIndexChanged(int) {}

void SubItemClass::on_txt_IP_textEdited(const QString&)
{
    // Nothing is stored while typing: a prefix of the address meant may be valid too.
}

void SubItemClass::on_txt_IP_returnPressed()
{
    const std::optional<std::array<int, 4>> ip =
        universeaddress::parseAddress(universeaddress::splitAddress(ui->txt_IP->text()));
    // An unparsable address gives a message, and the box shows the stored address again.
    if (!ip) {
        pelkcore->ADD_MESSAGE(InvalidIp);
        showStoredAddress();
        return;
    }
    m_settings.setAddress(*ip, ui->cbox_ips->currentIndex());
}

void SubItemClass::on_txt_IP_editingFinished()
{
    // Leaving the box keeps a whole valid address and puts anything else back.
    if (!ui->txt_IP->isEnabled())
        return;
    const std::optional<std::array<int, 4>> ip =
        universeaddress::parseAddress(universeaddress::splitAddress(ui->txt_IP->text()));
    const pelk::Universe* u = m_settings.current();
    if (!ip) {
        showStoredAddress();
    } else if (u && u->ipCode != *ip) {
        m_settings.setAddress(*ip, ui->cbox_ips->currentIndex());
    }
}

void SubItemClass::showStoredAddress()
{
    const pelk::Universe* u = m_settings.current();
    ui->txt_IP->setText(u ? universeaddress::addressText(u->ipCode) : QString());
}

void SubItemClass::on_comboBox_currentIndexChanged(int index)
{
    // Index 1 selects SelectedRange and 2 selects AllRange; 0, or -1 for an empty box, selects
    // SelectedTaluverse.
    pelkcore->ipVariables.ipType = index == 1 ? pelk::SelectedRange : index == 2 ? pelk::AllRange : pelk::SelectedTaluverse;
    const bool range = pelkcore->ipVariables.ipType == pelk::SelectedRange;
    for (QLineEdit* box : {ui->txt_UStart, ui->txt_UEnd}) {
        box->setEnabled(range);
        box->setStyleSheet(range ? WhiteLook : GreyRangeLook);
        // Outside SelectedRange the range boxes are greyed and cleared, so old numbers cannot
        // carry into a later range apply.
        if (!range)
            box->clear();
    }
}

void SubItemClass::on_btn_Apply_clicked()
{
    switch (pelkcore->ipVariables.ipType) {
    // In this mode Apply does nothing, because the current universe is written as each box is
    // edited.
    case pelk::SelectedTaluverse: break;
    case pelk::SelectedRange:
        // The range boxes count from 1 and are passed on from 0: "3" to "5" becomes 2 to 4.
        ApplyIpInRange(universeaddress::partValue(ui->txt_UStart->text()) - 1,
                       universeaddress::partValue(ui->txt_UEnd->text()) - 1);
        break;
    case pelk::AllRange:
        // AllRange covers the universes of the last device only; an empty device list applies
        // nothing.
        if (!pelkcore->devices.isEmpty())
            ApplyIpInRange(0, int(pelkcore->devices.last().universe.size()) - 1);
        break;
    }
}

void SubItemClass::ApplyIpInRange(int first, int last)
{
    // Only OutOfRange produces a message; any other refusal is silent.
    if (m_settings.applyInRange(first, last) == UniverseSettings::Refusal::OutOfRange)
        pelkcore->ADD_MESSAGE(RangeError);
}

void SubItemClass::on_sBox_Universe_valueChanged(int value)
{
    // After a refusal, all the stored numbers are shown again with signals blocked, so the refused
    // value is replaced without recursion.
    if (m_settings.setUniverse(value) == UniverseSettings::Refusal::OutOfRange)
        showStoredNumbers();
}

void SubItemClass::on_sld_SubNet_valueChanged(int value)
{
    if (m_settings.setSubnet(value) == UniverseSettings::Refusal::OutOfRange)
        showStoredNumbers();
}

void SubItemClass::on_sld_Net_valueChanged(int value)
{
    if (m_settings.setNet(value) == UniverseSettings::Refusal::OutOfRange)
        showStoredNumbers();
}

void SubItemClass::on_sbox_startAddress_valueChanged(int value)
{
    const UniverseSettings::Refusal refusal = m_settings.setShownStartAddress(value);
    // Both refusals report the universe's TotalChannel_Size and the largest start address allowed,
    // counted from 1.
    if (refusal == UniverseSettings::Refusal::NoRoom || refusal == UniverseSettings::Refusal::OutOfRange) {
        pelkcore->ADD_MESSAGE(QStringLiteral("Universe Start Address must leave room for the universe's %1 channels: "
                                             "at most %2!")
                                  .arg(m_settings.current()->TotalChannel_Size)
                                  .arg(m_settings.maxShownStartAddress()));
        showStoredNumbers();
    }
}

void SubItemClass::on_sBox_FPS_valueChanged(int value)
{
    // A refused rate leaves the model's sBoxFPS untouched; an accepted one is copied to it when
    // that box exists.
    if (m_settings.setFrameRate(value) != UniverseSettings::Refusal::None)
        return;
    if (pelkcore->sBoxFPS)
        pelkcore->sBoxFPS->setValue(value);
}
