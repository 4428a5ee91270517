// recent.json near its size limit, in a zone whose clocks change (Europe/Berlin).
// Input: byte 0 sets the file's size, from 256 KiB under the limit to 254 KiB over
// it in steps of 2 KiB; byte 1, when odd, puts a value that is not an entry at every
// seventh place, and its upper bits lengthen the entries' folder (from 200 to 1216
// characters, so 13,000 to 60,000 entries); the rest, cut at newlines, is up to 32
// time texts that the entries take in turn (each with a name of its own). Contract: a file over the limit reads
// as an empty list with a warning; one under it reads without a warning as exactly
// what reading every time with QDateTime, a stable sort (an unreadable time first)
// and keeping the last 1000 gives.
#include "engine/files/recentprojects.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

#include <time.h>

namespace {

// Folders of at least this many characters keep the count of entries in a file near
// the limit to some tens of thousands, which a run reads in a few seconds.
constexpr int kMinFolder = 200;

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
    const qint64 target = RecentProjects::kMaxFileSize - 256 * 1024 + qint64(data[0]) * 2048;
    const bool strays = data[1] & 1;
    QStringList times;
    for (const QByteArray& line : QByteArray(reinterpret_cast<const char*>(data + 2), int(size - 2)).split('\n'))
        if (times.size() < 32)
            times.append(QString::fromUtf8(line.left(40)));
    if (times.isEmpty())
        times.append(QString());
    QVector<QByteArray> timeJson;
    for (const QString& t : times)
        timeJson.append(jsonString(t));

    // The file, entry by entry, up to the target size exactly (blanks fill the rest),
    // written into one buffer.
    const QByteArray location = "\"/" + QByteArray(kMinFolder + (data[1] >> 1) * 8, 'x') + "\"}";
    QByteArray bytes("[");
    bytes.reserve(target + 4096);
    QVector<int> timeOfEntry; // per element: the time's index, -1 for a stray value
    for (int i = 0;; ++i) {
        const bool stray = strays && i % 7 == 6;
        const int t = i % int(timeJson.size());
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
    const QJsonArray shown = RecentProjects(path).readOrdered(&warning);
    if (bytes.size() > RecentProjects::kMaxFileSize) {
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
    const int first = std::max(0, int(order.size()) - RecentProjects::kMaxEntries);
    if (shown.size() != qsizetype(order.size()) - first)
        std::abort();
    for (int i = first; i < int(order.size()); ++i) {
        const int element = order[i];
        const QJsonObject expected =
            timeOfEntry[element] < 0
                ? QJsonObject()
                : QJsonObject{{"fileName", QStringLiteral("n%1").arg(element)},
                              {"lastBuildTime", times[timeOfEntry[element]]},
                              {"location", QString::fromLatin1(location.mid(1, location.size() - 3))}};
        if (shown.at(i - first).toObject() != expected)
            std::abort();
    }
    return 0;
}
