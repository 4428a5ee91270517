// Prints how long the start screen's recent list takes to show for recent.json files
// under the size limit: 150,000 entries with short names and folders, as many of the
// shortest entries as fit, and as many again whose times a clock skips (in a zone
// that changes its clocks, TZ=Europe/Berlin; elsewhere they are ordinary times). For each: reading and ordering alone (readOrdered), and
// the list built and shown (SearchProjects, offscreen), the best of three. Run by
// hand (QT_QPA_PLATFORM=offscreen); nothing is asserted.
#include "AnimationDataSave/recentprojectspanel.h"
#include "engine/files/recentprojects.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Names and folders of ordinary length, or the shortest entries (as many as fit),
// written without blanks.
QByteArray recentFile(int count, bool shortest)
{
    QRandomGenerator random(42);
    const QDateTime first(QDate(2015, 1, 1), QTime(0, 0));
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const QString name = shortest ? QString::number(i, 36) : QStringLiteral("Show%1").arg(i);
        const QString folder = shortest ? QString() : QStringLiteral("/home/u/") + name;
        const QDateTime when = first.addSecs(60LL * random.bounded(6 * 525600));
        list.append(QJsonObject{{"fileName", name},
                                {"location", folder},
                                {"lastBuildTime", when.toString(QLatin1String(RecentProjects::kTimeFormat))}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// The shortest entries, all at minutes that clocks in Central Europe skip (02:00 to
// 02:59 on the last Sunday of March, from 1981 on), as many as fit.
QByteArray skippedReadings(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const int year = 1981 + i / 60 % 8000;
        QDate day(year, 3, 31);
        day = day.addDays(-(day.dayOfWeek() % 7));
        list.append(QJsonObject{{"fileName", QString::number(i, 36)},
                                {"location", QString()},
                                {"lastBuildTime", day.toString(QStringLiteral("dd.MM.yyyy")) +
                                                      QStringLiteral(" 02:%1").arg(i % 60, 2, 10, QLatin1Char('0'))}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// The most of the shortest entries whose file stays under the limit.
int shortestUnderTheLimit()
{
    const double perEntry = recentFile(10000, true).size() / 10000.0;
    int count = int(RecentProjects::kMaxFileSize / perEntry);
    while (recentFile(count, true).size() > RecentProjects::kMaxFileSize)
        count -= count / 200;
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recent.json"));
    out << "local zone: " << QDateTime::currentDateTime().timeZoneAbbreviation() << "\n";

    struct Case {
        const char* name;
        int count;
        bool shortEntries;
    };
    const int most = shortestUnderTheLimit();
    for (const Case& c : {Case{"150,000 entries", 150000, false}, Case{"shortest entries up to the limit", most, true},
                          Case{"skipped readings (with TZ=Europe/Berlin)", most, false}}) {
        const QByteArray bytes = c.count == most && !c.shortEntries ? skippedReadings(most)
                                                                    : recentFile(c.count, c.shortEntries);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 1;
        file.close();

        qint64 readMs = -1;
        qint64 shownMs = -1;
        int rows = 0;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            QString warning;
            const QJsonArray ordered = RecentProjects(path).readOrdered(&warning);
            const qint64 read = timer.elapsed();
            if (!warning.isEmpty() || ordered.isEmpty())
                out << "warning: " << warning << "\n";
            readMs = readMs < 0 ? read : std::min(readMs, read);

            QScrollArea area;
            area.resize(276, 311);
            area.show();
            RecentProjectsPanel panel(&area, RecentProjects(path));
            timer.restart();
            panel.SearchProjects();
            QCoreApplication::processEvents();
            const qint64 shown = timer.elapsed();
            shownMs = shownMs < 0 ? shown : std::min(shownMs, shown);
            rows = int(panel.projectItems().size());
        }
        out << c.name << " (" << c.count << " entries, " << QString::number(bytes.size() / 1048576.0, 'f', 2)
            << " MB): read and ordered " << readMs << " ms; list shown (" << rows << " rows) " << shownMs << " ms\n";
        out.flush();
    }
    return 0;
}
