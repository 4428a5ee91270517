// The recent list's order and the entries it keeps, in a zone whose clocks change:
// the same as reading every time with QDateTime in local time and sorting (stable,
// an unreadable time first), keeping the last 1000; times a clock skips count as
// unreadable, repeated ones as read. Through the reader, the writer and the start
// screen's rows.
#include "AnimationDataSave/projetitemwindow.h"
#include "AnimationDataSave/recentprojectspanel.h"
#include "engine/files/recentprojects.h"
#include "testenv.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <optional>

#include <time.h>

namespace {

QJsonObject entry(int n, const QString& time)
{
    return {{"fileName", QStringLiteral("p%1").arg(n)},
            {"location", QStringLiteral("/projects/p%1").arg(n)},
            {"lastBuildTime", time}};
}

// What the list was before: every time read with QDateTime, a stable sort, the last
// 1000 kept.
QJsonArray expectedOrder(const QJsonArray& file)
{
    // Each time as QDateTime reads it, compared as QDateTime compares (by the instant).
    QVector<std::optional<qint64>> times;
    for (const QJsonValue& v : file) {
        const QDateTime t = QDateTime::fromString(v[QLatin1String("lastBuildTime")].toString(),
                                                  QLatin1String(RecentProjects::kTimeFormat));
        times.append(t.isValid() ? std::optional<qint64>(t.toMSecsSinceEpoch()) : std::nullopt);
    }
    QVector<int> order(file.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return times[a] < times[b]; });
    QJsonArray out;
    for (int i = std::max(0, int(order.size()) - RecentProjects::kMaxEntries); i < order.size(); ++i)
        out.append(file.at(order[i]).toObject());
    return out;
}

QString format(const QDateTime& t) { return t.toString(QLatin1String(RecentProjects::kTimeFormat)); }

// Times around the clock changes of 2025 and 2100 (skipped and repeated hours), far
// years, equal times, and texts that are not times.
QString someTime(QRandomGenerator& random)
{
    static const QStringList odd{QString(), QStringLiteral("garbage"), QStringLiteral("1.02.2025 10:00"),
                                 QStringLiteral("01.02.2025 10:00 "), QStringLiteral("31.02.2025 10:00"),
                                 QStringLiteral("01.02.0000 10:00"), QStringLiteral("01.02.2025 24:00"),
                                 QStringLiteral("01.02.2025 10:60"), QStringLiteral("01.02.+025 10:00"),
                                 QStringLiteral("０1.02.2025 10:00"), QStringLiteral("01.02.2025T10:00")};
    switch (random.bounded(8)) {
    case 0:
        return odd.at(random.bounded(odd.size()));
    case 1: // the spring change, 02:00 to 03:00 skipped
        return format(QDateTime(QDate(2025, 3, 30), QTime(1, 0), Qt::UTC).addSecs(60 * random.bounded(180)));
    case 2: // the autumn change, 02:00 to 03:00 twice
        return format(QDateTime(QDate(2025, 10, 26), QTime(1, 0), Qt::UTC).addSecs(60 * random.bounded(180)));
    case 3:
        return format(QDateTime(QDate(2100, 3, 28), QTime(1, 30), Qt::UTC).addSecs(60 * random.bounded(90)));
    case 4:
        return format(QDateTime(QDate(1 + random.bounded(9999), 1 + random.bounded(12), 1 + random.bounded(28)),
                                QTime(random.bounded(24), random.bounded(60)), Qt::UTC));
    case 5:
        return QStringLiteral("01.06.2025 12:00");
    default:
        return format(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).addSecs(60 * random.bounded(525600)));
    }
}

} // namespace

class TestRecentListOrder : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString writeList(const QJsonArray& list)
    {
        return testenv::writeFile(m_dir, QStringLiteral("recent.json"), QJsonDocument(list).toJson());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // The zone is in force: the skipped hour does not read.
        QVERIFY(!QDateTime::fromString(QStringLiteral("30.03.2025 02:30"), QLatin1String(RecentProjects::kTimeFormat))
                     .isValid());
    }

    void readerKeepsTheOrderOfLocalTime_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("under the limit") << 700 << 1u;
        QTest::newRow("fewer readable than the limit") << 1300 << 2u;
        QTest::newRow("three times the limit") << 3000 << 3u;
    }

    void readerKeepsTheOrderOfLocalTime()
    {
        QFETCH(int, count);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        QJsonArray file;
        for (int i = 0; i < count; ++i) {
            if (i % 97 == 5)
                file.append(QStringLiteral("not an entry"));
            else
                file.append(entry(i, someTime(random)));
        }
        const QString path = writeList(file);
        QString warning;
        const QJsonArray shown = RecentProjects(path).readOrdered(&warning);
        QVERIFY2(warning.isEmpty(), qPrintable(warning));
        const QJsonArray expected = expectedOrder(file);
        QCOMPARE(shown.size(), expected.size());
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(shown.at(i) == expected.at(i), qPrintable(QStringLiteral("entry %1").arg(i)));
    }

    // Skipped readings among the newest: they are unreadable, so older entries fill
    // the list in their place.
    void skippedReadingsAmongTheNewest()
    {
        QJsonArray file;
        for (int i = 0; i < 1200; ++i)
            file.append(entry(i, format(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(3600LL * i))));
        for (int i = 0; i < 300; ++i)
            file.append(entry(2000 + i, QStringLiteral("28.03.2100 02:%1").arg(i % 60, 2, 10, QLatin1Char('0'))));
        const QString path = writeList(file);

        QString warning;
        const QJsonArray shown = RecentProjects(path).readOrdered(&warning);
        QCOMPARE(shown, expectedOrder(file));
        QCOMPARE(shown.first()[QLatin1String("fileName")].toString(), QStringLiteral("p200"));
    }

    // The start screen's rows: newest first, a skipped reading below the dated ones,
    // the times shown as stored.
    void rowsShowTheTimesAsStored()
    {
        const QJsonArray file{entry(0, QStringLiteral("26.10.2025 02:30")), entry(1, QStringLiteral("30.03.2025 02:30")),
                              entry(2, QStringLiteral("26.10.2025 01:59")), entry(3, QStringLiteral("30.03.2025 03:00")),
                              entry(4, QStringLiteral("26.10.2025 03:00"))};
        QScrollArea area;
        RecentProjectsPanel panel(&area, RecentProjects(writeList(file)));
        panel.SearchProjects();
        QStringList rows;
        for (const ProjetItemWindow* row : panel.projectItems())
            rows << row->projectName() + QLatin1Char(' ') + row->date();
        QCOMPARE(rows, (QStringList{"p4 26.10.2025 03:00", "p0 26.10.2025 02:30", "p2 26.10.2025 01:59",
                                    "p3 30.03.2025 03:00", "p1 30.03.2025 02:30"}));
    }

    // Recording into a long file keeps the 1000 the reader would keep, in the file's
    // own order, the new one among them.
    void recordingKeepsTheSameEntries()
    {
        QRandomGenerator random(7);
        QJsonArray file;
        for (int i = 0; i < 2500; ++i)
            file.append(entry(i, someTime(random)));
        const QString path = writeList(file);
        const QDateTime now(QDate(2026, 12, 15), QTime(12, 0));
        QString error;
        QVERIFY2(RecentProjects(path).record(QStringLiteral("new"), QStringLiteral("/new"), now, &error),
                 qPrintable(error));

        QJsonArray withNew = file;
        withNew.append(QJsonObject{{"fileName", "new"}, {"location", "/new"}, {"lastBuildTime", format(now)}});
        QSet<QString> kept; // the names are unique
        for (const QJsonValue& v : expectedOrder(withNew))
            kept.insert(v[QLatin1String("fileName")].toString());
        QVERIFY(kept.contains(QStringLiteral("new")));
        QJsonArray expected;
        for (const QJsonValue& v : std::as_const(withNew))
            if (kept.contains(v[QLatin1String("fileName")].toString()))
                expected.append(v);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(f.readAll()).array(), expected);
    }
};

QTEST_MAIN(TestRecentListOrder)
#include "tst_recentlistorder.moc"
