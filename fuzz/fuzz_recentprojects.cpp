// recent.json's content. Contract: reading never fails on any content (a bad file
// is an empty list); recording a project afterwards gives a list of at most the
// limit that holds the project, and content that could not be read is kept, byte for byte, beside it.
#include "Project/recentprojects.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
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
    if (doc.isArray() != warning.isEmpty() || (doc.isArray() && ordered.size() != doc.array().size()))
        std::abort();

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
