#pragma once
// Small helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testenv {

// A UDP port on 127.0.0.1 that was free a moment ago.
quint16 freeUdpPort();

// Hex dump "41 72 74 ..." of bytes, for readable byte comparisons.
QString hex(const void* data, int size);
QString hex(const QByteArray& bytes);

// Writes bytes to a file in dir and returns its path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

} // namespace testenv
