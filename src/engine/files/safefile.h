#pragma once
// Guards for files the program reads from and writes to outside paths: only
// regular files are opened for reading (a named pipe or device would block or
// never end), and saves go through QSaveFile with every short write detected and
// described.

#include <QByteArray>
#include <QString>

#include <functional>

class QSaveFile;

namespace safefile {

// True when fileName names a regular file (after following links). Checked before
// opening: opening a named pipe for reading blocks until a writer comes.
bool isRegularFile(const QString& fileName);

// The one check every reader of an outside file makes before opening it: true for a
// regular file (after following links); otherwise false and *error (when given)
// names what the path is instead (a named pipe, a socket, a device, a folder, or
// nothing). Only looks at the path: never opens it, so it never blocks.
bool checkRegularFile(const QString& fileName, QString* error);

// Reads at most maxBytes + 1 bytes of a regular file into *bytes, so that a caller
// sees a file that is too large without reading all of it. The path is checked as
// above, then opened without waiting (O_NONBLOCK) and what was opened is checked
// again: a named pipe or anything else put in the file's place after the check is
// refused with the same messages, never waited on; the bytes come from that descriptor.
bool readLimited(const QString& fileName, qint64 maxBytes, QByteArray* bytes, QString* error);

// Test seam: called with the file's name between readLimited's check and its open,
// so that a test can put something else in its place. Empty in the program.
using OpenHook = std::function<void(const QString& fileName)>;
void setOpenHook(OpenHook hook);

// Process-wide and idempotent: a write beyond the file-size limit then fails with
// an error instead of killing the process with SIGXFSZ.
void ignoreFileSizeSignal();

// Writes bytes as the whole new content of fileName, atomically: on failure the
// previous file stays as it was, false is returned and *error (when given) says
// what happened.
bool saveAtomically(const QString& fileName, const QByteArray& bytes, QString* error);

// The end of a save written piece by piece into an open QSaveFile: flushes it, checks
// that expectedSize bytes reached the file and commits. On failure the writing is
// cancelled (nothing replaces the file), false is returned and *error says why.
bool commitChecked(QSaveFile& file, qint64 expectedSize, QString* error);

} // namespace safefile
