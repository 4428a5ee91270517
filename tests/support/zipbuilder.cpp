/*
 * Collects entries in order and writes them with libzip to a file in a temporary folder, then
 * returns that file's bytes. Each entry carries a full Unix st_mode (type bits plus permissions).
 * build stores that mode in the upper 16 bits of the external attributes, tagged with the Unix
 * host system. Any libzip failure discards the archive and yields an empty array.
 */
#include "zipbuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <zip.h>

ZipBuilder& ZipBuilder::file(const QString& name, const QByteArray& content, unsigned mode)
{
    // With the default mode this becomes S_IFREG | 0644, octal 100644.
    m_entries.append({name, content, S_IFREG | mode, false});
    return *this;
}

ZipBuilder& ZipBuilder::folder(const QString& name)
{
    m_entries.append({name, QByteArray(), S_IFDIR | 0755, true});
    return *this;
}

ZipBuilder& ZipBuilder::symlink(const QString& name, const QString& target)
{
    // The link target is stored as the entry's content, in UTF-8.
    m_entries.append({name, target.toUtf8(), S_IFLNK | 0777, false});
    return *this;
}

ZipBuilder& ZipBuilder::special(const QString& name, unsigned typeBits)
{
    m_entries.append({name, QByteArray(), typeBits | 0644, false});
    return *this;
}

QByteArray ZipBuilder::build() const
{
    // The folder and the archive in it are removed when build returns, after the bytes have been
    // read.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("built.zip"));
    int error = 0;
    zip_t* zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return QByteArray();
    for (const Entry& e : m_entries) {
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index = -1;
        if (e.isFolder) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The buffer must live until zip_close: libzip copies it when asked to free it.
            void* copy = nullptr;
            if (!e.content.isEmpty()) {
                copy = malloc(size_t(e.content.size()));
                memcpy(copy, e.content.constData(), size_t(e.content.size()));
            }
            // Ownership passes to libzip only when a buffer was allocated; an empty entry uses a
            // null buffer of length zero.
            zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(e.content.size()), copy ? 1 : 0);
            if (!source) {
                free(copy);
                zip_discard(zip);
                return QByteArray();
            }
            // ZIP_FL_OVERWRITE lets a repeated name replace the earlier entry instead of failing.
            index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // When adding fails, the source still belongs to the caller, so it is freed here.
            if (index < 0)
                zip_source_free(source);
        }
        // For example S_IFREG | 0644 shifted left 16 puts 0100644 in the top half of the
        // attributes, where Unix extractors look for the mode.
        if (index < 0 || zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.mode) << 16) != 0) {
            zip_discard(zip);
            return QByteArray();
        }
    }
    // zip_close writes the file; when it fails, the handle stays open and must be discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return QByteArray();
    }
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
