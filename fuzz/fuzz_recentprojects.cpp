// recent.json's content. An input that starts with '*' seeds a generator instead:
// byte 1 gives the length (from the limit up to twice it), byte 2 a step in minutes,
// and the rest, when it is a JSON array, the entries that are repeated (each copy
// renamed and moved on by the step). Contract: reading never fails on any content (a
// bad file is an empty list) and gives at most the limit, oldest first; recording a
// project afterwards gives a list of at most the limit that holds the project, and
// content that could not be read is kept, byte for byte, beside it.
#include "engine/files/recentprojects.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

namespace {

QByteArray generated(const QByteArray& seed)
{
    const int count = RecentProjects::kMaxEntries
        + (seed.size() > 1 ? quint8(seed[1]) : 0) * RecentProjects::kMaxEntries / 255;
    const int step = seed.size() > 2 ? quint8(seed[2]) : 0;
    const QJsonDocument doc = QJsonDocument::fromJson(seed.mid(3));
    QJsonArray pattern = doc.isArray() ? doc.array() : QJsonArray();
    if (pattern.isEmpty())
        pattern.append(QJsonObject{{"fileName", "a"}, {"location", "/a"}, {"lastBuildTime", "01.01.2025 00:00"}});
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        const int copy = i / int(pattern.size());
        QJsonValue v = pattern.at(i % pattern.size());
        if (v.isObject()) {
            QJsonObject o = v.toObject();
            o.insert("fileName", o.value("fileName").toString() + QString::number(copy));
            const QDateTime t = RecentProjects::timeOf(o);
            if (t.isValid())
                o.insert("lastBuildTime", t.addSecs(60LL * step * copy).toString(RecentProjects::kTimeFormat));
            v = o;
        }
        out.append(v);
    }
    return QJsonDocument(out).toJson();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const QByteArray bytes = input.startsWith('*') ? generated(input) : input;
    const QString path = dir.path() + QStringLiteral("/recent.json");
    QFile::remove(path + QStringLiteral(".damaged"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return 0;
    }
    RecentProjects recent(path);
    QString warning;
    const QJsonArray ordered = recent.readOrdered(&warning);
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const int expected = doc.isArray() ? std::min(int(doc.array().size()), RecentProjects::kMaxEntries) : 0;
    if (doc.isArray() != warning.isEmpty() || ordered.size() != expected)
        std::abort();
    for (int i = 1; i < ordered.size(); ++i) {
        const QDateTime a = RecentProjects::timeOf(ordered.at(i - 1).toObject());
        const QDateTime b = RecentProjects::timeOf(ordered.at(i).toObject());
        if (b.isValid() ? a.isValid() && b < a : a.isValid())
            std::abort();
    }

    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0));
    if (!recent.record(QStringLiteral("fuzz"), QStringLiteral("/fuzz"), now, nullptr))
        std::abort();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    const QJsonDocument after = QJsonDocument::fromJson(f.readAll());
    if (!after.isArray() || after.array().size() > RecentProjects::kMaxEntries)
        std::abort();
    int mine = 0;
    for (const QJsonValue& v : after.array())
        if (v[QLatin1String("fileName")] == QLatin1String("fuzz") && v[QLatin1String("location")] == QLatin1String("/fuzz"))
            ++mine;
    // Past the limit the oldest goes, which can only be the new entry when every
    // other one is newer; a list that held the project already may hold it twice.
    const bool full = doc.isArray() && doc.array().size() >= RecentProjects::kMaxEntries;
    if ((mine == 0 && !full) || (mine > 1 && !doc.isArray()))
        std::abort();
    if (!doc.isArray()) {
        QFile kept(path + QStringLiteral(".damaged"));
        if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != bytes)
            std::abort();
    }
    return 0;
}
