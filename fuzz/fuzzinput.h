#pragma once
// Helpers the folder fuzz targets share: the input cut into length-prefixed sections,
// files and links made whole (a failure is the harness's fault, so it aborts), and a
// folder's tree read without following links.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include "../tests/support/foldertree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace fuzzinput {

// Each section is two big-endian length bytes, then that many bytes (cut at the end).
struct Sections {
    const uint8_t* data;
    size_t size;
    QByteArray next()
    {
        if (size < 2) {
            size = 0;
            return QByteArray();
        }
        const size_t length = std::min<size_t>((size_t(data[0]) << 8) | data[1], size - 2);
        const QByteArray bytes(reinterpret_cast<const char*>(data + 2), int(length));
        data += 2 + length;
        size -= 2 + length;
        return bytes;
    }
};

inline void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

inline void link(const QString& target, const QString& path)
{
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0)
        std::abort();
}

using foldertree::tree;

} // namespace fuzzinput
