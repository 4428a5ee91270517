#pragma once
// A folder the program removes, empties and renames as its own (the autosave folder,
// a project's recovery folders, a patch folder's parts), held open by its descriptor.
//
// Everything below it is reached relative to that descriptor and never through a
// link: a link found where a folder of the program's own is expected is refused and
// left as it is, a link inside is removed or moved as itself, and a link put in a
// folder's place after it was checked or opened cannot redirect a removal or a move.
// The user's own folders (the project folder, TalumoxDoc) are opened with openPath,
// which follows links as any path the user chose does.

#include <QString>
#include <QStringList>

#include <functional>

class OwnFolder {
public:
    OwnFolder() = default;
    OwnFolder(OwnFolder&& other) noexcept;
    OwnFolder& operator=(OwnFolder&& other) noexcept;
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    ~OwnFolder();

    // Opens a folder the user named (links on the way and at its end followed).
    static OwnFolder openPath(const QString& path);
    // Opens the folder `name` inside this one; a link there is refused.
    OwnFolder child(const QString& name) const;

    bool isValid() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }
    const QString& error() const { return m_error; } // why it is not valid
    QString filePath(const QString& name) const;

    // What is at `name` inside, without following a link there.
    bool has(const QString& name) const;
    bool hasFolder(const QString& name) const; // a folder, not a link to one
    // The names of the entries inside, of any kind.
    QStringList entries() const;

    // Makes the folder `name` inside; a folder of that name already there passes.
    bool makeFolder(const QString& name, QString* error) const;
    // Removes the folder `name` inside with everything in it (see removeFolder).
    bool removeTree(const QString& name, QString* error) const;
    // Removes `name` inside whatever it is: a folder whole, anything else (a link
    // included) as itself. Nothing there passes.
    bool removeEntry(const QString& name, QString* error) const;
    // Renames `name` to `toName` in `to`, replacing what is there as rename does. The
    // entry moves as itself, a link as a link.
    bool moveEntry(const QString& name, const OwnFolder& to, const QString& toName, QString* error) const;
    // As moveEntry, for a folder of the program's own: refused when `name` is not a
    // folder or `toName` is there and is not one (links included).
    bool moveFolder(const QString& name, const OwnFolder& to, const QString& toName, QString* error) const;

    // A link (symbolic link or junction) at path, whatever it names.
    static bool isLink(const QString& path);
    // Nothing at path, or a folder that is no link. Otherwise false and *error names path.
    static bool folderOrNothing(const QString& path, QString* error);
    // Removes the folder at path with everything in it. Nothing there: true. A link or
    // anything but a folder at path: false with *error, nothing removed. The folder is
    // opened without following a link and emptied relative to that descriptor, so a
    // link that takes its place after the check cannot redirect the removal.
    static bool removeFolder(const QString& path, QString* error);

    // Test seam: called with the folder's path just before a removal opens it and
    // again once it is open, so that a test can put a link in its place. Set only
    // while no removal runs; empty in the program.
    enum class RemovalStage { BeforeOpen, Opened };
    using RemovalHook = std::function<void(const QString& path, RemovalStage stage)>;
    static void setRemovalHook(RemovalHook hook);

private:
    OwnFolder(int fd, QString path, QString error);

    int m_fd = -1;
    QString m_path;
    QString m_error;
};
