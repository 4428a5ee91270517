// The program's own folders with links where it expects folders and files of its own:
// the autosave folder with its swap folders (recovery at start, replacement at
// close) and a patch folder's KPatch and KImages (save and open). The sandbox is a
// temporary folder holding TalumoxDoc, the patch folder p and a folder outside with
// files in it; every link the input asks for points inside the sandbox.
//
// The input is eight kind bytes, an operation byte, then the bytes of the files the
// kinds ask for, as sections (a 16-bit big-endian length and its bytes). Kind byte i
// says what is at slot i: 0 nothing, 1 a folder holding a file, 2 a link to outside,
// 3 a link to outside/sub, 4 a file, 5 a dangling link, 6 a link to the sandbox, 7 a
// link to its own folder. Slots: TalumoxDoc/AutoSave, AutoSave.new, AutoSave.old,
// p/KPatch, p/KImages, p/KPatch/ein.k, p/KImages/backup-0, AutoSave/Animations (the
// last three only inside a folder). Operation bits: 0 recover the autosave, 1 replace
// it, 2 save a patch into p, 3 open p, 4 a link to outside takes the place of the
// first folder a removal reaches, 5 once it is open rather than before, 6 a folder at
// AutoSave.new carries the mark of a complete autosave, 7 the replacement's fill fails.
//
// Contract: nothing outside changes (files, links, bytes), the sandbox gains or loses
// no entry, no crash; a refusal has a message; an autosave folder slot that is a link
// refuses recovery and replacement and leaves TalumoxDoc as it was. A recovery that
// succeeds with folders (or nothing) in the three slots leaves AutoSave holding the
// last complete autosave and no AutoSave.new or AutoSave.old: AutoSave itself when it
// was there beside AutoSave.old; else AutoSave.new when it was marked (rolled forward
// over AutoSave when there was no AutoSave.old); else AutoSave when it was there, else
// AutoSave.old. A fill that fails is a failure and leaves no AutoSave.new.
#include "fuzzinput.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/layercipher.h"
#include "engine/files/ownfolder.h"
#include "engine/files/patchfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

using fuzzinput::Sections;
using fuzzinput::link;
using fuzzinput::tree;
using fuzzinput::write;

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

patchfile::Content smallPatch()
{
    patchfile::Content c;
    pelk::Device d;
    d.deviceType = pelk::ArtNet;
    d.deviceSize = 1;
    pelk::Universe u;
    pelk::Fixture f;
    f.LedPosInU = {QPoint(1, 1), QPoint(2, 1)};
    u.fixtures.append(f);
    u.TotalChannel_Size = 6;
    d.universe.append(u);
    c.devices.append(d);
    c.base = cv::Mat::zeros(30, 40, CV_8UC3);
    c.line = cv::Mat::zeros(30, 40, CV_8UC3);
    c.background = cv::Mat::zeros(30, 40, CV_8UC3);
    return c;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

bool isLinkKind(int kind) { return kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 7; }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(quiet);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    int kinds[8];
    for (int i = 0; i < 8; ++i)
        kinds[i] = data[i] & 7;
    const uint8_t ops = data[8];
    Sections in{data + 9, size - 9};

    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        std::abort();
    const QString root = sandbox.path();
    const QString outside = root + QStringLiteral("/outside");
    const QString doc = root + QStringLiteral("/TalumoxDoc");
    const QString patch = root + QStringLiteral("/p");
    if (!QDir().mkpath(outside + QStringLiteral("/sub")) || !QDir().mkpath(doc) || !QDir().mkpath(patch))
        std::abort();
    write(outside + QStringLiteral("/backup-0"), "outside backup");
    write(outside + QStringLiteral("/ein.k"), "outside key");
    write(outside + QStringLiteral("/sub/keep"), "keep");

    const QString places[] = {doc + QStringLiteral("/AutoSave"),
                             doc + QStringLiteral("/AutoSave.new"),
                             doc + QStringLiteral("/AutoSave.old"),
                             patch + QStringLiteral("/KPatch"),
                             patch + QStringLiteral("/KImages"),
                             patch + QStringLiteral("/KPatch/ein.k"),
                             patch + QStringLiteral("/KImages/backup-0"),
                             doc + QStringLiteral("/AutoSave/Animations")};
    const int parentSlot[] = {-1, -1, -1, -1, -1, 3, 4, 0};
    QByteArray inside[8];
    for (int i = 0; i < 8; ++i) {
        if (parentSlot[i] >= 0 && kinds[parentSlot[i]] != 1)
            continue;
        const QString& path = places[i];
        switch (kinds[i]) {
        case 1:
            if (!QDir().mkdir(path))
                std::abort();
            inside[i] = in.next();
            write(path + QStringLiteral("/inside"), inside[i]);
            break;
        case 2: link(outside, path); break;
        case 3: link(outside + QStringLiteral("/sub"), path); break;
        case 4: write(path, in.next()); break;
        case 5: link(root + QStringLiteral("/nowhere"), path); break;
        case 6: link(root, path); break;
        case 7: link(QStringLiteral("."), path); break;
        default: break;
        }
    }

    const bool freshMarked = (ops & 0x40) && kinds[1] == 1;
    if (freshMarked)
        write(places[1] + QLatin1Char('/') + AutoSaveFolder::completeMark(), "complete\n");

    const QMap<QString, QByteArray> outsideBefore = tree(outside);
    const QStringList sandboxBefore = entries(root);
    const QMap<QString, QByteArray> docBefore = tree(doc);

    bool swapped = !(ops & 0x10);
    const auto stage = (ops & 0x20) ? OwnFolder::RemovalStage::Opened : OwnFolder::RemovalStage::BeforeOpen;
    int moves = 0;
    OwnFolder::setRemovalHook([&](const QString& path, OwnFolder::RemovalStage at) {
        if (swapped || at != stage)
            return;
        swapped = true;
        const QString moved = root + QStringLiteral("/moved-%1").arg(moves++);
        if (QDir().rename(path, moved))
            link(outside, path);
    });

    const bool autosaveLinked = isLinkKind(kinds[0]) || isLinkKind(kinds[1]) || isLinkKind(kinds[2]);
    AutoSaveFolder autosave(places[0]);
    // Folders or nothing in the three autosave slots, and no link swapped in.
    const bool plainSlots = (kinds[0] <= 1 && kinds[1] <= 1 && kinds[2] <= 1) && !(ops & 0x10);
    auto gone = [](const QString& path) { return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink(); };
    if (ops & 1) {
        QString error;
        const bool ok = autosave.recover(&error);
        if (!ok && error.isEmpty())
            std::abort();
        if (autosaveLinked && (ok || tree(doc) != docBefore))
            std::abort();
        if (ok && plainSlots) {
            const bool bothOld = kinds[0] == 1 && kinds[2] == 1;
            const int kept = bothOld ? 0 : freshMarked ? 1 : kinds[0] == 1 ? 0 : kinds[2] == 1 ? 2 : -1;
            if (!gone(places[1]) || !gone(places[2]))
                std::abort();
            if (kept < 0 ? !gone(places[0])
                         : readAll(places[0] + QStringLiteral("/inside")) != inside[kept])
                std::abort();
        }
    }
    if (ops & 2) {
        QString error;
        const bool failFill = ops & 0x80;
        const bool ok = autosave.replace(
            [failFill](const OwnFolder& folder, QString* why) {
                const bool written = folder.makeFolder(QStringLiteral("Animations"), why) &&
                                     folder.writeFile(QStringLiteral("autosave.kproj"), "{}", why);
                if (failFill && written)
                    *why = QStringLiteral("the fill failed");
                return written && !failFill;
            },
            &error);
        if (!ok && error.isEmpty())
            std::abort();
        if (autosaveLinked && (ok || tree(doc) != docBefore))
            std::abort();
        if (failFill && (ok || (plainSlots && !gone(places[1]))))
            std::abort();
        if (ok && (!gone(places[1]) || !gone(places[2]) ||
                   !QFileInfo::exists(places[0] + QLatin1Char('/') + AutoSaveFolder::completeMark())))
            std::abort();
    }
    if (ops & 4) {
        const patchfile::Outcome saved =
            patchfile::save(patch + QStringLiteral("/p.kpatch"), smallPatch(),
                            layercipher::keyFromPassPhrase(layercipher::DefaultPassPhrase));
        if (!saved.ok && saved.message.isEmpty())
            std::abort();
        if (saved.ok && (isLinkKind(kinds[3]) || isLinkKind(kinds[4])))
            std::abort();
    }
    if (ops & 8) {
        patchfile::Content content;
        const patchfile::Outcome opened = patchfile::load(patch + QStringLiteral("/p.kpatch"), content);
        if (opened.ok && (isLinkKind(kinds[3]) || isLinkKind(kinds[4])))
            std::abort();
    }
    OwnFolder::setRemovalHook({});

    QStringList sandboxAfter = entries(root);
    sandboxAfter.removeIf([](const QString& e) { return e.startsWith(QLatin1String("moved-")); });
    if (tree(outside) != outsideBefore || sandboxAfter != sandboxBefore)
        std::abort();
    return 0;
}
