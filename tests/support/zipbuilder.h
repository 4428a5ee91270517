#pragma once
// Builds zip archives in memory for tests, hostile ones included: any entry name,
// links and special files (Unix attributes), stored or deflated entries.

#include <QByteArray>
#include <QList>
#include <QString>

class ZipBuilder {
public:
    // A regular file; mode gives the Unix permission bits.
    ZipBuilder& file(const QString& name, const QByteArray& content, unsigned mode = 0644);
    // A folder entry (name ending in "/").
    ZipBuilder& folder(const QString& name);
    // A symbolic link entry whose content is its target.
    ZipBuilder& symlink(const QString& name, const QString& target);
    // An entry of another Unix type (e.g. S_IFIFO).
    ZipBuilder& special(const QString& name, unsigned typeBits);

    // The archive's bytes (empty when libzip refused something).
    QByteArray build() const;

private:
    struct Entry {
        QString name;
        QByteArray content;
        unsigned mode = 0;
        bool isFolder = false;
    };
    QList<Entry> m_entries;
};
