#pragma once
// Helpers the folder fuzz targets share: the input cut into length-prefixed sections,
// and files written whole (a failed write is the harness's fault, so it aborts).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

} // namespace fuzzinput
