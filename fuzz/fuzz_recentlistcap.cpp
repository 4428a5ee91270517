// recent.json at and near its size limit, in a zone whose clocks change
// (Europe/Berlin). The reader is given a limit of kLimit (1 MiB) instead of the
// program's 16 MiB (which tst_usersettings reads): the boundary is the same at any
// limit, and a 16 MiB file costs seconds a run under the sanitizers.
// Input: byte 0 sets the file's size: 128 is the limit exactly, each step below it
// 2 KiB less (256 KiB under it at 0); 129 is one byte over it, each step above 2 KiB
// more (252 KiB and a byte over it at 255). Byte 1, when odd, puts a value that is
// not an entry at every seventh place, and its upper bits lengthen the entries'
// folder (from 120 to 1136 characters: from about 7,000 values in a file down to
// about 650); the rest, cut at newlines, is up to 32 time texts (their first 40
// bytes) that the entries take in turn, each entry with a name of its own.
// Contract: a file over the limit reads as an empty list with a warning; one at or
// under it reads without a warning as exactly what reading every time with QDateTime,
// a stable sort (an unreadable time first) and keeping the last 1000 gives.
#include "engine/files/recentprojects.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <time.h>

namespace {

constexpr qint64 kLimit = 1024 * 1024;
constexpr int kMinFolder = 120;

// A string as a JSON text, quotes included.
QByteArray jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    if (size < 2)
        return 0;
    const qint64 target = data[0] <= 128 ? kLimit - (128 - data[0]) * 2048 : kLimit + 1 + (data[0] - 129) * 2048;
    const bool strays = data[1] & 1;
    QStringList times;
    const char* const end = reinterpret_cast<const char*>(data + size);
    for (const char* line = reinterpret_cast<const char*>(data + 2); times.size() < 32;) {
        const char* newline = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
        if (!newline)
            newline = end;
        times.append(QString::fromUtf8(line, int(std::min<std::ptrdiff_t>(newline - line, 40))));
        if (newline == end)
            break;
        line = newline + 1;
    }
    QVector<QByteArray> timeJson;
    for (const QString& t : times)
        timeJson.append(jsonString(t));

    // The file, entry by entry, up to the target size exactly (blanks fill the rest),
    // written into one buffer.
    const QByteArray location = "\"/" + QByteArray(kMinFolder + (data[1] >> 1) * 8, 'x') + "\"}";
    QByteArray bytes("[");
    bytes.reserve(target + 4096);
    QVector<int> timeOfEntry; // per element: the time's index, -1 for a stray value
    for (int i = 0, entries = 0;; ++i) {
        const bool stray = strays && i % 7 == 6;
        const int t = entries % int(timeJson.size());
        char number[16];
        const int digits = int(std::to_chars(number, number + sizeof number, i).ptr - number);
        const qsizetype length = stray ? 1
                                       : qsizetype(sizeof "{\"fileName\":\"n") - 1 + digits
                                             + qsizetype(sizeof "\",\"lastBuildTime\":") - 1 + timeJson[t].size()
                                             + qsizetype(sizeof ",\"location\":") - 1 + location.size();
        if (bytes.size() + 1 + length + 1 > target)
            break;
        if (i > 0)
            bytes += ',';
        if (stray) {
            bytes += '7';
        } else {
            bytes += "{\"fileName\":\"n";
            bytes.append(number, digits);
            bytes += "\",\"lastBuildTime\":";
            bytes += timeJson[t];
            bytes += ",\"location\":";
            bytes += location;
        }
        timeOfEntry.append(stray ? -1 : t);
        entries += !stray;
    }
    bytes += QByteArray(std::max<qint64>(0, target - bytes.size() - 1), ' ');
    bytes += ']';

    const QString path = dir.path() + QStringLiteral("/recent.json");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }
    QString warning;
    const QJsonArray shown = RecentProjects(path, kLimit).readOrdered(&warning);
    if (bytes.size() > kLimit) {
        if (!shown.isEmpty() || warning.isEmpty())
            std::abort();
        return 0;
    }
    if (!warning.isEmpty())
        std::abort();

    // Each distinct text read once, as before: its rank among the readable times.
    QVector<QDateTime> read;
    for (const QString& t : times)
        read.append(QDateTime::fromString(t, QLatin1String(RecentProjects::kTimeFormat)));
    QVector<int> rank(times.size(), -1);
    for (int a = 0; a < times.size(); ++a)
        if (read[a].isValid()) {
            rank[a] = 0;
            for (int b = 0; b < times.size(); ++b)
                if (read[b].isValid() && read[b] < read[a])
                    ++rank[a];
        }
    // A stable sort by rank: one bucket per rank, each in file order.
    std::vector<std::vector<int>> buckets(times.size() + 1);
    for (int element = 0; element < int(timeOfEntry.size()); ++element) {
        const int t = timeOfEntry.at(element);
        buckets[t < 0 ? 0 : rank.at(t) + 1].push_back(element);
    }
    std::vector<int> order;
    order.reserve(timeOfEntry.size());
    for (const std::vector<int>& bucket : buckets)
        order.insert(order.end(), bucket.begin(), bucket.end());
    const QString folder = QString::fromLatin1(location.mid(1, location.size() - 3));
    const int first = std::max(0, int(order.size()) - RecentProjects::kMaxEntries);
    if (shown.size() != qsizetype(order.size()) - first)
        std::abort();
    // Field by field: a stray shows as an empty object, an entry as its three strings.
    const auto is = [](const QJsonObject& o, QLatin1String key, const QString& text) {
        const QJsonValue v = o.value(key);
        return v.isString() && v.toString() == text;
    };
    for (int i = first; i < int(order.size()); ++i) {
        const int element = order[i];
        const QJsonValue value = shown.at(i - first);
        const QJsonObject o = value.toObject();
        const int t = timeOfEntry[element];
        if (!value.isObject() || o.size() != (t < 0 ? 0 : 3))
            std::abort();
        if (t >= 0
            && (!is(o, QLatin1String("fileName"), QLatin1Char('n') + QString::number(element))
                || !is(o, QLatin1String("lastBuildTime"), times[t]) || !is(o, QLatin1String("location"), folder)))
            std::abort();
    }
    return 0;
}
