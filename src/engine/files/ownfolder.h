#pragma once
// A folder the program removes, empties and renames as its own (the autosave folder,
// a project's recovery folders, a patch folder's parts, the updater's folders), held
// open by its descriptor.
//
// Everything below it is reached relative to that descriptor and never through a
// link: a link found where a folder of the program's own is expected is refused and
// left as it is, a link inside is removed or moved as itself, and a link put in a
// folder's place after it was checked or opened cannot redirect a removal, a move or
// a write. A save makes its folders with makeOwnFolder and writes its files with
// writeFile relative to them, so it needs no path (and no /proc) to reach them.
// The user's own folders (the project folder, TalumoxDoc) are opened with openPath,
// which follows links as any path the user chose does.
//
// Every `error` out-parameter may be null; when given, it is set only on failure.

#include <QByteArray>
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
    bool hasFile(const QString& name) const;   // a regular file, not a link to one
    bool hasLink(const QString& name) const;
    // Nothing at `name`, or a folder. Otherwise false and *error names it.
    bool folderOrNothingAt(const QString& name, QString* error) const;
    // True when `parent` holds this very folder at `name` (not a link, not another one).
    bool isAt(const OwnFolder& parent, const QString& name) const;
    // The names of the entries inside, of any kind.
    QStringList entries() const;
    // The same as the bytes the system gives. A name that is not UTF-8 would not survive
    // the trip through text: whatever is listed to be removed is listed with these.
    QList<QByteArray> entryNames() const;

    // Reads at most maxBytes + 1 bytes of the regular file `name` inside (a link or
    // anything else there is refused), so that a caller sees a file that is too large.
    bool readFile(const QString& name, qint64 maxBytes, QByteArray* bytes, QString* error) const;
    // Writes bytes as the whole new content of `name` inside, atomically: a file
    // beside it is written and synced, then renamed over `name` (a link there is
    // replaced, never followed). On failure `name` is as it was.
    bool writeFile(const QString& name, const QByteArray& bytes, QString* error) const;
    // Copies the regular file `name` of `from` (a link or anything else there is
    // refused) to `name` here, as writeFile writes, in pieces of bounded size, with
    // the permission bits `mode` (st_mode's lowest nine) set on the open copy before it
    // is renamed into place. A file of more than maxBytes bytes is an error that names
    // it, and nothing is written. *copied, when given, is set to the bytes copied.
    bool copyFile(const OwnFolder& from, const QString& name, qint64 maxBytes, quint32 mode, QString* error,
                  qint64* copied = nullptr) const;
    // Makes `name` here the regular file `name` of `from` (a link or anything else there
    // is refused, and so is a name already taken here): a second name of the same file
    // (a hard link: no byte is read or written, *copied is 0). Where the file system or
    // the file's owner allows no link (another file system, one without hard links, a
    // file of someone else's under the kernel's link protection, the link limit), it is
    // copied instead as copyFile copies, with its mode, at most maxBytes bytes, and
    // *copied is set to the bytes copied. Any other failure is an error.
    bool carryFile(const OwnFolder& from, const QString& name, qint64 maxBytes, qint64* copied, QString* error) const;

    // Makes the folder `name` inside; a folder of that name already there passes.
    bool makeFolder(const QString& name, QString* error) const;

    // A folder of the program's own to write into: makes `name` inside (nothing may be
    // there) and opens it without following a link. What opens must be empty, as the
    // folder just made is; anything else is refused with a message naming the path.
    // Files and folders are then made relative to the result, never through its name,
    // and isAt tells whether it is still at that name before anything moves it.
    OwnFolder makeOwnFolder(const QString& name, QString* error) const;

    // Who a folder or file is: its device, inode and kind (st_mode), all 0 when there
    // is nothing.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        quint32 mode = 0;
        bool operator==(const Identity& other) const
        {
            return device == other.device && inode == other.inode && mode == other.mode;
        }
        bool operator!=(const Identity& other) const { return !(*this == other); }
    };
    Identity identity() const;                      // of this folder
    Identity identityOf(const QString& name) const; // of `name` inside, a link as itself

    // Test seam: called with the path of each folder makeOwnFolder has made and opened,
    // before it is checked, so that a test can put something else in its place. Set
    // only while no save runs; empty in the program.
    using MadeHook = std::function<void(const QString& path)>;
    static void setMadeHook(MadeHook hook);
    // Test seam: called with the name before each hard link carryFile makes; an errno it
    // returns stands for the link's failure (0 lets the link be made). Set only while
    // no save runs; empty in the program.
    using LinkHook = std::function<int(const QString& name)>;
    static void setLinkHook(LinkHook hook);
    // Removes the folder `name` inside with everything in it, at any depth. The walk
    // goes down and back up by descriptor (back up through "..", checked to be the
    // folder it came from), holding a few descriptors whatever the depth; an entry
    // that vanishes meanwhile counts as removed. Names inside are handled as the bytes
    // the system gives; memory and time grow with the tree, not with its paths' length.
    bool removeTree(const QString& name, QString* error) const;
    bool removeTree(const QByteArray& name, QString* error) const; // as the bytes entryNames gives
    // Removes `name` inside whatever it is: a folder whole, anything else (a link
    // included) as itself. Nothing there passes.
    bool removeEntry(const QString& name, QString* error) const;
    bool removeEntry(const QByteArray& name, QString* error) const; // as the bytes entryNames gives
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

    // Test seam: called with the folder's path just before a removal opens it, again
    // once it is open, and with the path of each folder inside once the walk has
    // opened it and before it lists it, so that a test can change the tree there. Set
    // only while no removal runs; empty in the program.
    enum class RemovalStage { BeforeOpen, Opened, Entered };
    using RemovalHook = std::function<void(const QString& path, RemovalStage stage)>;
    static void setRemovalHook(RemovalHook hook);

private:
    OwnFolder(int fd, QString path, QString error);
    // Writes `name` atomically from what produce puts into the descriptor of a new file
    // beside it: on false (with *failure an errno, or *why a whole message) nothing
    // changes at `name`.
    using Producer = std::function<bool(int fd, int* failure, QString* why)>;
    bool writeWith(const QString& name, const Producer& produce, QString* error) const;

    int m_fd = -1;
    QString m_path;
    QString m_error;
};
