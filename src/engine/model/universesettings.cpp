/*
 * Parses and displays the dotted four-part output address of a universe, and edits the universe
 * that PelkCore's curr_DeviceIndex and curr_UniverseIndex select. Each setter validates first. On
 * failure it returns a Refusal and changes nothing; on success it writes into PelkCore's devices
 * and then calls publishPatch(). When the first device is neither ArtNet nor TIVAN, the address
 * and the entry index go to every universe of the current device, up to its deviceSize.
 */
#include "engine/model/universesettings.h"

#include "engine/model/pelkcore.h"

#include <QRegularExpression>

namespace universeaddress {

QString addressText(const std::array<int, 4>& ip)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
}

QStringList splitAddress(const QString& text)
{
    QString compact = text;
    // Spaces are dropped and empty parts kept, so "10. 0..1" gives the four parts "10", "0", ""
    // and "1".
    compact.remove(QLatin1Char(' '));
    return compact.split(QLatin1Char('.'), Qt::KeepEmptyParts);
}

int partValue(const QString& part)
{
    bool ok = false;
    const int v = part.toInt(&ok);
    // Text that is not an integer counts as 0, so an empty part passes the range check and parses
    // as 0.
    return ok ? v : 0;
}

bool partsInRange(const QStringList& parts)
{
    for (const QString& p : parts) {
        const int v = partValue(p);
        if (v < 0 || v > 255)
            return false;
    }
    return true;
}

std::optional<std::array<int, 4>> parseAddress(const QStringList& parts)
{
    if (parts.size() != 4 || !partsInRange(parts))
        return std::nullopt;
    return std::array<int, 4>{partValue(parts[0]), partValue(parts[1]), partValue(parts[2]), partValue(parts[3])};
}

bool isNodeAddress(const QString& text)
{
    // The pattern rejects the spaces, signs and empty parts that splitAddress() and partValue()
    // accept; the parse then rejects parts above 255, such as 300.
    static const QRegularExpression quad(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return quad.match(text).hasMatch() && parseAddress(text.split(QLatin1Char('.'))).has_value();
}

EntryLook lookOfEntry(int index, const QString& entryText, const QString& universeAddress)
{
    switch (index) {
    // NoOutput and Separator show the all -1 address, which setAddress() accepts as the unset
    // value.
    case NoOutput: return {false, QStringLiteral("-1.-1.-1.-1")};
    case BroadCast: return {false, QStringLiteral("255.255.255.255")};
    // Only the manual entry enables the text field, which then shows the universe's own address.
    case ManualAddress: return {true, universeAddress};
    case Separator: return {false, QStringLiteral("-1.-1.-1.-1")};
    default: return {false, entryText};
    }
}

ShownEntry entryToShow(const QStringList& entries, const QString& address, bool manualEnabled, int currentIndex)
{
    auto compact = [](QString s) { return s.remove(QLatin1Char(' ')); };
    QString manualText = address;
    ShownEntry shown{currentIndex, false};
    for (int i = 0; i < entries.size(); ++i) {
        QString candidate;
        if (i == NoOutput)
            candidate = QStringLiteral("-1.-1.-1.-1");
        else if (i == BroadCast)
            candidate = QStringLiteral("255.255.255.255");
        else if (i == ManualAddress && manualEnabled)
            candidate = manualText;
        else
            candidate = entries[i];
        // Entries are compared with spaces ignored; the last matching entry wins.
        if (compact(candidate) != compact(manualText))
            continue;
        // When the chosen index changes, the text compared from then on becomes that entry's shown
        // text, so later entries must match it.
        if (shown.index != i) {
            const EntryLook look = lookOfEntry(i, entries[i], address);
            manualEnabled = look.manualEnabled;
            manualText = look.manualText;
        }
        shown = {i, true};
    }
    // With no match, NoOutput is shown and matched stays false.
    if (!shown.matched)
        shown.index = NoOutput;
    return shown;
}

} // namespace universeaddress

UniverseSettings::UniverseSettings(PelkCore& pelkcore) : m_pelkcore(pelkcore) {}

pelk::Universe* UniverseSettings::current() const
{
    const int d = m_pelkcore.curr_DeviceIndex;
    const int u = m_pelkcore.curr_UniverseIndex;
    // A null result means no universe is selected, and every setter that needs one refuses with
    // NoUniverse.
    if (d < 0 || d >= m_pelkcore.devices.size() || u < 0 || u >= m_pelkcore.devices[d].universe.size())
        return nullptr;
    return &m_pelkcore.devices[d].universe[u];
}

bool UniverseSettings::deviceWideAddress() const
{
    if (m_pelkcore.devices.isEmpty())
        return false;
    // Only the first device's type decides, even when another device is current.
    const pelk::DeviceType family = m_pelkcore.devices.first().deviceType;
    return family != pelk::ArtNet && family != pelk::TIVAN;
}

QVector<int> UniverseSettings::addressTargets() const
{
    if (!current())
        return {};
    if (!deviceWideAddress())
        return {m_pelkcore.curr_UniverseIndex};
    const pelk::Device& device = m_pelkcore.devices[m_pelkcore.curr_DeviceIndex];
    QVector<int> targets;
    // Capped by both deviceSize and the real universe count, so every target index exists.
    const int n = qMin(device.deviceSize, int(device.universe.size()));
    for (int i = 0; i < n; ++i)
        targets.append(i);
    return targets;
}

UniverseSettings::Refusal UniverseSettings::setName(const QString& name)
{
    pelk::Universe* u = current();
    if (!u)
        return Refusal::NoUniverse;
    u->subItemVariables.UniverseName = name;
    m_pelkcore.publishPatch();
    return Refusal::None;
}

namespace {

UniverseSettings::Refusal setNumber(PelkCore& pelkcore, pelk::Universe* u, int value, int max,
                                   quint8 pelk::SubItemVariables::*field)
{
    if (!u)
        return UniverseSettings::Refusal::NoUniverse;
    if (value < 0 || value > max)
        return UniverseSettings::Refusal::OutOfRange;
    // The member pointer lets one range check and one publish serve Universe, Subnet and Net
    // alike.
    u->subItemVariables.*field = quint8(value);
    pelkcore.publishPatch();
    return UniverseSettings::Refusal::None;
}

} // namespace

UniverseSettings::Refusal UniverseSettings::setUniverse(int value)
{
    return setNumber(m_pelkcore, current(), value, MaxUniverse, &pelk::SubItemVariables::Universe);
}

UniverseSettings::Refusal UniverseSettings::setSubnet(int value)
{
    return setNumber(m_pelkcore, current(), value, MaxSubnet, &pelk::SubItemVariables::Subnet);
}

UniverseSettings::Refusal UniverseSettings::setNet(int value)
{
    return setNumber(m_pelkcore, current(), value, MaxNet, &pelk::SubItemVariables::Net);
}

int UniverseSettings::maxShownStartAddress() const
{
    const pelk::Universe* u = current();
    const qint64 used = u ? u->TotalChannel_Size : 0;
    // The shown start is 1-based and never below 1: with MaxChannelSize 512 and 170 channels used,
    // the highest start is 343.
    return int(qMax<qint64>(1, qint64(m_pelkcore.MaxChannelSize.load()) - used + 1));
}

UniverseSettings::Refusal UniverseSettings::setShownStartAddress(int shown)
{
    pelk::Universe* u = current();
    if (!u)
        return Refusal::NoUniverse;
    // OutOfRange is checked before NoRoom, so a value beyond the channel size reports OutOfRange
    // even when the universe is full.
    if (shown < 1 || shown > m_pelkcore.MaxChannelSize.load())
        return Refusal::OutOfRange;
    if (shown > maxShownStartAddress())
        return Refusal::NoRoom;
    // Stored 0-based.
    u->subItemVariables.startAddress = shown - 1;
    m_pelkcore.publishPatch();
    return Refusal::None;
}

UniverseSettings::Refusal UniverseSettings::setFrameRate(int fps)
{
    if (fps < MinFps || fps > MaxFps)
        return Refusal::OutOfRange;
    // Every universe of every device and PelkCore's FPS all take the rate, and no selected
    // universe is needed.
    for (pelk::Device& d : m_pelkcore.devices)
        for (pelk::Universe& u : d.universe)
            u.subItemVariables.FPS = fps;
    m_pelkcore.FPS = fps;
    m_pelkcore.publishPatch();
    return Refusal::None;
}

UniverseSettings::Refusal UniverseSettings::setEntryIndex(int index)
{
    const QVector<int> targets = addressTargets();
    if (targets.isEmpty())
        return Refusal::NoUniverse;
    for (int i : targets)
        m_pelkcore.devices[m_pelkcore.curr_DeviceIndex].universe[i].subItemVariables.cboxIndex = index;
    m_pelkcore.publishPatch();
    return Refusal::None;
}

UniverseSettings::Refusal UniverseSettings::setAddress(const QStringList& parts, int entryIndex)
{
    if (parts.size() != 4)
        return Refusal::OutOfRange;
    std::array<int, 4> ip{};
    for (int k = 0; k < 4; ++k)
        ip[k] = universeaddress::partValue(parts[k]);
    return setAddress(ip, entryIndex);
}

UniverseSettings::Refusal UniverseSettings::setAddress(const std::array<int, 4>& ip, int entryIndex)
{
    // The all -1 address means unset and skips the 0 to 255 check; any other address with a part
    // out of range is refused before anything changes.
    const bool unset = ip == std::array<int, 4>{-1, -1, -1, -1};
    if (!unset)
        for (int v : ip)
            if (v < 0 || v > 255)
                return Refusal::OutOfRange;
    const QVector<int> targets = addressTargets();
    if (targets.isEmpty())
        return Refusal::NoUniverse;
    for (int i : targets) {
        pelk::Universe& u = m_pelkcore.devices[m_pelkcore.curr_DeviceIndex].universe[i];
        u.subItemVariables.cboxIndex = entryIndex;
        u.ipCode = ip;
    }
    m_pelkcore.publishPatch();
    return Refusal::None;
}

UniverseSettings::Refusal UniverseSettings::applyInRange(int first, int last)
{
    const pelk::Universe* source = current();
    if (!source)
        return Refusal::NoUniverse;
    // Since current() succeeded, devices is not empty. The range refers to the first device's
    // universes and is written there, while the values come from the current device's selected
    // universe.
    const int count = int(m_pelkcore.devices.first().universe.size());
    if (first < 0 || last < 0 || first > last || last >= count)
        return Refusal::OutOfRange;
    const std::array<int, 4> ip = source->ipCode;
    const int entry = source->subItemVariables.cboxIndex;
    // The source's values were copied before the loop, so a range that contains the source itself
    // still gets the original values.
    for (int i = first; i <= last; ++i) {
        pelk::Universe& u = m_pelkcore.devices.first().universe[i];
        u.ipCode = ip;
        u.subItemVariables.cboxIndex = entry;
    }
    m_pelkcore.publishPatch();
    return Refusal::None;
}
