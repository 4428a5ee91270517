#include "engine/files/projectfolder.h"

#include "engine/files/autosavefolder.h"
#include "engine/files/layercipher.h"
#include "engine/files/ownfolder.h"
#include "engine/drawing/animationsettingsjson.h"
#include "engine/files/projectdocument.h"
#include "engine/files/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

namespace {

const QLatin1String kAnimations("Animations");
// Inside the staging folder: the entries to swap in, one a line, written last.
const QLatin1String kManifest(".complete");

QString join(const QString& folder, const QString& entry) { return folder + QLatin1Char('/') + entry; }

// The entries a save swaps in; a manifest naming anything else was not written by a save.
QStringList savedEntries(const QString& name)
{
    return {kAnimations, name + QLatin1String(".kpatch"), QString::fromLatin1(patchfile::KeyFolder),
            QString::fromLatin1(patchfile::ImageFolder), name + QLatin1String(".kproj")};
}

QString stagingName(const QString& name) { return QStringLiteral(".%1.kproj-saving").arg(name); }
QString previousName(const QString& name) { return QStringLiteral(".%1.kproj-previous").arg(name); }

// The entries of a save that are folders; the others are regular files.
bool isFolderEntry(const QString& entry)
{
    return entry == kAnimations || entry == QLatin1String(patchfile::KeyFolder) ||
           entry == QLatin1String(patchfile::ImageFolder);
}

// What a save made, by entry: each is checked again once it has moved into place.
using Made = QHash<QString, OwnFolder::Identity>;

// Whether what moved into place at `entry` is what was staged: the very file or
// folder the save made when it is known (`made`), otherwise at least no link and of
// the entry's kind.
bool isStagedEntry(const QString& entry, const OwnFolder::Identity& moved, const Made* made)
{
    if (made)
        return moved == made->value(entry);
    return isFolderEntry(entry) ? S_ISDIR(moved.mode) : S_ISREG(moved.mode);
}

// Moves every staged entry into the folder, the old one of the same name aside
// first. Each step can be repeated, so a swap that was cut off is finished by
// running it again. Everything goes through the project folder's descriptor: the
// manifest is read and the entries are checked, moved and removed relative to the
// staging and previous folders opened without following a link, so a link put in
// their place redirects nothing. An entry is checked again after its move: a link
// (or anything but what was staged) that took its place meanwhile goes back, the
// previous entry returns and the swap stops.
// A save passes the staging folder it made and wrote into (`own`, with `made`): only
// that very folder is moved in, never another one that took its name. A recovery
// opens whatever staging folder it finds.
bool rollForward(const OwnFolder& project, const QString& name, const OwnFolder* own, const Made* made,
                 QString* error)
{
    const QString staging = project.filePath(stagingName(name));
    if (!project.folderOrNothingAt(stagingName(name), error) || !project.folderOrNothingAt(previousName(name), error))
        return false;
    const OwnFolder found = own ? OwnFolder() : project.child(stagingName(name));
    const OwnFolder& staged = own ? *own : found;
    if (!staged.isValid()) {
        *error = staged.error();
        return false;
    }
    if (own && !staged.isAt(project, stagingName(name))) {
        *error = QStringLiteral("%1 is no longer the folder this save wrote into: it was moved, or another folder "
                                "took its place. Nothing was moved into the project, which stays as it was.")
                     .arg(staging);
        return false;
    }
    QByteArray manifest;
    QString why;
    if (!staged.readFile(kManifest, 1 << 16, &manifest, &why)) {
        *error = why;
        return false;
    }
    const QStringList entries = QString::fromUtf8(manifest).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The whole manifest is checked before anything moves.
    const QStringList known = savedEntries(name);
    for (const QString& entry : entries) {
        if (!known.contains(entry)) {
            *error = QStringLiteral("The save in progress in %1 names %2.").arg(staging, entry);
            return false;
        }
        if (staged.hasLink(entry)) {
            *error = QStringLiteral("The save in progress in %1 holds a link %2.").arg(staging, entry);
            return false;
        }
    }
    if (!project.makeFolder(previousName(name), error))
        return false;
    const OwnFolder aside = project.child(previousName(name));
    if (!aside.isValid()) {
        *error = aside.error();
        return false;
    }
    for (const QString& entry : entries) {
        if (!staged.has(entry))
            continue; // already in place
        if (project.has(entry) && (!aside.removeEntry(entry, &why) || !project.moveEntry(entry, aside, entry, &why))) {
            *error = QStringLiteral("Cannot move %1 aside: %2").arg(project.filePath(entry), why);
            return false;
        }
        if (!staged.moveEntry(entry, project, entry, &why)) {
            *error = QStringLiteral("Cannot move %1 into place: %2").arg(staged.filePath(entry), why);
            return false;
        }
        if (!isStagedEntry(entry, project.identityOf(entry), made)) {
            project.moveEntry(entry, staged, entry, nullptr);
            if (aside.has(entry))
                aside.moveEntry(entry, project, entry, nullptr);
            *error = QStringLiteral("%1 was replaced while it was moved into place (a link or another entry took its "
                                    "place); it is not used.")
                         .arg(staged.filePath(entry));
            return false;
        }
    }
    // The previous entries go first: a staging folder left behind only finishes again.
    if (!project.removeTree(previousName(name), &why) || !project.removeTree(stagingName(name), &why)) {
        *error = QStringLiteral("Cannot remove the leftovers of the save in %1: %2").arg(project.path(), why);
        return false;
    }
    return true;
}

QString mediaPath(const project::LibraryItem& item) { return item.filePath; }

bool patchHasLeds(const patchfile::Content& content)
{
    for (const pelk::Device& d : content.devices)
        for (const pelk::Universe& u : d.universe)
            for (const pelk::Fixture& f : u.fixtures)
                if (!f.LedPosInU.isEmpty())
                    return true;
    return false;
}

QString keptPatchMessage(const QString& patchPath, const QString& why)
{
    return QStringLiteral("The patch %1 was not loaded: %2\nIt stays this project's patch: saving the project keeps "
                          "it as it is, until a patch you open or make is put on the stage with Save and Close.")
        .arg(patchPath, why);
}

// The file a project's patch reference names: from the project's folder when it is
// relative, cleaned. *why is set, and the file is not to be read, unless it is a patch
// file (.kpatch) inside the project's folder that a save does not replace (not in the
// staging or previous folder). Where it lies is decided by the path with every link on
// its way resolved; the path as written only chooses the reason told (outside, or a
// link leading out). Only the autosave's project file, which the program writes, may
// name one elsewhere (mayLeave).
QString referencedPatch(const QString& folder, const QString& name, const QString& reference, bool mayLeave,
                        QString* why)
{
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(reference));
    if (!path.endsWith(QLatin1String(".kpatch"))) {
        *why = QStringLiteral("it is not a patch file (.kpatch).");
        return path;
    }
    if (mayLeave)
        return path;
    // Links resolved as far as the path exists; the rest cannot hold a link.
    QString existing = path;
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    const QString resolved = QFileInfo(existing.isEmpty() ? QStringLiteral("/") : existing).canonicalFilePath();
    const auto below = [](const QString& in, const QString& at) {
        return in.isEmpty() || !at.startsWith(in + QLatin1Char('/')) ? QString() : at.mid(in.size() + 1);
    };
    const QString place = resolved.isEmpty() ? QString() : below(QFileInfo(folder).canonicalFilePath(), resolved + rest);
    if (place.isEmpty()) {
        *why = below(QDir::cleanPath(folder), path).isEmpty()
                   ? QStringLiteral("it lies outside the project's folder.")
                   : QStringLiteral("a link on its way leads out of the project's folder.");
        return path;
    }
    const QString first = place.section(QLatin1Char('/'), 0, 0);
    if (first == stagingName(name) || first == previousName(name))
        *why = QStringLiteral("it lies in a folder that saving the project replaces.");
    return path;
}

bool isAutosaveProject(const QString& folder, const QString& name)
{
    const QString autosave = QFileInfo(AutoSaveFolder().folder()).canonicalFilePath();
    return name == AutoSaveFolder::projectName() && !autosave.isEmpty() &&
           QFileInfo(folder).canonicalFilePath() == autosave;
}

// One message for the media files a project names that are not there (a moved media
// folder names them all): one file as before, more as the first ones and a count.
QString missingMediaMessage(const QStringList& paths)
{
    if (paths.size() == 1)
        return QStringLiteral("Video path does not exist: %0").arg(paths.first());
    constexpr int listed = 20;
    QStringList lines{QStringLiteral("%1 video paths do not exist:").arg(paths.size())};
    lines << paths.mid(0, listed);
    if (paths.size() > listed)
        lines << QStringLiteral("and %1 more.").arg(paths.size() - listed);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString ProjectFolder::placeInside(const QString& folder, const QString& path)
{
    const auto inside = [](const QString& in, const QString& at) {
        const QString prefix = QDir::cleanPath(in) + QLatin1Char('/');
        const QString cleaned = QDir::cleanPath(at);
        return cleaned.startsWith(prefix) ? cleaned.mid(prefix.size()) : QString();
    };
    QString place = inside(folder, path);
    if (place.isEmpty()) {
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        const QFileInfo file(path);
        const QString canonicalParent = QFileInfo(file.absolutePath()).canonicalFilePath();
        if (!canonicalFolder.isEmpty() && !canonicalParent.isEmpty())
            place = inside(canonicalFolder, canonicalParent + QLatin1Char('/') + file.fileName());
    }
    return place;
}

QString ProjectFolder::stagingFolder(const QString& folder, const QString& name)
{
    return join(folder, stagingName(name));
}

QString ProjectFolder::previousFolder(const QString& folder, const QString& name)
{
    return join(folder, previousName(name));
}

namespace {

// recover() in the open project folder.
bool recoverIn(const OwnFolder& project, const QString& name, QString* error)
{
    QString why;
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString staging = project.filePath(stagingName(name));
    const QString previous = project.filePath(previousName(name));
    if (!project.folderOrNothingAt(stagingName(name), &why) || !project.folderOrNothingAt(previousName(name), &why))
        return failed(QStringLiteral("The last save of %1 cannot be checked: %2").arg(name, why));
    if (project.hasFolder(stagingName(name))) {
        if (project.child(stagingName(name)).hasFile(kManifest)) {
            if (!rollForward(project, name, nullptr, nullptr, &why))
                return failed(QStringLiteral("The last save of %1 could not be finished: %2").arg(name, why));
        } else if (!project.removeTree(stagingName(name), &why)) {
            return failed(QStringLiteral("Cannot remove %1: %2").arg(staging, why));
        }
    }
    if (project.has(previousName(name)) && !project.removeTree(previousName(name), &why))
        return failed(QStringLiteral("Cannot remove %1: %2").arg(previous, why));
    return true;
}

// Writes the project, already checked by the reader as `document`, into the open
// project folder.
ProjectFolder::Outcome saveInto(const OwnFolder& project, const QString& name, const project::Snapshot& snapshot,
                                const QByteArray& document)
{
    ProjectFolder::Outcome out;
    auto fail = [&](const QString& why) {
        out.message = QStringLiteral("The project %1 could not be saved: %2").arg(name, why);
        return out;
    };
    if (!project.isValid())
        return fail(project.error());
    // A write past the file-size limit fails instead of ending the program.
    safefile::ignoreFileSizeSignal();
    QString why;
    if (!recoverIn(project, name, &why))
        return fail(why);

    // Every file is made relative to the descriptor of a folder the save made and
    // opened (never through a path), so a link put in the place of one of them
    // receives nothing; each is checked to be still in its place before the swap.
    const OwnFolder staged = project.makeOwnFolder(stagingName(name), &why);
    if (!staged.isValid())
        return fail(why);
    auto abandon = [&](const QString& reason) {
        if (staged.isAt(project, stagingName(name)))
            project.removeTree(stagingName(name), nullptr);
        return fail(reason);
    };
    const OwnFolder animations = staged.makeOwnFolder(kAnimations, &why);
    if (!animations.isValid())
        return abandon(why);
    Made made{{kAnimations, animations.identity()}};

    // Clip files are numbered by the item's place in the library, media files included.
    for (int n = 0; n < snapshot.library.size(); ++n) {
        const project::LibraryItem& item = snapshot.library[n];
        if (!item.isClip())
            continue;
        if (item.vectorIndex < 0 || item.vectorIndex >= snapshot.clips.size())
            return abandon(QStringLiteral("the clip \"%1\" has no settings.").arg(item.fileName));
        const project::Clip& clip = snapshot.clips[item.vectorIndex];
        if (!animations.writeFile(QString::number(n) + QLatin1String(".kmxa"),
                                  AnimationSettingsJson::toText(clip.settings, item.listIndex, clip.kind), &why))
            return abandon(why);
    }

    // A kept patch (its panel and reference, no patch) is left where it is, unless it
    // lies in Animations, which this save replaces: what is left of it comes along.
    if (snapshot.patchPanel && !snapshot.patch && !snapshot.patchFile.isEmpty() && project.hasFolder(kAnimations)) {
        const QString place = ProjectFolder::placeInside(project.filePath(kAnimations),
                                                         QDir(project.path()).filePath(snapshot.patchFile));
        if (!place.isEmpty()) {
            const patchfile::Outcome carried = patchfile::carryLeft(project.child(kAnimations), place, animations);
            if (!carried.ok)
                return abandon(carried.message);
        }
    }

    QStringList entries{kAnimations};
    if (snapshot.patchPanel && snapshot.patch) {
        const QString patchName = name + QLatin1String(".kpatch");
        // The patch's files go into these very folders, the ones checked before the swap.
        OwnFolder parts[2];
        int n = 0;
        for (const char* part : {patchfile::KeyFolder, patchfile::ImageFolder}) {
            parts[n] = staged.makeOwnFolder(QLatin1String(part), &why);
            if (!parts[n].isValid())
                return abandon(why);
            made.insert(QLatin1String(part), parts[n++].identity());
        }
        const patchfile::Outcome saved = patchfile::save(
            staged, patchName, *snapshot.patch, layercipher::keyFromPassPhrase(layercipher::passPhrase()), parts);
        if (!saved.ok)
            return abandon(saved.message);
        made.insert(patchName, staged.identityOf(patchName));
        entries << patchName << QString::fromLatin1(patchfile::KeyFolder) << QString::fromLatin1(patchfile::ImageFolder);
    }

    const QString kproj = name + QLatin1String(".kproj");
    if (!staged.writeFile(kproj, document, &why))
        return abandon(why);
    made.insert(kproj, staged.identityOf(kproj));
    entries << kproj;
    // Only what the save made, each still at its name, is marked complete.
    for (const QString& entry : std::as_const(entries))
        if (!isStagedEntry(entry, made.value(entry), nullptr) || staged.identityOf(entry) != made.value(entry))
            return abandon(QStringLiteral("%1 was replaced while it was written.").arg(staged.filePath(entry)));
    if (!staged.writeFile(kManifest, entries.join(QLatin1Char('\n')).toUtf8(), &why))
        return abandon(why);

    if (!rollForward(project, name, &staged, &made, &why))
        return fail(why);
    out.ok = true;
    return out;
}

} // namespace

bool ProjectFolder::recover(const QString& folder, const QString& name, QString* error)
{
    const OwnFolder project = OwnFolder::openPath(folder);
    if (!project.isValid()) {
        // No folder: nothing to recover.
        if (!QFileInfo::exists(folder))
            return true;
        if (error)
            *error = QStringLiteral("The last save of %1 cannot be checked: %2").arg(name, project.error());
        return false;
    }
    return recoverIn(project, name, error);
}

namespace {

// save() into the open folder, or else into the folder at path, made when missing.
ProjectFolder::Outcome checkAndSave(const QString& path, const OwnFolder* folder, const QString& name,
                                    const project::Snapshot& snapshot)
{
    ProjectFolder::Outcome out;
    auto fail = [&](const QString& why) {
        out.message = QStringLiteral("The project %1 could not be saved: %2").arg(name, why);
        return out;
    };
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return fail(QStringLiteral("it has no valid name."));
    if (const QString tooLong = ProjectFolder::nameTooLong(name); !tooLong.isEmpty())
        return fail(tooLong);
    // Checked by the reader itself before anything is written: what cannot be opened
    // again is not saved.
    const QByteArray document = ProjectDocument::toText(snapshot);
    {
        project::Snapshot reread;
        QString refusal;
        if (!ProjectDocument::fromText(document, reread, &refusal))
            return fail(refusal + QLatin1Char('.'));
    }
    if (folder)
        return saveInto(*folder, name, snapshot, document);
    if (!QDir().mkpath(path))
        return fail(QStringLiteral("cannot make the folder %1.").arg(path));
    return saveInto(OwnFolder::openPath(path), name, snapshot, document);
}

} // namespace

bool ProjectFolder::nameFits(const QString& name) { return QFile::encodeName(name).size() <= kMaxNameBytes; }

QString ProjectFolder::nameTooLong(const QString& name)
{
    if (nameFits(name))
        return QString();
    return QStringLiteral("a project name can have at most %1 bytes (a letter outside A to Z takes two or more), "
                          "and this one has %2.")
        .arg(kMaxNameBytes)
        .arg(QFile::encodeName(name).size());
}

ProjectFolder::Outcome ProjectFolder::save(const QString& folder, const QString& name,
                                           const project::Snapshot& snapshot)
{
    return checkAndSave(folder, nullptr, name, snapshot);
}

ProjectFolder::Outcome ProjectFolder::save(const OwnFolder& folder, const QString& name,
                                           const project::Snapshot& snapshot)
{
    return checkAndSave(QString(), &folder, name, snapshot);
}

int ProjectFolder::kindFromRow(int row, int fallback)
{
    static const int afterSinCos[] = {pelk::CrossLine, pelk::SmoothLine, pelk::Ray,     pelk::ShootingStar,
                                      pelk::Plasma,    pelk::Rainbow,    pelk::NightSky, pelk::TestAnimation};
    if (row == -1)
        return pelk::Image;
    if (row >= 0 && row <= 13)
        return row;
    if (row >= 14 && row <= 21)
        return afterSinCos[row - 14];
    return fallback;
}

ProjectFolder::Opened ProjectFolder::open(const QString& kprojPath)
{
    Opened out;
    const QFileInfo info(kprojPath);
    out.folder = info.absolutePath();
    out.baseName = info.fileName().remove(QLatin1String(".kproj"));
    auto refuse = [&](const QString& why) {
        out.message = QStringLiteral("The project file %1 cannot be opened: %2").arg(kprojPath, why);
        return out;
    };
    QString why;
    if (!recover(out.folder, out.baseName, &why))
        return refuse(why);
    if (!info.exists())
        return refuse(QStringLiteral("it does not exist."));

    QByteArray bytes;
    if (!safefile::readLimited(kprojPath, ProjectDocument::kMaxFileSize, &bytes, &why))
        return refuse(why);
    if (bytes.size() > ProjectDocument::kMaxFileSize)
        return refuse(QStringLiteral("it is larger than %1 MB.").arg(ProjectDocument::kMaxFileSize / (1024 * 1024)));
    if (bytes.isEmpty()) {
        // A project made on the start screen and not saved yet.
        out.ok = true;
        out.newEmpty = true;
        return out;
    }
    project::Snapshot stored;
    if (!ProjectDocument::fromText(bytes, stored, &why))
        return refuse(why + QLatin1Char('.'));

    project::Snapshot s = stored;
    s.library.clear();
    s.clips.clear();
    s.patch.reset();
    s.patchFile.clear();

    // The library, with clips numbered afresh in library order.
    const QString animations = join(out.folder, kAnimations);
    const bool haveAnimations = QFileInfo(animations).isDir();
    bool toldNoAnimations = false;
    QHash<int, int> clipIndex; // stored vectorIndex -> new
    QSet<QString> mediaNames;
    // Missing media files, each once (tiles and blocks name the same files), told in one
    // warning at the place of the first.
    QStringList missingMedia;
    QSet<QString> missingSeen;
    qsizetype missingAt = -1;
    const auto noteMissing = [&](const QString& path) {
        if (missingAt < 0)
            missingAt = out.warnings.size();
        if (!missingSeen.contains(path)) {
            missingSeen.insert(path);
            missingMedia << path;
        }
    };
    for (int n = 0; n < stored.library.size(); ++n) {
        project::LibraryItem item = stored.library[n];
        if (!item.isClip()) {
            // A missing file keeps its tile and path: it plays again once it is back.
            if (!QFileInfo(mediaPath(item)).isFile())
                noteMissing(mediaPath(item));
            if (mediaNames.contains(item.fileName)) {
                out.warnings << QStringLiteral("File is already appended!");
                continue;
            }
            mediaNames.insert(item.fileName);
            s.library.append(item);
            continue;
        }
        if (!haveAnimations) {
            if (!toldNoAnimations)
                out.warnings << QStringLiteral("Animations folder does not exist!");
            toldNoAnimations = true;
            continue;
        }
        const QString clipFile = join(animations, QString::number(n) + QLatin1String(".kmxa"));
        if (!QFileInfo::exists(clipFile))
            continue; // a clip without its file is dropped, as it always was
        QByteArray clipBytes;
        project::Clip clip;
        AnimationSettingsJson::FileInfo clipInfo;
        if (!safefile::readLimited(clipFile, AnimationSettingsJson::kMaxFileSize, &clipBytes, &why) ||
            !AnimationSettingsJson::fromText(clipBytes, clip.settings, &clipInfo, &why)) {
            out.warnings << QStringLiteral("The clip file %1 cannot be read: %2").arg(clipFile, why);
            continue;
        }
        clip.kind = clipInfo.kind >= 0 ? clipInfo.kind : kindFromRow(clipInfo.rowOut, -1);
        const int index = s.clips.size();
        s.clips.append(clip);
        if (!clipIndex.contains(item.vectorIndex))
            clipIndex.insert(item.vectorIndex, index);
        item.vectorIndex = index;
        if (ProjectDocument::clipIndexOf(item.filePath) >= 0)
            item.filePath = ProjectDocument::withClipIndex(item.filePath, index);
        s.library.append(item);
    }

    // Blocks play clips by index, which must still be there, and media by path.
    for (project::Layer& layer : s.layers)
        for (project::Block& block : layer.blocks) {
            if (block.isEmpty())
                continue;
            const int storedIndex = ProjectDocument::clipIndexOf(block.path);
            bool keep;
            if (block.path.contains(QLatin1String("TalumoxAnim"))) {
                keep = storedIndex >= 0 && clipIndex.contains(storedIndex);
                if (keep)
                    block.path = ProjectDocument::withClipIndex(block.path, clipIndex.value(storedIndex));
            } else {
                // Kept with its path, as its library tile is.
                keep = true;
                if (!QFileInfo(block.path).isFile())
                    noteMissing(block.path);
            }
            if (!keep) {
                const QPoint mpos = block.mpos;
                block = project::Block();
                block.mpos = mpos;
            }
        }
    if (!missingMedia.isEmpty())
        out.warnings.insert(missingAt, missingMediaMessage(missingMedia));

    if (s.patchPanel) {
        // The patch beside the project file, or the one its reference names when that
        // may be followed; a relative one from its folder.
        const QString beside = join(out.folder, out.baseName + QLatin1String(".kpatch"));
        QString patchPath = beside;
        QString reference = stored.patchFile;
        QString notFollowed;
        if (!reference.isEmpty()) {
            QString refused;
            const QString named = referencedPatch(out.folder, out.baseName, reference,
                                                  isAutosaveProject(out.folder, out.baseName), &refused);
            if (refused.isEmpty()) {
                patchPath = named;
            } else {
                notFollowed = QStringLiteral("The patch file \"%1\" that this project names was not opened: %2 Only a "
                                             "patch file inside the project's folder is opened, and saving the "
                                             "project no longer names it.")
                                  .arg(reference, refused);
                reference.clear();
            }
        }
        patchfile::Content content;
        QString why;
        if (!QFileInfo::exists(patchPath) && !QFileInfo(patchPath).isSymLink()) {
            why = QStringLiteral("The file does not exist.");
        } else {
            const patchfile::Outcome loaded = patchfile::load(patchPath, content);
            if (!loaded.ok || !patchHasLeds(content))
                why = loaded.ok || loaded.message.isEmpty() ? QStringLiteral("It has no LEDs or cannot be read.")
                                                            : loaded.message;
        }
        out.keptPatchFile = patchPath;
        out.keptPatchReference = reference;
        if (why.isEmpty()) {
            s.patch = content;
            if (!notFollowed.isEmpty())
                out.warnings << notFollowed + QStringLiteral("\n\nThe project's own patch %1 was opened.").arg(patchPath);
        } else {
            // The project opens without it, but keeps it: nothing the user did not
            // remove leaves the project.
            const QString kept = keptPatchMessage(patchPath, why);
            out.warnings << (notFollowed.isEmpty() ? kept : notFollowed + QStringLiteral("\n\n") + kept);
            out.keptPatchPanel = s.patchPanel;
            s.patchPanel.reset();
        }
    }

    out.snapshot = s;
    out.ok = true;
    return out;
}
