#include "engine/files/recentprojects.h"

#include "engine/files/safefile.h"
#include "Platform/userfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <numeric>

const char* const RecentProjects::kTimeFormat = "dd.MM.yyyy hh:mm";

RecentProjects::RecentProjects(QString path) : m_path(std::move(path)) {}

QString RecentProjects::defaultPath() { return userfolder::docFile(QStringLiteral("recent.json")); }

QDateTime RecentProjects::timeOf(const QJsonObject& entry)
{
    return QDateTime::fromString(entry.value(QLatin1String("lastBuildTime")).toString(), QLatin1String(kTimeFormat));
}

namespace {

// a < b with an invalid time before every valid one.
bool earlier(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}

} // namespace

void RecentProjects::insertInOrder(QJsonArray& array, const QJsonObject& entry)
{
    const QDateTime t = timeOf(entry);
    for (int i = 0; i < array.size(); ++i)
        if (earlier(t, timeOf(array.at(i).toObject()))) {
            array.insert(i, entry);
            return;
        }
    array.append(entry);
}

QVector<int> RecentProjects::orderByTime(const QJsonArray& array)
{
    QVector<QDateTime> times;
    times.reserve(array.size());
    for (const QJsonValue& v : array)
        times.append(timeOf(v.toObject()));
    QVector<int> order(array.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return earlier(times[a], times[b]); });
    return order;
}

void RecentProjects::keepNewest(QJsonArray& array)
{
    if (array.size() <= kMaxEntries)
        return;
    // Removing the oldest (the first of equals) one at a time removes exactly these.
    const QVector<int> order = orderByTime(array);
    QVector<bool> drop(array.size(), false);
    for (int i = 0; i < array.size() - kMaxEntries; ++i)
        drop[order[i]] = true;
    QJsonArray kept;
    for (int i = 0; i < array.size(); ++i)
        if (!drop[i])
            kept.append(array.at(i));
    array = kept;
}

RecentProjects::Read RecentProjects::readFile(QJsonArray* array, QByteArray* raw, QString* why) const
{
    *array = QJsonArray();
    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink())
        return Read::Missing;
    if (!safefile::readLimited(m_path, kMaxFileSize, raw, why))
        return Read::Refused;
    if (raw->size() > kMaxFileSize) {
        *why = QStringLiteral("%1 is larger than %2 MB.").arg(m_path).arg(kMaxFileSize / (1024 * 1024));
        return Read::Damaged;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(*raw);
    if (!doc.isArray()) {
        *why = QStringLiteral("Invalid JSON format or not an array.");
        return Read::Damaged;
    }
    *array = doc.array();
    return Read::Ok;
}

bool RecentProjects::write(const QJsonArray& array, QString* error) const
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        if (error)
            *error = QStringLiteral("Could not create recent.json");
        return false;
    }
    return safefile::saveAtomically(m_path, QJsonDocument(array).toJson(QJsonDocument::Indented), error);
}

bool RecentProjects::record(const QString& fileName, const QString& location, const QDateTime& now, QString* error)
{
    QJsonArray list;
    QByteArray raw;
    QString why;
    switch (readFile(&list, &raw, &why)) {
    case Read::Refused:
        // A pipe or a folder in its place is not ours to replace.
        if (error)
            *error = why;
        return false;
    case Read::Damaged:
        // Whatever was there is kept, not lost, before a new list starts.
        if (!safefile::saveAtomically(m_path + QLatin1String(".damaged"), raw, error))
            return false;
        break;
    case Read::Missing:
    case Read::Ok:
        break;
    }

    const QJsonObject entry{{"fileName", fileName},
                            {"location", location},
                            {"lastBuildTime", now.toString(QLatin1String(kTimeFormat))}};
    bool replaced = false;
    for (int i = 0; i < list.size() && !replaced; ++i) {
        const QJsonObject o = list.at(i).toObject();
        if (o.value(QLatin1String("fileName")).toString() == fileName &&
            o.value(QLatin1String("location")).toString() == location) {
            list.replace(i, entry);
            replaced = true;
        }
    }
    if (!replaced)
        list.append(entry);
    keepNewest(list);
    return write(list, error);
}

QJsonArray RecentProjects::readOrdered(QString* warning) const
{
    QJsonArray list;
    QByteArray raw;
    QString why;
    const Read read = readFile(&list, &raw, &why);
    if (read == Read::Missing) {
        if (warning)
            *warning = QStringLiteral("recent.json file does not exist.");
        return {};
    }
    if (read != Read::Ok) {
        if (warning)
            *warning = why;
        return {};
    }
    keepNewest(list);
    QJsonArray ordered;
    for (const int i : orderByTime(list))
        ordered.append(list.at(i).toObject());
    return ordered;
}

bool RecentProjects::remove(const QJsonObject& entry, QString* error)
{
    QJsonArray list;
    QByteArray raw;
    QString why;
    if (readFile(&list, &raw, &why) != Read::Ok) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("recent.json file does not exist.") : why;
        return false;
    }
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).toObject() == entry || (!list.at(i).isObject() && entry.isEmpty())) {
            list.removeAt(i);
            keepNewest(list);
            return write(list, error);
        }
    if (error)
        *error = QStringLiteral("The project is no longer in recent.json.");
    return false;
}
