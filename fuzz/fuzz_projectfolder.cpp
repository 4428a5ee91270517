// A whole project folder from one input, opened with ProjectFolder::open (which runs
// the recovery of a cut-off save first) and, when asked, saved over. The sandbox is a
// temporary folder holding the project folder p and a folder outside with files in
// it; every link the input asks for points inside the sandbox.
//
// The input is two flag bytes and then sections, each a 16-bit length (big-endian)
// and its bytes: the project file p.kproj, the staging manifest, the staged p.kproj.
// Flag byte 0: bits 0-1 what .p.kproj-saving is, bits 2-3 what .p.kproj-previous is
// (0 nothing, 1 a folder, 2 a link, 3 a file); bits 4-5 the links' target (the
// sandbox, outside, outside/sub, the project folder); bit 6 the staged Animations is a
// link to outside, bit 7 the project's Animations is one. Flag byte 1: bits 0-4 which
// of Animations, p.kpatch, KPatch, KImages, p.kproj the staging folder holds, bits 5-6
// which of Animations, p.kproj the previous folder holds, bit 7 save an empty project
// (with the patch the open kept, if any) after the open.
//
// Contract: nothing outside the project folder changes (the outside folder's files,
// links and bytes, the sandbox's entries); a refusal has a message; an opened project
// holds no more than a project may and its zoom and panels lie in the stage's ranges;
// a patch it names (the file beside it, or the one patchVar.patchFile names when that
// is followed) comes with its file and the reference as the file holds it, which names
// that file (cleaned), loaded or not; one it could not load is told in a warning and
// kept: its panel, within those ranges, and a save that keeps the patch writes the
// reference back unchanged; a save that reports success has its project file in
// place; the named file is a
// .kpatch file whose real path (every link resolved) is the project folder or an entry
// reached from it without a link and not in its staging or previous folder, or, when
// it is missing, whose deepest existing ancestor's is, and not where one of those two
// would be made (a reference naming anything else is not followed: it is told, the
// file beside is used and the reference is not kept);
// a staging or previous entry that is a link or a file refuses the open and leaves
// the project folder as it was.
#include "fuzzinput.h"
#include "engine/files/patchfile.h"
#include "engine/model/stagegeometry.h"
#include "engine/files/projectdocument.h"
#include "engine/files/projectfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/stat.h>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

using fuzzinput::Sections;
using fuzzinput::link;
using fuzzinput::tree;
using fuzzinput::write;

// Makes what `kind` says at path: 1 a folder, 2 a link to target, 3 a file.
void make(int kind, const QString& path, const QString& target)
{
    if (kind == 1 && !QDir().mkdir(path))
        std::abort();
    if (kind == 2)
        link(target, path);
    if (kind == 3)
        write(path, "not a folder");
}

bool onStage(const QRect& r)
{
    const int m = patchfile::MaxCoordinate;
    return r.x() >= -m && r.x() <= m && r.y() >= -m && r.y() <= m && r.width() >= 0 && r.width() <= m &&
           r.height() >= 0 && r.height() <= m;
}

// The real path by the C library, not Qt's resolution the program uses; empty when
// there is none.
QString realPath(const QString& path)
{
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    const QString out = real ? QFile::decodeName(real) : QString();
    std::free(real);
    return out;
}

// Whether file may be the project's patch, stated from what the project folder holds:
// its real path, or when it is missing that of its deepest existing ancestor, is the
// folder's or an entry's reached from it without following a link, outside the
// folders a save replaces; a missing file right in the folder is not in their place.
// A link that leads nowhere exists here and has no real path.
bool projectHolds(const ProjectFolder::Opened& opened, const QString& file)
{
    const QString home = realPath(opened.folder);
    const QString staging = QFileInfo(ProjectFolder::stagingFolder(opened.folder, opened.baseName)).fileName();
    const QString previous = QFileInfo(ProjectFolder::previousFolder(opened.folder, opened.baseName)).fileName();
    if (home.isEmpty())
        return false;
    QSet<QString> held{home};
    QDirIterator it(opened.folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString first = QDir(opened.folder).relativeFilePath(path).section(QLatin1Char('/'), 0, 0);
        if (!it.fileInfo().isSymLink() && first != staging && first != previous)
            held.insert(realPath(path));
    }
    held.remove(QString());
    QString at = file;
    QString missing;
    struct stat st;
    while (::lstat(QFile::encodeName(at).constData(), &st) != 0) {
        const int slash = at.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return false;
        missing = at.mid(slash + 1);
        at.truncate(slash);
    }
    const QString real = realPath(at);
    return held.contains(real) && (missing.isEmpty() || real != home || (missing != staging && missing != previous));
}

bool withinBudgets(const ProjectFolder::Opened& opened)
{
    const project::Snapshot& s = opened.snapshot;
    qsizetype blocks = 0;
    for (const project::Layer& l : s.layers)
        blocks += l.blocks.size();
    for (const project::Scene& sc : s.scenes)
        if (!onStage(sc.geometry))
            return false;
    if (s.patchPanel && !onStage(*s.patchPanel))
        return false;
    if (opened.keptPatchPanel && (s.patchPanel || !onStage(*opened.keptPatchPanel) ||
                                  opened.keptPatchFile.isEmpty() || opened.warnings.isEmpty()))
        return false;
    // A project that names a patch names its file, loaded or kept; one that names none, none.
    if (opened.keptPatchFile.isEmpty() == bool(s.patchPanel || opened.keptPatchPanel))
        return false;
    // The reference names that file, a patch file the project folder holds.
    const QString named =
        opened.keptPatchReference.isEmpty()
            ? QDir(opened.folder).filePath(opened.baseName + QStringLiteral(".kpatch"))
            : QDir::cleanPath(QDir(opened.folder).absoluteFilePath(opened.keptPatchReference));
    if (!opened.keptPatchFile.isEmpty() &&
        (named != opened.keptPatchFile || !opened.keptPatchFile.endsWith(QStringLiteral(".kpatch")) ||
         ProjectFolder::placeInside(opened.folder, opened.keptPatchFile).isEmpty() ||
         !projectHolds(opened, opened.keptPatchFile)))
        return false;
    return s.layers.size() <= ProjectDocument::kMaxLayers && blocks <= ProjectDocument::kMaxBlocks &&
           s.scenes.size() <= ProjectDocument::kMaxScenes && s.library.size() <= ProjectDocument::kMaxLibraryItems &&
           s.swatches.size() <= ProjectDocument::kMaxSwatches && s.scale >= stagegeometry::MinScale &&
           s.scale <= stagegeometry::MaxRectScale;
}

// The patch reference the project file at path holds, as text.
QString patchFileOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QStringLiteral("patchVar"))
        .toObject()
        .value(QStringLiteral("patchFile"))
        .toString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(quiet);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const uint8_t entries = data[1];
    Sections in{data + 2, size - 2};

    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        std::abort();
    const QString outside = sandbox.filePath(QStringLiteral("outside"));
    const QString folder = sandbox.filePath(QStringLiteral("p"));
    if (!QDir().mkpath(outside + QStringLiteral("/sub")) || !QDir().mkpath(folder + QStringLiteral("/KPatch")))
        std::abort();
    write(outside + QStringLiteral("/p.kproj"), "outside");
    write(outside + QStringLiteral("/sub/keep"), "keep");
    write(folder + QStringLiteral("/p.kproj"), in.next());
    write(folder + QStringLiteral("/KPatch/ein.k"), "key");

    const QString targets[] = {QStringLiteral(".."), outside, outside + QStringLiteral("/sub"), QStringLiteral(".")};
    const QString target = targets[(flags >> 4) & 3];
    const int stagingKind = flags & 3;
    const int previousKind = (flags >> 2) & 3;
    const QString staging = ProjectFolder::stagingFolder(folder, QStringLiteral("p"));
    const QString previous = ProjectFolder::previousFolder(folder, QStringLiteral("p"));
    make(stagingKind, staging, target);
    make(previousKind, previous, target);
    if (flags & 0x80)
        link(outside, folder + QStringLiteral("/Animations"));
    const QByteArray manifest = in.next();
    const QByteArray staged = in.next();
    if (stagingKind == 1) {
        write(staging + QStringLiteral("/.complete"), manifest);
        const char* names[] = {"Animations", "p.kpatch", "KPatch", "KImages", "p.kproj"};
        for (int i = 0; i < 5; ++i) {
            if (!(entries & (1 << i)))
                continue;
            const QString path = staging + QLatin1Char('/') + QLatin1String(names[i]);
            if (i == 0 && (flags & 0x40))
                link(outside, path);
            else if (i == 0 || i == 2 || i == 3)
                QDir().mkdir(path);
            else
                write(path, i == 4 ? staged : QByteArray("{}"));
        }
    }
    if (previousKind == 1) {
        if (entries & 0x20)
            QDir().mkdir(previous + QStringLiteral("/Animations"));
        if (entries & 0x40)
            write(previous + QStringLiteral("/p.kproj"), "{}");
    }

    const QMap<QString, QByteArray> before = tree(outside);
    const QMap<QString, QByteArray> project = tree(folder);
    const QStringList sandboxEntries = QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const ProjectFolder::Opened opened = ProjectFolder::open(folder + QStringLiteral("/p.kproj"));
    if (opened.ok ? !withinBudgets(opened) : opened.message.isEmpty())
        std::abort();
    // A staging or previous entry that is no folder of its own: refused, nothing moved.
    if ((stagingKind >= 2 || previousKind >= 2) && (opened.ok || tree(folder) != project))
        std::abort();
    // The kept reference is the text the file holds, or none when that was not followed
    // (and told).
    if (opened.ok && !opened.keptPatchFile.isEmpty()) {
        const QString held = patchFileOf(folder + QStringLiteral("/p.kproj"));
        if (opened.keptPatchReference.isEmpty()
                ? !held.isEmpty() && !opened.warnings.join(QLatin1Char('\n')).contains(QStringLiteral("was not opened"))
                : held != opened.keptPatchReference)
            std::abort();
    }
    if (entries & 0x80) {
        // An empty project, keeping a kept patch as Save into its own folder does.
        project::Snapshot snapshot;
        if (opened.ok && opened.keptPatchPanel) {
            snapshot.patchPanel = opened.keptPatchPanel;
            snapshot.patchFile = opened.keptPatchReference;
        }
        const ProjectFolder::Outcome saved = ProjectFolder::save(folder, QStringLiteral("p"), snapshot);
        if (!saved.ok && saved.message.isEmpty())
            std::abort();
        if (saved.ok && snapshot.patchPanel && patchFileOf(folder + QStringLiteral("/p.kproj")) != snapshot.patchFile)
            std::abort();
        // Success only with what it wrote in place.
        QFile written(folder + QStringLiteral("/p.kproj"));
        if (saved.ok && (!written.open(QIODevice::ReadOnly) || written.readAll() != ProjectDocument::toText(snapshot)))
            std::abort();
    }

    if (tree(outside) != before ||
        QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) != sandboxEntries)
        std::abort();
    return 0;
}
