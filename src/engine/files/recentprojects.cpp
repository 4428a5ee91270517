#include "engine/files/recentprojects.h"

#include "engine/files/safefile.h"
#include "Platform/userfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QJsonDocument>

#include <algorithm>

const char* const RecentProjects::kTimeFormat = "dd.MM.yyyy hh:mm";

RecentProjects::RecentProjects(QString path, qint64 maxFileSize) : m_path(std::move(path)), m_maxFileSize(maxFileSize)
{
}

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

namespace {

// A time "dd.MM.yyyy hh:mm" in ASCII digits as one number whose order is the order of
// the wall-clock readings; -1 when the text is anything else. Qt's own reading of the
// format accepts nothing else either.
qint64 wallClockKey(const QString& text)
{
    if (text.size() != 16 || text[2] != QLatin1Char('.') || text[5] != QLatin1Char('.')
        || text[10] != QLatin1Char(' ') || text[13] != QLatin1Char(':'))
        return -1;
    const auto number = [&text](int from, int digits) {
        int value = 0;
        for (int i = from; i < from + digits; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const int day = number(0, 2), month = number(3, 2), year = number(6, 4), hour = number(11, 2),
              minute = number(14, 2);
    if (day < 0 || month < 0 || year < 0 || hour < 0 || minute < 0 || hour > 23 || minute > 59
        || !QDate::isValid(year, month, day))
        return -1;
    return (((qint64(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute;
}

// Which wall-clock readings exist in local time (none does in the minutes a clock
// skips), as the time of the same text read by QDateTime would be valid. Conversions
// cost system calls, so each hour is looked at once: its first and last minute, and
// only when the clock changes within it, the edges of the skipped run by bisection.
class LocalClock {
public:
    bool exists(qint64 key)
    {
        const qint64 hourKey = key / 100;
        auto it = m_skipped.constFind(hourKey);
        if (it == m_skipped.cend())
            it = m_skipped.insert(hourKey, skippedIn(hourKey));
        const int minute = int(key % 100);
        return minute < it->first || minute >= it->second;
    }

private:
    // The minutes [first, second) of the hour that do not exist; empty when none.
    static QPair<int, int> skippedIn(qint64 hourKey)
    {
        const int hour = int(hourKey % 100), day = int(hourKey / 100 % 100), month = int(hourKey / 10000 % 100),
                  year = int(hourKey / 1000000);
        const QDate date(year, month, day);
        const auto at = [&](int minute) { return QDateTime(date, QTime(hour, minute)); };
        const QDateTime first = at(0);
        const QDateTime last = at(59);
        if (first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc())
            return {60, 60};
        // The first minute past the readings before the change, then the first that
        // exists from there on.
        const auto firstFrom = [](int from, const auto& holds) {
            int low = from, high = 60;
            while (low < high) {
                const int mid = (low + high) / 2;
                if (holds(mid))
                    high = mid;
                else
                    low = mid + 1;
            }
            return low;
        };
        const int skipFrom = !first.isValid() ? 0 : firstFrom(1, [&](int m) {
            const QDateTime t = at(m);
            return !t.isValid() || t.offsetFromUtc() != first.offsetFromUtc();
        });
        const int skipTo = firstFrom(skipFrom, [&](int m) { return at(m).isValid(); });
        return {skipFrom, skipTo};
    }

    QHash<qint64, QPair<int, int>> m_skipped;
};

} // namespace

QVector<int> RecentProjects::newestByTime(const QJsonArray& array)
{
    // Local time keeps the order of the wall-clock readings, so the entries are sorted
    // by those, and only the newest are converted, to find the readings a clock skips
    // (unreadable, as QDateTime reads them): a conversion costs system calls, and a
    // long file must not cost one per entry.
    struct Dated {
        qint64 key;
        int index;
    };
    const int count = int(array.size());
    QVector<Dated> dated;
    dated.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qint64 key = wallClockKey(array.at(i)[QLatin1String("lastBuildTime")].toString());
        if (key >= 0)
            dated.append({key, i});
    }
    // Newest first; of equal times the later in the array first, as it goes last.
    std::sort(dated.begin(), dated.end(),
              [](const Dated& a, const Dated& b) { return a.key != b.key ? a.key > b.key : a.index > b.index; });
    QVector<int> readable; // newest first
    QVector<bool> unreadable(count, true);
    LocalClock clock;
    for (const Dated& d : std::as_const(dated)) {
        if (readable.size() == kMaxEntries)
            break;
        if (clock.exists(d.key)) {
            readable.append(d.index);
            unreadable[d.index] = false;
        }
    }
    QVector<int> order;
    order.reserve(std::min(count, kMaxEntries));
    // Short of the limit every time was read: unreadable ones are the oldest, and of
    // them the last in the array stay.
    if (readable.size() < kMaxEntries) {
        QVector<int> rest;
        for (int i = 0; i < count; ++i)
            if (unreadable[i])
                rest.append(i);
        const int room = kMaxEntries - int(readable.size());
        for (int j = std::max(0, int(rest.size()) - room); j < rest.size(); ++j)
            order.append(rest[j]);
    }
    for (auto it = readable.crbegin(); it != readable.crend(); ++it)
        order.append(*it);
    return order;
}

void RecentProjects::keepNewest(QJsonArray& array)
{
    if (array.size() <= kMaxEntries)
        return;
    QVector<bool> keep(array.size(), false);
    for (const int i : newestByTime(array))
        keep[i] = true;
    QJsonArray kept;
    for (int i = 0; i < array.size(); ++i)
        if (keep[i])
            kept.append(array.at(i));
    array = kept;
}

RecentProjects::Read RecentProjects::readFile(QJsonArray* array, QByteArray* raw, QString* why) const
{
    *array = QJsonArray();
    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink())
        return Read::Missing;
    if (!safefile::readLimited(m_path, m_maxFileSize, raw, why))
        return Read::Refused;
    if (raw->size() > m_maxFileSize) {
        constexpr qint64 MB = 1024 * 1024;
        *why = m_maxFileSize % MB == 0
                   ? QStringLiteral("%1 is larger than %2 MB.").arg(m_path).arg(m_maxFileSize / MB)
                   : QStringLiteral("%1 is larger than %2 bytes.").arg(m_path).arg(m_maxFileSize);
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
    QJsonArray ordered;
    for (const int i : newestByTime(list))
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
