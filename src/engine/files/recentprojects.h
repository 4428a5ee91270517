#pragma once
// recent.json: one JSON array of {"fileName", "location", "lastBuildTime"} objects
// ("dd.MM.yyyy hh:mm", local time), in the order the projects were first recorded.
// Every write goes through QSaveFile; content that cannot be read is kept aside as
// recent.json.damaged before a new list replaces it. A file longer than the size
// limit (kMaxFileSize, or the smaller one a test gives) is not read.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

class RecentProjects {
public:
    static constexpr int kMaxEntries = 1000;
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
    static const char* const kTimeFormat; // "dd.MM.yyyy hh:mm"

    // The file at path; the default is TalumoxDoc/recent.json. A file longer than
    // maxFileSize is not read; the program always uses kMaxFileSize, a test may give a
    // smaller limit to reach it cheaply.
    explicit RecentProjects(QString path = defaultPath(), qint64 maxFileSize = kMaxFileSize);
    static QString defaultPath();
    const QString& path() const { return m_path; }

    // Records a saved project: the entry of the same name and folder is replaced in
    // place, or a new one appended; past kMaxEntries the ones with the oldest times
    // go (an unreadable time is the oldest; the first of equals), so a longer file
    // written by someone else is brought back to the limit. False with *error when
    // the file could not be written; it is then unchanged.
    bool record(const QString& fileName, const QString& location, const QDateTime& now, QString* error);

    // The entries ordered by time, oldest first (entries with equal times keep the
    // file's order; an unreadable time sorts first), at most kMaxEntries: the newest,
    // as record() would keep them. A missing or unreadable file gives an empty list
    // and, for the latter, *warning says why.
    QJsonArray readOrdered(QString* warning) const;

    // Removes entry from the file (the first equal one) and writes the rest back in
    // the file's own order, at most kMaxEntries of them (the newest). False with
    // *error when it is not there or the write failed.
    bool remove(const QJsonObject& entry, QString* error);

    // Inserts entry before the first one whose time is later (invalid before valid).
    static void insertInOrder(QJsonArray& array, const QJsonObject& entry);
    static QDateTime timeOf(const QJsonObject& entry);
    // The positions of the entries kept (at most kMaxEntries: the newest; an
    // unreadable time is the oldest, the first of equals the older), by time, oldest
    // first, equal times in array order: the order of timeOf. Only the times of the
    // entries it keeps (and of skipped clock readings met on the way) are converted
    // to local time, not one per entry of a long file.
    static QVector<int> newestByTime(const QJsonArray& array);
    // Past kMaxEntries, removes the oldest entries (as newestByTime); the others keep
    // their order.
    static void keepNewest(QJsonArray& array);

private:
    enum class Read { Missing, Ok, Damaged, Refused };
    Read readFile(QJsonArray* array, QByteArray* raw, QString* why) const;
    bool write(const QJsonArray& array, QString* error) const;

    QString m_path;
    qint64 m_maxFileSize;
};
