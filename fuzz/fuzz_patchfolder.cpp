// A whole patch folder from one input: the .kpatch document, the key, the three
// layers and up to three background pictures, written as files and opened with
// patchfile::load. The input is a flag byte and then sections, each a 16-bit
// length (big-endian) and its bytes: document, key, base, line and background
// layers (their plain PNG bytes, encrypted here with the key unless flag bit 0
// asks for them raw), then the pictures (flag bits 1-2: how many).
//
// Contract: a refused folder leaves the content as it was; an accepted one holds
// devices of one family with every value within the universe panel's ranges, three
// layers of one size within the canvas, and pictures the canvas can take together,
// each one taken as locked drawn somewhere in its rectangle of the background layer,
// and it saves and opens again with the same pictures locked.
#include "fuzzinput.h"
#include "engine/files/backgroundpictures.h"
#include "engine/model/canvaslayers.h"
#include "engine/files/layercipher.h"
#include "engine/files/patchfile.h"
#include "engine/model/universesettings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QTemporaryDir* folder = nullptr;

using fuzzinput::Sections;
using fuzzinput::write;

bool withinRanges(const QVector<pelk::Device>& devices)
{
    if (devices.isEmpty())
        return false;
    const pelk::DeviceType family = devices.first().deviceType;
    const int limit = pelk::familyInfo(family).maxChannelSize;
    for (const pelk::Device& d : devices) {
        if (d.deviceType != family || d.universe.isEmpty())
            return false;
        for (const pelk::Universe& u : d.universe) {
            const pelk::SubItemVariables& s = u.subItemVariables;
            if (s.Universe > UniverseSettings::MaxUniverse || s.Subnet > UniverseSettings::MaxSubnet
                || s.Net > UniverseSettings::MaxNet || s.FPS < UniverseSettings::MinFps
                || s.FPS > UniverseSettings::MaxFps || s.startAddress < 0
                || s.startAddress + u.TotalChannel_Size > limit)
                return false;
        }
    }
    return true;
}

} // namespace

// Pictures are decoded through the GUI module's image plugins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    static QGuiApplication app(*argc, *argv);
    static QTemporaryDir dir;
    folder = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    Sections in{data + 1, size - 1};
    const QString root = folder->path() + QStringLiteral("/p");
    QDir(root).removeRecursively();
    if (!QDir().mkpath(root + QStringLiteral("/KPatch")) || !QDir().mkpath(root + QStringLiteral("/KImages")))
        std::abort();

    write(root + QStringLiteral("/p.kpatch"), in.next());
    const QByteArray defaultKey = layercipher::keyFromPassPhrase(layercipher::DefaultPassPhrase);
    const QByteArray storedKey = in.next();
    const bool raw = flags & 1;
    write(root + QStringLiteral("/KPatch/ein.k"), raw ? storedKey : defaultKey);
    for (const char* name : {patchfile::BaseLayerFile, patchfile::LineLayerFile, patchfile::BackgroundLayerFile}) {
        const QByteArray layer = in.next();
        write(root + QStringLiteral("/KPatch/") + QLatin1String(name), raw ? layer : layercipher::encrypt(layer, defaultKey));
    }
    const int pictures = (flags >> 1) & 3;
    for (int n = 0; n < pictures; ++n)
        write(root + QStringLiteral("/KImages/") + patchfile::imageFileName(n), in.next());

    patchfile::Content content;
    content.devices.resize(1);
    content.devices[0].DeviceNo = 4242;
    const patchfile::Outcome outcome = patchfile::load(root + QStringLiteral("/p.kpatch"), content);
    if (!outcome.ok) {
        if (content.devices.size() != 1 || content.devices[0].DeviceNo != 4242 || !content.backgrounds.isEmpty()
            || !content.base.empty())
            std::abort();
        return 0;
    }
    if (!withinRanges(content.devices))
        std::abort();
    const cv::Size layer = content.base.size();
    if (content.base.empty() || layer.width > canvaslayers::MaxBaseWidth || layer.height > canvaslayers::MaxBaseHeight)
        std::abort();
    for (const cv::Mat* m : {&content.base, &content.line, &content.background})
        if (m->size() != layer || m->type() != CV_8UC3)
            std::abort();
    QVector<QSize> sizes;
    for (const patchfile::Background& b : content.backgrounds) {
        if (b.image.isNull() || b.defWidth > bgpictures::MaxPictureSide || b.defHeight > bgpictures::MaxPictureSide)
            std::abort();
        if (b.locked && (b.embeddedRoi.empty() || (b.embeddedRoi & cv::Rect(cv::Point(), layer)) != b.embeddedRoi ||
                         cv::countNonZero(content.background(b.embeddedRoi).reshape(1)) == 0))
            std::abort();
        sizes << b.image.size();
    }
    if (content.backgrounds.size() > pictures || !bgpictures::refusalForPictures(sizes).isEmpty())
        std::abort();
    // What was opened saves, and what was saved opens.
    const QString copy = folder->path() + QStringLiteral("/copy/p.kpatch");
    QDir(folder->path() + QStringLiteral("/copy")).removeRecursively();
    const patchfile::Outcome saved = patchfile::save(copy, content, defaultKey);
    patchfile::Content reopened;
    if (!saved.ok || !patchfile::load(copy, reopened).ok || reopened.base.size() != layer ||
        reopened.backgrounds.size() != content.backgrounds.size())
        std::abort();
    for (int n = 0; n < content.backgrounds.size(); ++n)
        if (reopened.backgrounds[n].locked != content.backgrounds[n].locked)
            std::abort();
    return 0;
}
