/*
 * checkName applies its rules in a fixed order, so a name failing several reports the first:
 * emptiness, length and form, reserved device names, forbidden characters, then the byte limit.
 * create runs that check and the directory checks before touching the disk, then makes the folder,
 * the empty project file and Animations in that order, removing the project file if Animations
 * fails. Each call first clears m_folder, m_file and m_error.
 */
#include "AnimationDataSave/newprojectlayout.h"

#include "engine/files/projectfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// The field texts the window shows on error count as empty or invalid names, so Create pressed
// again with a message still in the field is refused.
const QString EmptyNameText = QStringLiteral("Empty Project Name!");
const QString InvalidNameText = QStringLiteral("Invalid Project Name!");
const QString EmptyDirectoryText = QStringLiteral("Empty Directory!");

// Names the file systems the projects travel to refuse or treat specially.
bool reservedName(const QString& name)
{
    // Matches the name alone or with any extension, in any case: "nul.txt" and "Com3" match,
    // "COM0" and "CONSOLE" do not.
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(name).hasMatch();
}

bool forbiddenCharacter(QChar c)
{
    // Refuses control characters below 0x20, DEL, and the path and wildcard characters.
    return c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
        || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<')
        || c == QLatin1Char('>') || c == QLatin1Char('|') || c == QChar(0x7f);
}
} // namespace

NewProjectLayout::Outcome NewProjectLayout::checkName(const QString& name)
{
    if (name.isEmpty() || name == EmptyNameText)
        return Outcome::EmptyName;
    if (name.size() < 2 || name == InvalidNameText)
        return Outcome::InvalidName;
    if (name.front().isSpace() || name.back().isSpace() || name.endsWith(QLatin1Char('.')))
        return Outcome::InvalidName;
    // ".." anywhere is refused, so "a..b" fails as well.
    if (name.contains(QLatin1String("..")) || reservedName(name))
        return Outcome::InvalidName;
    for (QChar c : name)
        if (forbiddenCharacter(c))
            return Outcome::InvalidName;
    if (!ProjectFolder::nameFits(name))
        return Outcome::NameTooLong;
    return Outcome::Created;
}

NewProjectLayout::Outcome NewProjectLayout::create(const QString& name, const QString& directory)
{
    m_folder.clear();
    m_file.clear();
    m_error.clear();
    const Outcome nameOutcome = checkName(name);
    if (nameOutcome != Outcome::Created)
        return nameOutcome;
    if (directory.isEmpty() || directory == EmptyDirectoryText)
        return Outcome::EmptyDirectory;
    if (!QFileInfo(directory).isDir())
        return Outcome::DirectoryNotFound;

    const QString folder = QDir::cleanPath(directory + QLatin1Char('/') + name);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".kproj");
    if (QFileInfo::exists(file))
        return Outcome::ProjectExists;

    const QFileInfo folderInfo(folder);
    if (folderInfo.exists() && !folderInfo.isDir()) {
        m_error = QStringLiteral("%1 exists and is not a folder.").arg(folder);
        return Outcome::CreateFailed;
    }
    // An existing folder is reused, so a folder without N.kproj still becomes the project's home.
    if (!folderInfo.exists() && !QDir().mkdir(folder)) {
        m_error = QStringLiteral("The folder %1 could not be created.").arg(folder);
        return Outcome::CreateFailed;
    }
    // NewOnly: a project file that appeared in the meantime is never emptied.
    QFile project(file);
    if (!project.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_error = QStringLiteral("The project file %1 could not be created: %2").arg(file, project.errorString());
        return Outcome::CreateFailed;
    }
    project.close();
    const QString animations = folder + QStringLiteral("/Animations");
    if (!QFileInfo(animations).isDir() && !QDir().mkdir(animations)) {
        m_error = QStringLiteral("The folder %1 could not be created.").arg(animations);
        QFile::remove(file);
        return Outcome::CreateFailed;
    }
    m_folder = folder;
    m_file = file;
    return Outcome::Created;
}
