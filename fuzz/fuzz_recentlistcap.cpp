// recent.json near its size limit, in a zone whose clocks change (Europe/Berlin).
// Input: byte 0 sets the file's size, from 256 KiB under the limit to 254 KiB over
// it in steps of 2 KiB; byte 1, when odd, puts a value that is not an entry at every
// seventh place; the rest, cut at newlines, is up to 32 time texts that the entries
// take in turn (each with a name of its own). Contract: a file over the limit reads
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
#include <cstdlib>
#include <numeric>

#include <time.h>

namespace {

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

    // The file, entry by entry, up to the target size exactly (blanks fill the rest).
    QByteArray bytes("[");
    bytes.reserve(target + 256);
    QVector<int> timeOfEntry; // per element: the time's index, -1 for a stray value
    for (int i = 0;; ++i) {
        QByteArray element;
        if (strays && i % 7 == 6)
            element = "7";
        else
            element = "{\"fileName\":\"n" + QByteArray::number(i) + "\",\"lastBuildTime\":" +
                      timeJson[i % timeJson.size()] + ",\"location\":\"/l\"}";
        if (bytes.size() + 1 + element.size() + 1 > target)
            break;
        if (i > 0)
            bytes += ',';
        bytes += element;
        timeOfEntry.append(strays && i % 7 == 6 ? -1 : i % int(timeJson.size()));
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
    const auto rankOf = [&](int element) { return timeOfEntry[element] < 0 ? -1 : rank[timeOfEntry[element]]; };
    QVector<int> order(timeOfEntry.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rankOf(a) < rankOf(b); });
    const int first = std::max(0, int(order.size()) - RecentProjects::kMaxEntries);
    if (shown.size() != order.size() - first)
        std::abort();
    for (int i = first; i < order.size(); ++i) {
        const int element = order[i];
        const QJsonObject expected =
            timeOfEntry[element] < 0
                ? QJsonObject()
                : QJsonObject{{"fileName", QStringLiteral("n%1").arg(element)},
                              {"lastBuildTime", times[timeOfEntry[element]]},
                              {"location", QStringLiteral("/l")}};
        if (shown.at(i - first).toObject() != expected)
            std::abort();
    }
    return 0;
}
