/*
 * Saves and loads a patch: a JSON document of devices (their universes, fixtures and LED cells)
 * and background pictures, with a key and three encrypted layers in KeyFolder and one PNG per
 * picture in ImageFolder beside it. A save first runs refusalOnOpen, which holds the content to
 * the checks load makes. saveInto then stages every new file through OwnFolder descriptors, moves
 * the old files aside, moves the new ones in, and rolls back if any rename fails. load reads the
 * key, the JSON (validated by fromJson through Reader, which throws its message), the layers, then
 * the pictures, checking their stated sizes before decoding any pixel. carryLeft hard-links or
 * copies a kept patch from one folder tree into another, within the budget maxFolderBytes gives.
 */
#include "engine/files/patchfile.h"

#include "engine/files/backgroundpictures.h"
#include "engine/model/canvaslayers.h"
#include "engine/files/layercipher.h"
#include "engine/files/ownfolder.h"
#include "engine/model/universesettings.h"
#include "engine/files/jsoncheck.h"
#include "engine/files/safefile.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace patchfile {

// The names of a patch folder's parts: KeyFolder and ImageFolder sit beside the JSON file, and the
// key and the three layer files live in KeyFolder. Save, load and carryLeft all use these names,
// so changing one orphans patches already on disk.
const char* const KeyFolder = "KPatch";
const char* const ImageFolder = "KImages";
const char* const KeyFile = "ein.k";
const char* const BaseLayerFile = "eib.dat";
const char* const LineLayerFile = "eil.dat";
const char* const BackgroundLayerFile = "eibg.dat";

// The largest layer load decodes. refusalOnOpen holds a save to the same bound, and maxFolderBytes
// sizes its layer estimate from it.
const cv::Size MaxLayerSize(canvaslayers::MaxBaseWidth, canvaslayers::MaxBaseHeight);

// Picture n is stored as "backup-n" (n = 12 gives "backup-12"). The pattern ^backup-\d+$ used when
// saving and carrying matches exactly these names, and load reads backup-0 up to backup-(count-1).
QString imageFileName(int n)
{
    return QStringLiteral("backup-%1").arg(n);
}

namespace {
// Example: 3145728 gives "3145728 bytes (3.0 MB)", with one decimal of mebibytes.
QString sizeText(qint64 bytes)
{
    return QStringLiteral("%1 bytes (%2 MB)").arg(bytes).arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}
} // namespace

// load uses this twice: before reading, with the size the file system reports, and again when the
// bytes read exceed MaxFileSize because the file grew in between.
QString tooLargeMessage(const QString& path, qint64 size)
{
    return QStringLiteral("The patch file %1 is too large to open: it is %2, and a patch file can be at most %3. It "
                          "was not read.")
        .arg(path, sizeText(size),
             QStringLiteral("%1 bytes (%2 MB)").arg(MaxFileSize).arg(MaxFileSize / (1024 * 1024)));
}

// An upper bound on the bytes a patch folder can hold: the JSON file, the key, three layers and
// the pictures. carryLeft uses it as the budget for bytes it must copy where it cannot hard-link.
qint64 maxFolderBytes()
{
    // A PNG of 8-bit pixels holds its raw rows (each with a filter byte) plus the
    // deflate and chunk framing, far less than 1/64 of them; the layers are
    // three-channel, the pictures at most four; the file name caps the pictures at
    // 100,000, each with its own headers.
    const auto png = [](qint64 width, qint64 height, int channels) {
        // Each row holds a filter byte plus width × channels bytes. Example: width 100, height 10,
        // 3 channels gives raw = 10 × 301 = 3010, and the bound is 3010 + 47 + 4096 = 7153.
        const qint64 raw = height * (width * channels + 1);
        return raw + raw / 64 + 4096;
    };
    // Each stored layer is bounded by the PNG of the largest layer plus one cipher block.
    const qint64 layer = png(MaxLayerSize.width, MaxLayerSize.height, 3) + layercipher::BlockSize;
    // All the pictures together are bounded as one PNG of the whole pixel budget, MaxPictureSide
    // wide and budget / MaxPictureSide tall. On top of that come 4096 bytes for each of the
    // 100,000 names imgIndex's range 0..99999 allows.
    const qint64 pictures =
        png(bgpictures::MaxPictureSide, bgpictures::PicturePixelBudget / bgpictures::MaxPictureSide, 4) +
        qint64(100000) * 4096;
    // Three layers (base, line, background) and one key.
    return MaxFileSize + layercipher::KeySize + 3 * layer + pictures;
}

namespace {

// Every key of the document, spelled once.
namespace key {
// The strings are the member names as stored in the file, some in mixed case (PanelX is "ILx",
// PanelH is "Ilh"). Changing one makes existing patch files unreadable.
const QLatin1String BgImages("bgImages");
const QLatin1String Devices("devices");
const QLatin1String EroiH("EroiH");
const QLatin1String EroiW("EroiW");
const QLatin1String EroiX("EroiX");
const QLatin1String EroiY("EroiY");
const QLatin1String PanelX("ILx");
const QLatin1String PanelH("Ilh");
const QLatin1String PanelW("Ilw");
const QLatin1String PanelY("Ily");
const QLatin1String PitX("PitX");
const QLatin1String PitY("PitY");
const QLatin1String Brightness("brightness");
const QLatin1String DefHeight("defHeight");
const QLatin1String DefWidth("defWidth");
const QLatin1String ImgIndex("imgIndex");
const QLatin1String Locked("locked");
const QLatin1String DeviceNo("DeviceNo");
const QLatin1String DeviceSize("deviceSize");
const QLatin1String DeviceType("deviceType");
const QLatin1String Universe("universe");
const QLatin1String TotalChannelSize("TotalChannel_Size");
const QLatin1String Fixtures("fixtures");
const QLatin1String IpCode("ipCode");
const QLatin1String SubItemVariables("subItemVariables");
const QLatin1String Fps("FPS");
const QLatin1String Net("Net");
const QLatin1String StartAddress("StartAddress");
const QLatin1String Subnet("Subnet");
const QLatin1String UniverseNumber("Universe");
const QLatin1String UniverseName("UniverseName");
const QLatin1String CboxIndex("cboxIndex");
const QLatin1String LedPosInU("LedPosInU");
const QLatin1String X("x");
const QLatin1String Y("y");
const QLatin1String ChSize("ch_Size");
const QLatin1String RgbColorSpace("rgb_ColorSpace");
} // namespace key

// The upper bound for members that have no narrower range, such as DeviceNo and TotalChannel_Size.
constexpr int IntMax = std::numeric_limits<int>::max();

// Reads one integer member; a missing one reads as 0. Throws the error text.
struct Reader {
    QString where;

    [[noreturn]] void fail(const QString& what) const { throw where + QStringLiteral(": ") + what; }

    // The value when it has `type`; a missing one when `required` is false.
    QJsonValue typed(const QJsonValue& v, const QString& name, QJsonValue::Type type, bool required) const
    {
        // jsoncheck::checked reports a refusal in `wrong`, and that text is thrown as it is,
        // behind `where`.
        QString wrong;
        const QJsonValue checked = jsoncheck::checked(v, name, type, &wrong);
        if (!wrong.isEmpty())
            fail(wrong);
        // A required member that reads as undefined is refused with the wrong-type message. An
        // optional one returns undefined to the caller.
        if (required && checked.isUndefined())
            fail(jsoncheck::wrongType(name, type));
        return checked;
    }

    int number(const QJsonValue& v, const QString& name, int lo, int hi) const
    {
        const double d = typed(v, name, QJsonValue::Double, false).toDouble();
        // Fractions are refused (2.5 fails, 3.0 passes as 3). The range is checked before the
        // cast, so int(d) never sees a value outside int.
        if (d != std::floor(d) || d < lo || d > hi)
            fail(QStringLiteral("\"%1\" is not a whole number from %2 to %3").arg(name).arg(lo).arg(hi));
        return int(d);
    }
    int number(const QJsonObject& o, QLatin1String k, int lo, int hi) const { return number(o.value(k), k, lo, hi); }

    // exactSize -1 accepts any length. The colours pass 6 and ipCode passes 4, and any other count
    // is refused.
    QJsonArray array(const QJsonObject& o, QLatin1String k, int exactSize = -1) const
    {
        const QJsonArray a = typed(o.value(k), k, QJsonValue::Array, true).toArray();
        if (exactSize >= 0 && a.size() != exactSize)
            fail(QStringLiteral("\"%1\" does not hold %2 entries").arg(QString(k)).arg(exactSize));
        return a;
    }

    // Objects are always required: a missing one fails rather than reading as empty.
    QJsonObject object(const QJsonValue& v, const QString& name) const
    {
        return typed(v, name, QJsonValue::Object, true).toObject();
    }
};

// The picture's position n is written as imgIndex. readBackground's caller requires it to equal
// the entry's position, which ties entry n to the file backup-n.
QJsonObject backgroundObject(const Background& b, int n)
{
    QJsonObject o;
    o.insert(key::EroiH, b.embeddedRoi.height);
    o.insert(key::EroiW, b.embeddedRoi.width);
    o.insert(key::EroiX, b.embeddedRoi.x);
    o.insert(key::EroiY, b.embeddedRoi.y);
    o.insert(key::PanelX, b.panel.x());
    o.insert(key::PanelH, b.panel.height());
    o.insert(key::PanelW, b.panel.width());
    o.insert(key::PanelY, b.panel.y());
    o.insert(key::PitX, b.posInTableX);
    o.insert(key::PitY, b.posInTableY);
    o.insert(key::Brightness, b.brightness);
    o.insert(key::DefHeight, b.defHeight);
    o.insert(key::DefWidth, b.defWidth);
    o.insert(key::ImgIndex, n);
    o.insert(key::Locked, b.locked);
    return o;
}

// Reads one picture entry and reports its stored index through imgIndex for the caller to check.
// embeddedRoi is clipped to the layer: with a 100×50 layer, (90, 40, 20, 20) becomes (90, 40, 10,
// 10), and a rectangle wholly outside becomes empty.
Background readBackground(const Reader& r, const QJsonObject& o, const cv::Size& layer, int& imgIndex)
{
    Background b;
    const int x = r.number(o, key::EroiX, -MaxCoordinate, MaxCoordinate);
    const int y = r.number(o, key::EroiY, -MaxCoordinate, MaxCoordinate);
    const int w = r.number(o, key::EroiW, 0, MaxCoordinate);
    const int h = r.number(o, key::EroiH, 0, MaxCoordinate);
    // Unlocking clears this rectangle of the layer: it must lie on the layer.
    b.embeddedRoi = cv::Rect(x, y, w, h) & cv::Rect(0, 0, layer.width, layer.height);
    b.panel = QRect(r.number(o, key::PanelX, -MaxCoordinate, MaxCoordinate), r.number(o, key::PanelY, -MaxCoordinate, MaxCoordinate),
                    r.number(o, key::PanelW, 0, MaxCoordinate), r.number(o, key::PanelH, 0, MaxCoordinate));
    b.posInTableX = r.number(o, key::PitX, -MaxCoordinate, MaxCoordinate);
    b.posInTableY = r.number(o, key::PitY, -MaxCoordinate, MaxCoordinate);
    b.brightness = r.number(o, key::Brightness, -255, 255);
    // The size the picture is shown at on the grid: never beyond the largest picture.
    b.defWidth = r.number(o, key::DefWidth, 0, bgpictures::MaxPictureSide);
    b.defHeight = r.number(o, key::DefHeight, 0, bgpictures::MaxPictureSide);
    // The same 0..99999 range that gives maxFolderBytes its 100,000 picture names.
    imgIndex = r.number(o, key::ImgIndex, 0, 99999);
    // Files written before the key held every picture as locked; nothing can be baked
    // into an empty rectangle.
    const QJsonValue locked = r.typed(o.value(key::Locked), key::Locked, QJsonValue::Bool, false);
    // Example: a missing key on a non-empty rectangle reads as locked, while locked = true on a
    // rectangle clipped to nothing reads as unlocked.
    b.locked = (locked.isUndefined() || locked.toBool()) && !b.embeddedRoi.empty();
    return b;
}

// Writes the nesting device → universes → fixtures → cells. Colours and the enum fields are stored
// as ints, the form readUniverse reads back with its ranges.
QJsonObject deviceObject(const pelk::Device& device)
{
    QJsonArray universes;
    for (const pelk::Universe& u : device.universe) {
        QJsonArray fixtures;
        for (const pelk::Fixture& f : u.fixtures) {
            QJsonArray cells;
            for (const QPoint& p : f.LedPosInU)
                cells.append(QJsonObject{{key::X, p.x()}, {key::Y, p.y()}});
            QJsonArray colours;
            for (pelk::RGBColorSpace c : f.rgb_ColorSpace)
                colours.append(int(c));
            QJsonObject fo;
            fo.insert(key::LedPosInU, cells);
            fo.insert(key::ChSize, f.ch_Size);
            fo.insert(key::RgbColorSpace, colours);
            fixtures.append(fo);
        }
        const pelk::SubItemVariables& s = u.subItemVariables;
        QJsonObject so;
        so.insert(key::Fps, s.FPS);
        so.insert(key::Net, int(s.Net));
        so.insert(key::StartAddress, s.startAddress);
        so.insert(key::Subnet, int(s.Subnet));
        so.insert(key::UniverseNumber, int(s.Universe));
        so.insert(key::UniverseName, s.UniverseName);
        so.insert(key::CboxIndex, s.cboxIndex);
        QJsonArray ip;
        for (int v : u.ipCode)
            ip.append(v);
        QJsonObject uo;
        // Stored for readers of the file, but readUniverse only range-checks it and recomputes the
        // count from the fixtures.
        uo.insert(key::TotalChannelSize, double(u.TotalChannel_Size));
        uo.insert(key::Fixtures, fixtures);
        uo.insert(key::IpCode, ip);
        uo.insert(key::SubItemVariables, so);
        universes.append(uo);
    }
    QJsonObject o;
    o.insert(key::DeviceNo, device.DeviceNo);
    o.insert(key::DeviceSize, device.deviceSize);
    o.insert(key::DeviceType, int(device.deviceType));
    o.insert(key::Universe, universes);
    return o;
}

// Reads one universe whose channels must fit `limit`, the device family's maximum. Cell
// coordinates are bounded by the layer in grid units of pointSpacing pixels. Example: limit 512,
// start address 500, 20 channels gives 520 > 512, refused as "start address 501", which is
// one-based.
pelk::Universe readUniverse(const Reader& r, const QJsonObject& uo, int limit, const cv::Size& layer, int pointSpacing)
{
    pelk::Universe u;
    // The value must still be a whole number in range, but the stored count is thrown away so it
    // can never disagree with the fixtures.
    r.number(uo, key::TotalChannelSize, 0, IntMax); // recomputed below
    const QJsonObject so = r.object(uo.value(key::SubItemVariables), key::SubItemVariables);
    pelk::SubItemVariables& s = u.subItemVariables;
    s.UniverseName = r.typed(so.value(key::UniverseName), key::UniverseName, QJsonValue::String, false).toString();
    // The ranges of the universe settings panel.
    s.Universe = quint8(r.number(so, key::UniverseNumber, 0, UniverseSettings::MaxUniverse));
    s.Subnet = quint8(r.number(so, key::Subnet, 0, UniverseSettings::MaxSubnet));
    s.Net = quint8(r.number(so, key::Net, 0, UniverseSettings::MaxNet));
    s.cboxIndex = r.number(so, key::CboxIndex, 0, 9999);
    s.FPS = r.number(so, key::Fps, UniverseSettings::MinFps, UniverseSettings::MaxFps);
    // A zero-based start address, at most limit - 1.
    s.startAddress = r.number(so, key::StartAddress, 0, limit - 1);

    // The last grid cell that still lies on the layer. Example: width 1920 and spacing 10 give
    // 1919 / 10 = 191, so x may run from 0 to 191.
    const int maxX = (layer.width - 1) / pointSpacing;
    const int maxY = (layer.height - 1) / pointSpacing;
    qint64 total = 0;
    for (const QJsonValue& fv : r.array(uo, key::Fixtures)) {
        const QJsonObject fo = r.object(fv, key::Fixtures);
        pelk::Fixture f;
        // A fixture has 1 to 6 channels per cell, so a missing ch_Size (read as 0) is refused.
        f.ch_Size = r.number(fo, key::ChSize, 1, 6);
        for (const QJsonValue& cv : r.array(fo, key::LedPosInU)) {
            const QJsonObject co = r.object(cv, key::LedPosInU);
            // qMax keeps the upper bound from falling below the lower bound of 0.
            f.LedPosInU.append(QPoint(r.number(co, key::X, 0, qMax(0, maxX)), r.number(co, key::Y, 0, qMax(0, maxY))));
        }
        // Exactly six colour entries, each 0..6, cast to RGBColorSpace in order.
        const QJsonArray colours = r.array(fo, key::RgbColorSpace, 6);
        for (int i = 0; i < 6; ++i)
            f.rgb_ColorSpace[size_t(i)] = pelk::RGBColorSpace(r.number(colours.at(i), key::RgbColorSpace, 0, 6));
        // Channels add up as ch_Size × cells, in qint64 so that large counts cannot overflow int.
        // Example: 3 channels × 100 cells = 300.
        total += qint64(f.ch_Size) * f.LedPosInU.size();
        u.fixtures.append(f);
    }
    // The total alone is checked first, so a universe that could never fit gets that message
    // rather than one about its start address.
    if (total > limit)
        r.fail(QStringLiteral("%1 channels exceed the universe's %2").arg(total).arg(limit));
    if (s.startAddress + total > limit)
        r.fail(QStringLiteral("the start address %1 leaves no room for the universe's %2 channels")
                   .arg(s.startAddress + 1)
                   .arg(total));
    u.TotalChannel_Size = total;
    // Exactly four ipCode entries, each from -1 to 255.
    const QJsonArray ip = r.array(uo, key::IpCode, 4);
    for (int i = 0; i < 4; ++i)
        u.ipCode[size_t(i)] = r.number(ip.at(i), key::IpCode, -1, 255);
    return u;
}

} // namespace

// Backgrounds are numbered by their position, which fromJson checks again on the way back in.
QByteArray toJson(const Content& content)
{
    QJsonArray backgrounds;
    for (int n = 0; n < content.backgrounds.size(); ++n)
        backgrounds.append(backgroundObject(content.backgrounds[n], n));
    QJsonArray devices;
    for (const pelk::Device& d : content.devices)
        devices.append(deviceObject(d));
    QJsonObject top;
    top.insert(key::BgImages, backgrounds);
    top.insert(key::Devices, devices);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

// devices and backgrounds are assigned only after every member has passed; on any refusal both are
// left as they were and *error, when given, gets the message.
bool fromJson(const QByteArray& json, const cv::Size& layerSize, QVector<pelk::Device>& devices,
              QVector<Background>& backgrounds, QString* error)
{
    QJsonObject top;
    QString refusal;
    if (!jsoncheck::parseObject(json, -1, top, &refusal)) {
        qDebug() << "JSON parsing error:" << refusal;
        if (error)
            *error = refusal;
        return false;
    }
    // The pixel spacing of the LED grid, from which readUniverse bounds each cell's coordinates.
    const int pointSpacing = 10;
    try {
        Reader r{QStringLiteral("patch")};
        // A patch with no devices key, or an empty devices array, is refused.
        const QJsonArray deviceArray = r.array(top, key::Devices);
        if (deviceArray.isEmpty())
            r.fail(QStringLiteral("the patch has no device"));
        QVector<pelk::Device> readDevices;
        int limit = 512;
        for (int d = 0; d < deviceArray.size(); ++d) {
            Reader dr{QStringLiteral("device %1").arg(d + 1)};
            const QJsonObject o = dr.object(deviceArray.at(d), key::Devices);
            pelk::Device device;
            // deviceType 0..5 is cast to pelk::DeviceType before familyInfo looks it up.
            device.deviceType = pelk::DeviceType(dr.number(o, key::DeviceType, 0, 5));
            device.deviceSize = dr.number(o, key::DeviceSize, 0, 9999);
            device.DeviceNo = dr.number(o, key::DeviceNo, 0, IntMax);
            // The first device fixes the family, and so the channel limit for every universe of
            // every device. A later device of another family is refused.
            if (d == 0)
                limit = pelk::familyInfo(device.deviceType).maxChannelSize;
            else if (device.deviceType != readDevices.first().deviceType)
                dr.fail(QStringLiteral("the device is of another family than the first"));
            const QJsonArray universes = dr.array(o, key::Universe);
            if (universes.isEmpty())
                dr.fail(QStringLiteral("the device has no universe"));
            for (int u = 0; u < universes.size(); ++u) {
                // Positions in the messages are one-based, so the first universe of the second
                // device is "device 2, universe 1".
                Reader ur{QStringLiteral("device %1, universe %2").arg(d + 1).arg(u + 1)};
                device.universe.append(
                    readUniverse(ur, ur.object(universes.at(u), key::Universe), limit, layerSize, pointSpacing));
            }
            readDevices.append(device);
        }
        QVector<Background> readBackgrounds;
        // bgImages is required as an array: an empty one passes, a missing one is refused.
        const QJsonArray bgArray = r.array(top, key::BgImages);
        for (int n = 0; n < bgArray.size(); ++n) {
            Reader br{QStringLiteral("background %1").arg(n + 1)};
            int imgIndex = 0;
            Background b = readBackground(br, br.object(bgArray.at(n), key::BgImages), layerSize, imgIndex);
            // Entry n must carry imgIndex n, because load pairs entry n with the file backup-n.
            if (imgIndex != n)
                br.fail(QStringLiteral("\"imgIndex\" is %1, not %2").arg(imgIndex).arg(n));
            readBackgrounds.append(b);
        }
        devices = readDevices;
        backgrounds = readBackgrounds;
        return true;
    } catch (const QString& what) {
        qDebug() << "Patch file refused:" << what;
        if (error)
            *error = what;
        return false;
    }
}

namespace {

// Only regular files are read: a named pipe in a patch folder would block the open.
// At most maxBytes + 1 bytes are read, enough to see that a file is too long.
QByteArray readWhole(const QString& path, bool* opened, QString* why = nullptr,
                     qint64 maxBytes = std::numeric_limits<int>::max() - 1)
{
    QByteArray bytes;
    *opened = safefile::readLimited(path, maxBytes, &bytes, why);
    return bytes;
}

// The refusal of a patch folder part that is a link: nothing is read or written
// through it, and it stays as it is.
QString linkedPart(const QString& path)
{
    return QStringLiteral("The patch folder cannot be used: %1 is a link. A patch folder's parts must be files and "
                          "folders of its own; the link is left as it is.")
        .arg(path);
}

// A folder of the save inside the patch folder, made and opened by the save itself
// and removed at the end, as long as it is still the one made.
class SaveFolder {
public:
    SaveFolder(const OwnFolder& root, const QString& prefix, QString* error) : m_root(root)
    {
        for (int attempt = 0; attempt < 8 && !m_folder.isValid(); ++attempt) {
            // A random number reduced by the constant and written in base 36, after the prefix,
            // gives names that differ between saves.
            m_name = prefix + QString::number(QRandomGenerator::global()->generate() % 2176782336u, 36);
            if (!root.has(m_name))
                m_folder = root.makeOwnFolder(m_name, error);
        }
    }
    ~SaveFolder()
    {
        // On destruction, which includes every early return of saveInto, the folder is removed
        // with everything in it. isAt first checks that the same folder is still at m_name, so
        // whatever replaced it is left alone.
        if (m_folder.isAt(m_root, m_name))
            m_root.removeTree(m_name, nullptr);
    }
    const OwnFolder& folder() const { return m_folder; }

private:
    const OwnFolder& m_root;
    QString m_name;
    OwnFolder m_folder;
};

// A PNG file from its signature to its closing IEND chunk, nothing cut off or added.
bool isWholePng(const QByteArray& bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return bytes.size() > signature.size() + end.size() && bytes.startsWith(signature) && bytes.endsWith(end);
}

// Every failure of a save is logged here and returned as a refusal carrying the message.
Outcome failed(const QString& message)
{
    qDebug() << "Patch save failed:" << message;
    return Outcome{false, message};
}

} // namespace

namespace {

// Why load() would refuse what content holds; empty when it would take it.
QString refusalOnOpen(const Content& content)
{
    const cv::Size size = content.base.size();
    if (size.width > MaxLayerSize.width || size.height > MaxLayerSize.height)
        return QStringLiteral("The patch is too large to save: its canvas is %1 x %2 pixels, and a patch can have at "
                              "most %3 x %4.")
            .arg(size.width)
            .arg(size.height)
            .arg(MaxLayerSize.width)
            .arg(MaxLayerSize.height);
    if (content.line.size() != size || content.background.size() != size)
        return QStringLiteral("The patch cannot be saved: its layers differ in size.");
    const QByteArray json = toJson(content);
    if (json.size() > MaxFileSize)
        return QStringLiteral("The patch is too large to save: its file would be %1, and a patch file can be at most "
                              "%2 MB.")
            .arg(sizeText(json.size()))
            .arg(MaxFileSize / (1024 * 1024));
    QVector<pelk::Device> devices;
    QVector<Background> backgrounds;
    QString why;
    if (!fromJson(json, size, devices, backgrounds, &why))
        return QStringLiteral("The patch cannot be saved: %1.").arg(why);
    return QString();
}

} // namespace

namespace {

// Writes the patch folder into root with every file made relative to a descriptor:
// the new files into a folder of the save, then swapped in.
Outcome saveInto(const OwnFolder& root, const QString& fileName, const Content& content, const QByteArray& key,
                 const OwnFolder* ownParts)
{
    const QString rootPath = root.path();
    // A link at either part name refuses the save before any folder is made, so nothing is made or
    // written through it.
    for (const char* part : {KeyFolder, ImageFolder})
        if (root.hasLink(QLatin1String(part)))
            return failed(linkedPart(root.filePath(QLatin1String(part))));
    if (!root.makeFolder(QLatin1String(ImageFolder), nullptr))
        return failed(QStringLiteral("Failed to create folder: ") + root.filePath(QLatin1String(ImageFolder)));
    if (!root.makeFolder(QLatin1String(KeyFolder), nullptr))
        return failed(QStringLiteral("Failed to create Patch folder: ") + root.filePath(QLatin1String(KeyFolder)));
    // The key must have exactly layercipher::KeySize bytes, the size load requires of the key
    // file.
    if (key.size() != layercipher::KeySize)
        return failed(QStringLiteral("The patch key could not be made."));
    // A write past the file-size limit fails instead of ending the program.
    safefile::ignoreFileSizeSignal();

    // Everything is written into a staging folder first.
    QString why;
    const SaveFolder staging(root, QStringLiteral(".kpatch-save-"), &why);
    const OwnFolder& stagingRoot = staging.folder();
    // Index 0 is the key part and index 1 the picture part, the same numbering place() and parts[]
    // use.
    OwnFolder staged[2];
    if (stagingRoot.isValid()) {
        staged[0] = stagingRoot.makeOwnFolder(QLatin1String(KeyFolder), &why);
        if (staged[0].isValid())
            staged[1] = stagingRoot.makeOwnFolder(QLatin1String(ImageFolder), &why);
    }
    if (!staged[0].isValid() || !staged[1].isValid())
        return failed(QStringLiteral("Failed to save the patch: cannot write into %1 (%2)").arg(rootPath, why));

    // Each path is relative to the patch folder: the JSON file's bare name, or KeyFolder/name, or
    // ImageFolder/backup-n. place() splits it into a folder and a name.
    QVector<QPair<QString, QByteArray>> files; // relative path, bytes
    files.append({fileName, toJson(content)});
    const QString kp = QLatin1String(KeyFolder) + QLatin1Char('/');
    files.append({kp + QLatin1String(KeyFile), key});
    const std::pair<const cv::Mat*, const char*> layers[] = {
        {&content.base, BaseLayerFile}, {&content.line, LineLayerFile}, {&content.background, BackgroundLayerFile}};
    // Every layer is encrypted before any old file is touched. A failure returns with the patch
    // folder unchanged, and the staging folder's destructor removes what was staged.
    for (const auto& [layer, name] : layers) {
        QByteArray stored;
        if (!layercipher::encodeLayer(*layer, key, stored, &why))
            return failed(QStringLiteral("Failed to save the patch layer %1: %2").arg(QLatin1String(name), why));
        files.append({kp + QLatin1String(name), stored});
    }
    for (int n = 0; n < content.backgrounds.size(); ++n) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A null picture, or one that cannot be encoded as PNG, stops the save. Load needs every
        // file backup-0..backup-(count-1).
        if (content.backgrounds[n].image.isNull() || !content.backgrounds[n].image.save(&buffer, "PNG"))
            return failed(QStringLiteral("Failed to save background image %1.").arg(n));
        files.append({QLatin1String(ImageFolder) + QLatin1Char('/') + imageFileName(n), png});
    }

    // Swap in: the old files (ours only) move aside, the new ones move in; any
    // failed rename puts everything back. Every move goes through the descriptors of
    // the folders, opened without following a link.
    const SaveFolder aside(root, QStringLiteral(".kpatch-old-"), &why);
    const OwnFolder& asideFolder = aside.folder();
    if (!asideFolder.isValid())
        return failed(QStringLiteral("Failed to save the patch: cannot write into %1 (%2)").arg(rootPath, why));
    // The caller's own part folders are written into as they are, whatever now has their names.
    const OwnFolder opened[] = {ownParts ? OwnFolder() : root.child(QLatin1String(KeyFolder)),
                                ownParts ? OwnFolder() : root.child(QLatin1String(ImageFolder))};
    const OwnFolder* parts[] = {ownParts ? &ownParts[0] : &opened[0], ownParts ? &ownParts[1] : &opened[1]};
    // An invalid part is reported as a link when root holds a link of its name; otherwise its own
    // error is given.
    for (const OwnFolder* f : parts)
        if (!f->isValid())
            return failed(root.hasLink(QFileInfo(f->path()).fileName()) ? linkedPart(f->path())
                                                                      : QStringLiteral("Failed to save the patch: ") + f->error());
    // A relative path of the folder as (its folder among these, its name).
    auto place = [&](const QString& rel, bool inStaging) -> std::pair<const OwnFolder*, QString> {
        const int slash = rel.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return {inStaging ? &stagingRoot : &root, rel};
        const int part = rel.left(slash) == QLatin1String(KeyFolder) ? 0 : 1;
        return {inStaging ? &staged[part] : parts[part], rel.mid(slash + 1)};
    };
    for (const auto& [rel, bytes] : files) {
        const auto [folder, name] = place(rel, true);
        if (!folder->writeFile(name, bytes, &why))
            return failed(QStringLiteral("Failed to save the patch: cannot write %1/%2 (%3)").arg(rootPath, rel, why));
    }
    // Only the program's own names move aside: the four key-part files that exist, the backup-N
    // entries that are not folders, and the JSON file. Example: if backup-0..4 are there and the
    // new patch has two pictures, all five move aside, only backup-0..1 move in, and backup-2..4
    // go when the aside folder is removed.
    QStringList old;
    for (const char* name : {KeyFile, BaseLayerFile, LineLayerFile, BackgroundLayerFile})
        if (parts[0]->has(QLatin1String(name)))
            old << QLatin1String(KeyFolder) + QLatin1Char('/') + QLatin1String(name);
    static const QRegularExpression image(QStringLiteral("^backup-\\d+$"));
    for (const QString& name : parts[1]->entries())
        if (image.match(name).hasMatch() && !parts[1]->hasFolder(name))
            old << QLatin1String(ImageFolder) + QLatin1Char('/') + name;
    if (root.has(fileName))
        old << fileName;
    QStringList movedAside, movedIn;
    // Moved-in entries are removed first, which also clears names that had no old file. Each old
    // entry then returns from the aside name equal to its index in movedAside. Failures here are
    // ignored so that every remaining step is tried.
    auto rollBack = [&] {
        QString ignored;
        for (const QString& rel : std::as_const(movedIn)) {
            const auto [folder, name] = place(rel, false);
            folder->removeEntry(name, &ignored);
        }
        for (int i = 0; i < movedAside.size(); ++i) {
            const auto [folder, name] = place(movedAside[i], false);
            asideFolder.moveEntry(QString::number(i), *folder, name, &ignored);
        }
    };
    for (const QString& rel : std::as_const(old)) {
        const auto [folder, name] = place(rel, false);
        // The aside name is the entry's index in movedAside, which is what rollBack uses to find
        // it again.
        if (!folder->moveEntry(name, asideFolder, QString::number(movedAside.size()), &why)) {
            rollBack();
            return failed(QStringLiteral("Failed to save the patch: cannot replace ") + rootPath + QLatin1Char('/') + rel);
        }
        movedAside << rel;
    }
    // The old entries are already aside, so each staged file is renamed into a free name. A failed
    // move undoes every move made so far.
    for (const auto& [rel, bytes] : files) {
        Q_UNUSED(bytes);
        const auto [from, name] = place(rel, true);
        const auto [to, toName] = place(rel, false);
        if (!from->moveEntry(name, *to, toName, &why)) {
            rollBack();
            return failed(QStringLiteral("Failed to save the patch: cannot replace ") + rootPath + QLatin1Char('/') + rel);
        }
        movedIn << rel;
    }
    // Success: the aside folder, now holding the old files, and the emptied staging folder are
    // removed as the SaveFolders go.
    qDebug() << "Patch saved to:" << root.filePath(fileName);
    return Outcome{true, QString()};
}

} // namespace

// The save for a path the user chose: it makes the folder if needed, opens it following links, and
// saves into it by descriptor.
Outcome save(const QString& patchFilePath, const Content& content, const QByteArray& key)
{
    // What could not be opened again is not written.
    const QString refusal = refusalOnOpen(content);
    if (!refusal.isEmpty())
        return failed(refusal);
    const QFileInfo target(patchFilePath);
    const QString root = target.absolutePath();
    if (!QDir().mkpath(root))
        return failed(QStringLiteral("Failed to create folder: ") + root);
    // The folder the user chose, links on its way followed; inside it the save goes
    // through its descriptor.
    const OwnFolder folder = OwnFolder::openPath(root);
    if (!folder.isValid())
        return failed(QStringLiteral("Failed to save the patch: ") + folder.error());
    return saveInto(folder, target.fileName(), content, key, nullptr);
}

// The save into a folder the caller already holds open. parts, when not null, gives the key and
// picture parts in that order.
Outcome save(const OwnFolder& root, const QString& fileName, const Content& content, const QByteArray& key,
             const OwnFolder* parts)
{
    const QString refusal = refusalOnOpen(content);
    if (!refusal.isEmpty())
        return failed(refusal);
    return saveInto(root, fileName, content, key, parts);
}

// Checks run before anything is decoded: the folder exists, the JSON's size, no linked part, then
// the key. Then come the JSON, the layers with the base first, the entries, the pictures' stated
// sizes, and only then the pixels. content is assigned only at the end, so a refusal leaves the
// caller's content as it was.
Outcome load(const QString& patchFilePath, Content& content)
{
    const QFileInfo info(patchFilePath);
    const QString root = info.absolutePath();
    if (!QDir(root).exists())
        return Outcome{false, QStringLiteral("%0 path does not exist!").replace(QLatin1String("%0"), root)};
    // Refused by its size, before anything of the folder is read.
    if (info.isFile() && info.size() > MaxFileSize)
        return Outcome{false, tooLargeMessage(info.absoluteFilePath(), info.size())};
    const QString keyDir = root + QLatin1Char('/') + QLatin1String(KeyFolder);
    const QString imageDir = root + QLatin1Char('/') + QLatin1String(ImageFolder);
    // Nothing is read through a link: a part that is one refuses the whole folder.
    for (const QString& part : {keyDir, imageDir})
        if (OwnFolder::isLink(part))
            return Outcome{false, linkedPart(part)};
    if (!QDir(keyDir).exists() || !QDir(imageDir).exists())
        return Outcome{false, QStringLiteral("Patch directory does not exist or crashed!")};
    QStringList parts{info.absoluteFilePath()};
    for (const char* name : {KeyFile, BaseLayerFile, LineLayerFile, BackgroundLayerFile})
        parts << keyDir + QLatin1Char('/') + QLatin1String(name);
    for (const QString& part : std::as_const(parts))
        if (OwnFolder::isLink(part))
            return Outcome{false, linkedPart(part)};

    bool opened = false;
    const QString keyPath = keyDir + QLatin1Char('/') + QLatin1String(KeyFile);
    QString unreadable;
    // Read with a limit of KeySize, so a longer key file yields KeySize + 1 bytes and fails the
    // size check below.
    const QByteArray key = readWhole(keyPath, &opened, &unreadable, layercipher::KeySize);
    if (!opened) {
        qDebug() << "Cannot open the patch key:" << keyPath << unreadable;
        // A missing key passes without a message; anything else in its place is named.
        if (!QFileInfo::exists(keyPath))
            return Outcome{false, QString()};
        return Outcome{false, unreadable};
    }
    if (key.size() != layercipher::KeySize)
        return Outcome{false, QStringLiteral("The patch key file is damaged: ") + keyPath};
    const QByteArray json = readWhole(info.absoluteFilePath(), &opened, &unreadable, MaxFileSize);
    if (!opened)
        return Outcome{false, QFileInfo::exists(info.absoluteFilePath()) ? unreadable : QStringLiteral("Cannot open file.")};
    if (json.size() > MaxFileSize) // it grew since its size was looked at
        return Outcome{false, tooLargeMessage(info.absoluteFilePath(), QFileInfo(info.absoluteFilePath()).size())};

    Content read;
    const std::pair<cv::Mat*, const char*> layers[] = {
        {&read.base, BaseLayerFile}, {&read.line, LineLayerFile}, {&read.background, BackgroundLayerFile}};
    // The base layer is decoded first, so the line and background layers are each compared with
    // its size. For the base itself that comparison always passes.
    for (const auto& [layer, name] : layers) {
        const QString path = keyDir + QLatin1Char('/') + QLatin1String(name);
        QString why;
        const QByteArray stored = readWhole(path, &opened, &why);
        if (!opened)
            ; // why says it
        else if (!layercipher::decodeLayer(stored, key, MaxLayerSize, *layer, &why))
            ; // why says it
        else if (layer->size() != read.base.size())
            why = QStringLiteral("its size differs from the LED layer's");
        else
            continue;
        qDebug() << "Patch layer refused:" << path << why;
        return Outcome{false, QStringLiteral("The patch layer %1 is damaged: %2").arg(path, why)};
    }

    QString why;
    // Given the base layer's size, so every embedded rectangle is clipped to the loaded layers and
    // every cell coordinate is bounded by them.
    if (!fromJson(json, read.base.size(), read.devices, read.backgrounds, &why))
        return Outcome{false, QStringLiteral("The patch file %1 is damaged: %2").arg(info.absoluteFilePath(), why)};
    // Every picture's stated size is checked, alone and with the others, before
    // any pixel of any of them is decoded.
    QVector<QByteArray> pictures;
    QVector<QSize> sizes;
    for (int n = 0; n < read.backgrounds.size(); ++n) {
        const QString path = imageDir + QLatin1Char('/') + imageFileName(n);
        // Each picture file is checked for a link before it is read, as the key part's files were.
        if (OwnFolder::isLink(path))
            return Outcome{false, linkedPart(path)};
        QString unreadablePicture;
        const QByteArray bytes = readWhole(path, &opened, &unreadablePicture);
        // A picture that does not exist reads as empty and is then refused as missing or damaged
        // by isWholePng.
        if (!opened && QFileInfo::exists(path))
            return Outcome{false, QStringLiteral("The patch image %1 is damaged: %2").arg(path, unreadablePicture)};
        const QSize stated = bgpictures::statedSize(bytes);
        if (!isWholePng(bytes) || !stated.isValid())
            return Outcome{false, QStringLiteral("The patch image %1 is missing or damaged.").arg(path)};
        pictures << bytes;
        sizes << stated;
    }
    // The stated sizes are judged together here, so a set of pictures too large in total is
    // refused before any of them is decoded.
    const QString refusal = bgpictures::refusalForPictures(sizes);
    if (!refusal.isEmpty())
        return Outcome{false, QStringLiteral("The patch images in %1 are refused: %2").arg(imageDir, refusal)};
    for (int n = 0; n < pictures.size(); ++n) {
        QString damage;
        const QImage image = bgpictures::pictureFromData(pictures[n], &damage);
        if (image.isNull())
            return Outcome{false, QStringLiteral("The patch image %1 is damaged: %2")
                                      .arg(imageDir + QLatin1Char('/') + imageFileName(n), damage)};
        read.backgrounds[n].image = image;
    }
    // A locked picture of which the stored layer holds nothing (it was unlocked when
    // an older program saved it, or its layer lost it) would be drawn nowhere: it floats.
    for (Background& b : read.backgrounds)
        if (b.locked && cv::countNonZero(read.background(b.embeddedRoi).reshape(1)) == 0)
            b.locked = false;
    content = read;
    return Outcome{true, QString()};
}

// filePath is a relative path inside `from`, ending in the JSON file. The same folders are walked
// on both sides, and each one is made in `to`. Then the JSON file, the four key-part files and the
// backup-N pictures are hard-linked or copied. If a folder on the path is missing in `from`,
// nothing is left to carry and the call succeeds.
Outcome carryLeft(const OwnFolder& from, const QString& filePath, const OwnFolder& to)
{
    QStringList folders = filePath.split(QLatin1Char('/'));
    const QString fileName = folders.takeLast();
    const QString shown = from.filePath(filePath);
    auto refused = [&](const QString& why) {
        return failed(
            QStringLiteral("The patch %1 that this project kept could not be carried along: %2").arg(shown, why));
    };
    // Empty parts ("a//b", a leading or trailing slash), "." and ".." are refused, which keeps the
    // walk inside `from`.
    if (fileName.isEmpty() || folders.contains(QString()) || folders.contains(QStringLiteral("..")) ||
        folders.contains(QStringLiteral(".")))
        return refused(QStringLiteral("it is not a path inside %1.").arg(from.path()));
    // Down to the folders that hold the patch, on both sides.
    OwnFolder source;
    OwnFolder target;
    const OwnFolder* fromAt = &from;
    const OwnFolder* toAt = &to;
    QString why;
    for (const QString& folder : std::as_const(folders)) {
        if (!fromAt->hasFolder(folder))
            return Outcome{true, QString()}; // nothing is left of it
        OwnFolder down = fromAt->child(folder);
        if (!down.isValid())
            return refused(down.error());
        if (!toAt->makeFolder(folder, &why))
            return refused(why);
        OwnFolder made = toAt->child(folder);
        if (!made.isValid())
            return refused(made.error());
        // Moving the opened pair into source and target closes the previous level's descriptors;
        // fromAt and toAt point to the deepest pair.
        source = std::move(down);
        target = std::move(made);
        fromAt = &source;
        toAt = &target;
    }

    // What is copied where no link can be made counts against the folder's budget.
    qint64 budget = maxFolderBytes();
    auto carry = [&](const OwnFolder& in, const OwnFolder& out, const QString& name) {
        // Anything that is not a regular file (missing, a link or a folder) is skipped as carried.
        if (!in.hasFile(name))
            return true;
        // Nothing already in the target is replaced: an existing name refuses the whole carry.
        if (out.has(name)) {
            why = QStringLiteral("%1 is already there.").arg(out.filePath(name));
            return false;
        }
        qint64 copied = 0;
        if (!out.carryFile(in, name, budget, &copied, &why))
            return false;
        budget -= copied;
        return true;
    };
    if (!carry(*fromAt, *toAt, fileName))
        return refused(why);
    static const QRegularExpression image(QStringLiteral("^backup-\\d+$"));
    for (const char* part : {KeyFolder, ImageFolder}) {
        const QString partName = QLatin1String(part);
        // A part folder missing in the source is skipped. Files already carried stay carried.
        if (!fromAt->hasFolder(partName))
            continue;
        const OwnFolder in = fromAt->child(partName);
        if (!in.isValid())
            return refused(in.error());
        if (!toAt->makeFolder(partName, &why))
            return refused(why);
        const OwnFolder out = toAt->child(partName);
        if (!out.isValid())
            return refused(out.error());
        QStringList names;
        // Only the key part's four known names are carried from the key folder, and only entries
        // matching backup-N from the picture folder.
        if (partName == QLatin1String(KeyFolder)) {
            for (const char* name : {KeyFile, BaseLayerFile, LineLayerFile, BackgroundLayerFile})
                names << QLatin1String(name);
        } else {
            for (const QString& name : in.entries())
                if (image.match(name).hasMatch())
                    names << name;
        }
        for (const QString& name : std::as_const(names))
            if (!carry(in, out, name))
                return refused(why);
    }
    return Outcome{true, QString()};
}

} // namespace patchfile
