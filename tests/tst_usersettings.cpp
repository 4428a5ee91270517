// The per-user files: recent.json (record, order, removal, damaged content),
// vumsettings.json (each writer keeps the other key), presetParams.json, the
// autosave folder's swap, and the log-on autostart entry with the menu switch.
#include "AnimationDataSave/vumsettings.h"
#include "Platform/autostartbackend.h"
#include "Platform/xdgautostart.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/outputpreset.h"
#include "engine/files/ownfolder.h"
#include "engine/files/recentprojects.h"
#include "testenv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Yields an empty QByteArray when the file cannot be opened, so a missing file compares equal to
// an empty expectation, as autosaveRecover relies on.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Content that is not a JSON object, such as an array or broken text, becomes an empty object. The
// result is a QJsonValue so callers can either index it with a key or call toObject.
QJsonValue jsonOf(const QString& path) { return QJsonDocument::fromJson(readAll(path)).object(); }

// Builds one recent.json record with the three keys the tests compare whole objects on.
QJsonObject entry(const QString& name, const QString& location, const QString& time)
{
    return {{"fileName", name}, {"location", location}, {"lastBuildTime", time}};
}

// Every call writes to the same recent.json in the given folder and returns its path, so a second
// call replaces the file a RecentProjects object already points at.
QString writeArray(const QTemporaryDir& dir, const QJsonArray& a)
{
    return testenv::writeFile(dir, "recent.json", QJsonDocument(a).toJson());
}

// An array value that is not an object, or an object without lastBuildTime, contributes an empty
// string, which is why the "undated" rows expect "".
QStringList timesOf(const QJsonArray& a)
{
    QStringList out;
    for (const QJsonValue& v : a)
        out << v["lastBuildTime"].toString();
    return out;
}

// A backend that answers as told and records what it was asked.
class FakeAutoStart : public AutoStartBackend {
public:
    // Decides both what enable and disable return and whether they change the state: only Ok flips
    // enabled, so Declined and Failed leave isEnabled as it was.
    Result answer = Result::Ok;
    bool enabled = false;
    // One line per call, in call order, with the executable path appended for enable, so a test
    // can check exactly which calls were made.
    QStringList calls;
    Result enable(const QString& exe) override
    {
        calls << "enable " + exe;
        if (answer == Result::Ok)
            enabled = true;
        return answer;
    }
    Result disable() override
    {
        calls << "disable";
        if (answer == Result::Ok)
            enabled = false;
        return answer;
    }
    bool isEnabled() const override { return enabled; }
    QString lastError() const override { return "no entry"; }
};

} // namespace

// Each slot makes its own QTemporaryDir, so the files it creates are removed when the slot returns
// and no state carries from one test to the next.
class TestUserSettings : public QObject {
    Q_OBJECT

private slots:
    // Recording the same name and location a second time updates that entry's time in place, while
    // the same name in another folder becomes a second entry. Traced: three calls leave two
    // entries, and the first moves from 10:00 to 10:00 plus 3600 s, which is 11:00, without
    // changing its place. The TalumoxDoc parent does not exist beforehand, so record must create
    // it.
    void recentRecordsInPlace()
    {
        QTemporaryDir dir;
        RecentProjects recent(dir.path() + "/TalumoxDoc/recent.json");
        const QDateTime t1(QDate(2025, 2, 1), QTime(10, 0));
        QVERIFY(recent.record("Show", "/p/Show", t1, nullptr));
        QVERIFY(recent.record("Show", "/q/Show", t1, nullptr)); // same name, other folder
        QVERIFY(recent.record("Show", "/p/Show", t1.addSecs(3600), nullptr));
        const QJsonArray a = QJsonDocument::fromJson(readAll(recent.path())).array();
        QCOMPARE(a.size(), 2);
        // Times are written day first: QDate(2025, 2, 1) at 11:00 appears as "01.02.2025 11:00".
        QCOMPARE(a[0].toObject(), entry("Show", "/p/Show", "01.02.2025 11:00"));
        QCOMPARE(a[1].toObject(), entry("Show", "/q/Show", "01.02.2025 10:00"));
    }

    void recentLimitDropsOldest_data()
    {
        // The index must lie below kMaxEntries for a generated entry to carry the odd time.
        QTest::addColumn<int>("oddOne");   // place of the entry with the oldest or unreadable time
        QTest::addColumn<QString>("time");
        QTest::newRow("oldest in the middle") << 500 << "01.01.2001 00:00";
        QTest::newRow("unreadable time at the end") << 999 << "soon";
        // An empty string still writes the lastBuildTime key, just with no readable date in it.
        QTest::newRow("missing time first") << 0 << "";
    }
    void recentLimitDropsOldest()
    {
        QFETCH(int, oddOne);
        QFETCH(QString, time);
        QTemporaryDir dir;
        QJsonArray a;
        // Fills the file to exactly kMaxEntries entries, all with one shared time except the odd
        // one. Recording one more must push one entry out, and the checks below require that it is
        // the odd one, so an unreadable or empty time counts as older than any readable time.
        for (int i = 0; i < RecentProjects::kMaxEntries; ++i)
            a.append(entry(QString::number(i), "/x", i == oddOne ? time : "05.05.2024 10:00"));
        RecentProjects recent(writeArray(dir, a));
        QVERIFY(recent.record("new", "/y", QDateTime(QDate(2025, 1, 1), QTime(9, 0)), nullptr));
        const QJsonArray after = QJsonDocument::fromJson(readAll(recent.path())).array();
        QCOMPARE(after.size(), RecentProjects::kMaxEntries);
        for (const QJsonValue& v : after)
            QVERIFY(v["fileName"].toString() != QString::number(oddOne));
        // The newly recorded project is appended at the end of the file.
        QCOMPARE(after.last()["fileName"].toString(), QString("new"));
    }

    void recentDamagedIsKeptAside()
    {
        QTemporaryDir dir;
        const QString path = testenv::writeFile(dir, "recent.json", "{ not a list");
        RecentProjects recent(path);
        QString warning;
        // A file that is not a JSON array reads as an empty list and fills the warning instead of
        // failing outright.
        QCOMPARE(recent.readOrdered(&warning), QJsonArray());
        QCOMPARE(warning, QString("Invalid JSON format or not an array."));
        QVERIFY(recent.record("a", "/a", QDateTime::currentDateTime(), nullptr));
        // The next record keeps the broken bytes, unchanged, in a ".damaged" file beside it and
        // starts a fresh array holding only the new entry.
        QCOMPARE(readAll(path + ".damaged"), QByteArray("{ not a list"));
        QCOMPARE(QJsonDocument::fromJson(readAll(path)).array().size(), 1);

        // A pipe in its place is neither read nor replaced.
        QTemporaryDir other;
        const QString fifo = testenv::makeFifo(other, "recent.json");
        bool refused = false;
        // Running the call under returnsWithoutWriter makes the test fail rather than hang if
        // record opens the pipe.
        QVERIFY(testenv::returnsWithoutWriter(fifo, [&] {
            refused = !RecentProjects(fifo).record("a", "/a", QDateTime::currentDateTime(), nullptr);
        }));
        QVERIFY(refused);
        // The pipe is still there and was not replaced by a regular file.
        QVERIFY(!QFileInfo(fifo).isFile());
    }

    // The program's own size limit: a file of exactly kMaxFileSize reads whole; one
    // byte more is refused with a warning, and kept aside whole by the next record.
    void recentAtTheSizeLimit()
    {
        QTemporaryDir dir;
        const QJsonObject a = entry("a", "/a", "01.02.2025 10:00");
        const QJsonObject b = entry("b", "/b", "01.01.2025 10:00");
        // Compact JSON ends in ']'. Dropping it and padding with spaces before a new ']' keeps the
        // text valid JSON while setting its length exactly. For instance, 100 compact bytes become
        // 99, then kMaxFileSize - 100 spaces are added, then ']', for kMaxFileSize bytes in all.
        QByteArray bytes = QJsonDocument(QJsonArray{a, b}).toJson(QJsonDocument::Compact);
        bytes.chop(1);
        bytes += QByteArray(RecentProjects::kMaxFileSize - bytes.size() - 1, ' ') + ']';
        QCOMPARE(bytes.size(), RecentProjects::kMaxFileSize);
        RecentProjects recent(testenv::writeFile(dir, "recent.json", bytes));
        QString warning;
        // readOrdered returns oldest first, so b (January) comes before a (February), whatever
        // their order in the file.
        QCOMPARE(recent.readOrdered(&warning), (QJsonArray{b, a}));
        QVERIFY2(warning.isEmpty(), qPrintable(warning));

        // One leading space makes the file one byte over the limit while it stays valid JSON, so
        // the refusal can only come from the size.
        bytes.prepend(' ');
        QCOMPARE(testenv::writeFile(dir, "recent.json", bytes), recent.path());
        QCOMPARE(recent.readOrdered(&warning), QJsonArray());
        QCOMPARE(warning, recent.path() + " is larger than 16 MB.");
        QVERIFY(recent.record("c", "/c", QDateTime(QDate(2025, 3, 1), QTime(9, 0)), nullptr));
        // The oversized file is kept aside whole, byte for byte, not cut down to the limit.
        QCOMPARE(readAll(recent.path() + ".damaged"), bytes);
        QCOMPARE(QJsonDocument::fromJson(readAll(recent.path())).array(),
                 (QJsonArray{entry("c", "/c", "01.03.2025 09:00")}));
    }

    void recentOrder_data()
    {
        QTest::addColumn<QJsonArray>("file");
        QTest::addColumn<QStringList>("oldestFirst");
        // Compared as text, "01.02" sorts before "15.01". Compared as dates, 15 January 09:30
        // comes before 1 February 09:59, which comes before 10:00.
        QTest::newRow("by date, not text")
            << QJsonArray{entry("a", "/", "01.02.2025 10:00"), entry("b", "/", "15.01.2025 09:30"),
                          entry("c", "/", "01.02.2025 09:59")}
            << QStringList{"15.01.2025 09:30", "01.02.2025 09:59", "01.02.2025 10:00"};
        QTest::newRow("equal times keep file order")
            << QJsonArray{entry("a", "/", "01.02.2025 10:00"), entry("b", "/", "01.02.2025 10:00")}
            << QStringList{"01.02.2025 10:00", "01.02.2025 10:00"};
        // An object without a time, an unreadable time and a bare number all sort before the dated
        // entry, keeping their file order among themselves: b, c, then 3, and a last.
        QTest::newRow("undated below every dated")
            << QJsonArray{entry("a", "/", "01.02.2025 10:00"), QJsonObject{{"fileName", "b"}},
                          entry("c", "/", "yesterday"), QJsonValue(3)}
            << QStringList{"", "yesterday", "", "01.02.2025 10:00"};
    }
    void recentOrder()
    {
        QFETCH(QJsonArray, file);
        QFETCH(QStringList, oldestFirst);
        QTemporaryDir dir;
        RecentProjects recent(writeArray(dir, file));
        QString warning;
        const QJsonArray ordered = recent.readOrdered(&warning);
        QCOMPARE(timesOf(ordered), oldestFirst);
        QVERIFY(warning.isEmpty());
        // Only the equal-times row has two entries, and this checks that the tie keeps "a", the
        // first in the file, in first place.
        if (oldestFirst.size() == 2)
            QCOMPARE(ordered[0]["fileName"].toString(), QString("a"));
    }

    void recentRemove()
    {
        QTemporaryDir dir;
        const QJsonObject a = entry("a", "/a", "01.02.2025 10:00");
        const QJsonObject b = entry("b", "/b", "01.01.2025 10:00");
        RecentProjects recent(writeArray(dir, {a, b}));
        // Removing a matching entry rewrites the file without it. Removing an entry that is no
        // longer there returns false.
        QVERIFY(recent.remove(a, nullptr));
        QCOMPARE(QJsonDocument::fromJson(readAll(recent.path())).array(), QJsonArray{b});
        QString error;
        QVERIFY(!recent.remove(a, &error));
        QVERIFY(recent.remove(b, nullptr));
        // Removing the last entry leaves the file holding an empty array rather than deleting it.
        QCOMPARE(QJsonDocument::fromJson(readAll(recent.path())).array(), QJsonArray());
        QVERIFY(!RecentProjects(dir.path() + "/none.json").remove(a, &error));
        QCOMPARE(error, QString("recent.json file does not exist."));
    }

    // A file twice the limit long (written by another program or an older copy):
    // every path that reads it keeps the newest kMaxEntries, in time order.
    void recentTwiceTheLimit_data()
    {
        QTest::addColumn<QJsonArray>("file");
        QTest::addColumn<QStringList>("newestOldestFirst"); // names, as readOrdered gives them
        // n is twice the limit, so each row's file has kMaxEntries entries more than may be kept.
        const int n = 2 * RecentProjects::kMaxEntries;
        const QDateTime base(QDate(2024, 3, 1), QTime(8, 0));
        auto at = [&](int minute) { return base.addSecs(60 * minute).toString(RecentProjects::kTimeFormat); };

        // Entry i was saved at minute (7 i) mod n: every minute once, out of file order.
        QJsonArray distinct;
        QStringList byMinute(n);
        for (int i = 0; i < n; ++i) {
            // Entry i gets minute 7i mod n. For instance, with n of 20, entry 3 gets minute 21 mod
            // 20 = 1, so byMinute[1] is "3". byMinute therefore lists names oldest first.
            distinct.append(entry(QString::number(i), "/p", at(7 * i % n)));
            byMinute[7 * i % n] = QString::number(i);
        }
        // The newer half of the minutes, oldest first, is the kMaxEntries entries readOrdered must
        // keep.
        QTest::newRow("distinct times") << distinct << byMinute.mid(n / 2);

        // Equal times: the first in the file go first.
        QJsonArray equal;
        QStringList second;
        for (int i = 0; i < n; ++i) {
            equal.append(entry(QString::number(i), "/p", at(0)));
            if (i >= n / 2)
                second << QString::number(i);
        }
        // All times are equal and earlier file entries count as older, so the second half of the
        // file is what survives.
        QTest::newRow("equal times") << equal << second;

        // Every other time unreadable: those go, the readable ones stay, by time.
        QJsonArray unreadable;
        QStringList readable;
        for (int i = 0; i < n; ++i)
            unreadable.append(entry(QString::number(i), "/p", i % 2 ? at(n - i) : QString("soon")));
        for (int i = n - 1; i >= 1; i -= 2)
            readable << QString::number(i);
        QTest::newRow("half unreadable") << unreadable << readable;
    }
    void recentTwiceTheLimit()
    {
        QFETCH(QJsonArray, file);
        QFETCH(QStringList, newestOldestFirst);
        const int max = RecentProjects::kMaxEntries;
        // Each row must name exactly kMaxEntries survivors, or the comparisons below would test
        // the wrong count.
        QCOMPARE(newestOldestFirst.size(), max);
        auto namesOf = [](const QJsonArray& a) {
            QStringList names;
            for (const QJsonValue& v : a)
                names << v["fileName"].toString();
            return names;
        };
        auto inFileOrder = [](QStringList names) {
            // Names are the entries' file indices, so sorting them as numbers restores file order.
            std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            return names;
        };

        QTemporaryDir dir;
        RecentProjects recent(writeArray(dir, file));
        const QByteArray before = readAll(recent.path());
        QString warning;
        QCOMPARE(namesOf(recent.readOrdered(&warning)), newestOldestFirst);
        QVERIFY(warning.isEmpty());
        // readOrdered trims only the list it returns and leaves the file's bytes as they were.
        QCOMPARE(readAll(recent.path()), before); // reading writes nothing

        // Removing one: the rest, brought back to the limit, in file order.
        const QJsonObject newest = file.at(newestOldestFirst.last().toInt()).toObject();
        QVERIFY(recent.remove(newest, nullptr));
        QJsonArray after = QJsonDocument::fromJson(readAll(recent.path())).array();
        // Removing one from 2n entries rewrites the file trimmed down to the limit. The survivors
        // keep file order, not time order.
        QCOMPARE(after.size(), max);
        QVERIFY(!after.contains(newest));
        QCOMPARE(namesOf(after), inFileOrder(namesOf(after)));

        // Recording a new project into the full file: the oldest kept goes.
        QVERIFY(writeArray(dir, file) == recent.path());
        QVERIFY(recent.record("new", "/new", QDateTime(QDate(2030, 1, 1), QTime(0, 0)), nullptr));
        after = QJsonDocument::fromJson(readAll(recent.path())).array();
        // The oldest of the kept entries gives way. The rest stay in file order, and "new" goes
        // last, since its 2030 time is newer than every 2024 time.
        QStringList expected = inFileOrder(newestOldestFirst.mid(1));
        expected << "new";
        QCOMPARE(namesOf(after), expected);
        QCOMPARE(namesOf(recent.readOrdered(&warning)), newestOldestFirst.mid(1) << "new");
    }

    void settingsFirstRun()
    {
        QTemporaryDir dir;
        VumSettings settings(dir.path() + "/TalumoxDoc/vumsettings.json");
        QVERIFY(!settings.isAutoStartEnabled());
        // The first read on a missing file writes only the key it asked for, with false as the
        // stored value.
        QCOMPARE(jsonOf(settings.path()).toObject(), (QJsonObject{{"autoStart", false}}));
        QVERIFY(!settings.isNewProject());

        VumSettings fresh(dir.path() + "/other.json");
        // Unlike the file above, which exists without newProject and reads false, a missing file
        // answers true here and is created holding just that key.
        QVERIFY(fresh.isNewProject());
        QCOMPARE(jsonOf(fresh.path()).toObject(), (QJsonObject{{"newProject", true}}));
    }

    void settingsWritersKeepOtherKeys()
    {
        QTemporaryDir dir;
        const QString path = testenv::writeFile(dir, "vumsettings.json", "{\"newProject\": true, \"theme\": \"dark\"}");
        VumSettings settings(path);
        // Each save rewrites only its own key, so the unknown "theme" and the earlier newProject
        // remain in the file.
        QVERIFY(settings.saveAutoStartSetting(true));
        QCOMPARE(jsonOf(path).toObject(), (QJsonObject{{"newProject", true}, {"theme", "dark"}, {"autoStart", true}}));
        QVERIFY(settings.isNewProject());
        QVERIFY(settings.saveNewProjectSetting(false));
        QVERIFY(settings.isAutoStartEnabled());
        QVERIFY(!settings.isNewProject());
    }

    void settingsDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("array") << QByteArray("[true]");
        QTest::newRow("not JSON") << QByteArray("autoStart=true");
        // Values of the wrong JSON type count as absent, just like a file that is not an object or
        // not JSON at all.
        QTest::newRow("wrong types") << QByteArray("{\"autoStart\": \"true\", \"newProject\": 1}");
    }
    void settingsDamaged()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = testenv::writeFile(dir, "vumsettings.json", bytes);
        VumSettings settings(path);
        QVERIFY(!settings.isAutoStartEnabled());
        QVERIFY(!settings.isNewProject());
        // Reading damaged content never rewrites it, so the file keeps its exact bytes.
        QCOMPARE(readAll(path), bytes);
    }

    void settingsNotAFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("vumsettings.json"));
        VumSettings settings(dir.path() + "/vumsettings.json");
        QVERIFY(!settings.isAutoStartEnabled());
        // A folder at the settings path reads as false, leaves a message naming the folder, makes
        // the save fail, and stays in place.
        QVERIFY(settings.lastError().contains("folder"));
        QVERIFY(!settings.saveAutoStartSetting(true));
        QVERIFY(QFileInfo(settings.path()).isDir());
    }

    void presetRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/AutoSave/presetParams.json";
        // The AutoSave parent does not exist beforehand, so write must create it.
        QVERIFY(OutputPreset::write(path, true, false, "eth0", nullptr));
        QCOMPARE(jsonOf(path).toObject(),
                 (QJsonObject{{"artnet_state", true}, {"loop_state", false}, {"networkAdapterName", "eth0"}}));
        OutputPreset p;
        QVERIFY(OutputPreset::read(path, &p, nullptr));
        QCOMPARE(p.artnet, std::optional<bool>(true));
        QCOMPARE(p.loop, std::optional<bool>(false));
        QCOMPARE(p.adapterName, std::optional<QString>("eth0"));

        QVERIFY(OutputPreset::write(path, false, true, QString(), nullptr));
        // An empty adapter name is stored as the number -1 instead of a string.
        QCOMPARE(jsonOf(path)["networkAdapterName"].toInt(), -1);
        QVERIFY(OutputPreset::read(path, &p, nullptr));
        // Reading the -1 file leaves adapterName unset, even though p still held "eth0" from the
        // first read.
        QVERIFY(!p.adapterName);
    }

    void presetRefusals()
    {
        QTemporaryDir dir;
        OutputPreset p;
        QString error;
        QVERIFY(!OutputPreset::read(dir.path() + "/none.json", &p, &error));
        QVERIFY(error.contains("not found"));
        QVERIFY(!OutputPreset::read(testenv::writeFile(dir, "a.json", "[]"), &p, &error));
        QCOMPARE(error, QString("Invalid JSON format."));
        // Members of another type leave their setting alone.
        QVERIFY(OutputPreset::read(testenv::writeFile(dir, "b.json", "{\"artnet_state\": 1, \"loop_state\": true}"), &p,
                                   nullptr));
        // artnet_state holds a number rather than a bool, so artnet stays unset while the bool
        // loop_state is read.
        QVERIFY(!p.artnet);
        QCOMPARE(p.loop, std::optional<bool>(true));
    }

    // The auto start's reading: each outcome with its log line; a pipe is never opened.
    void presetLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("load");
        QTest::addColumn<QString>("warning"); // "@" stands for the path
        using L = OutputPreset::Load;
        QTest::newRow("good") << "good" << int(L::Ok) << "";
        QTest::newRow("missing") << "missing" << int(L::Missing) << "Ayar dosyası bulunamadı: @";
        QTest::newRow("named pipe") << "fifo" << int(L::Unreadable)
                                    << "Ayar dosyası açılamadı: Cannot read @: it is a named pipe, not a regular file.";
        QTest::newRow("folder") << "folder" << int(L::Unreadable)
                                << "Ayar dosyası açılamadı: Cannot read @: it is a folder, not a regular file.";
        QTest::newRow("not an object") << "array" << int(L::Invalid) << "Geçersiz JSON formatı: @ Invalid JSON format.";
        // An empty file is treated as invalid JSON, not as missing.
        QTest::newRow("empty") << "empty" << int(L::Invalid) << "Geçersiz JSON formatı: @ Invalid JSON format.";
    }
    void presetLoad()
    {
        QFETCH(QString, kind);
        QFETCH(int, load);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path = dir.filePath("presetParams.json");
        if (kind == "good")
            QVERIFY(OutputPreset::write(path, true, true, "eth1", nullptr));
        else if (kind == "fifo")
            QCOMPARE(testenv::makeFifo(dir, "presetParams.json"), path);
        else if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir("presetParams.json"));
        else if (kind == "array")
            testenv::writeFile(dir, "presetParams.json", "[true]");
        else if (kind == "empty")
            testenv::writeFile(dir, "presetParams.json", "");

        OutputPreset preset;
        // Preset to false so the last check shows whether load changed it: a good file sets loop
        // to true, and every failing outcome must leave it false.
        preset.loop = false;
        QString said;
        int got = -1;
        // got starts at -1, which matches no outcome, so the comparison below fails if the lambda
        // never ran.
        QVERIFY(testenv::returnsWithoutWriter(path, [&] { got = int(OutputPreset::load(path, &preset, &said)); }));
        QCOMPARE(got, load);
        QCOMPARE(said, QString(warning).replace("@", path));
        if (load == int(OutputPreset::Load::Ok)) {
            QCOMPARE(preset.artnet, std::optional<bool>(true));
            QCOMPARE(preset.adapterName, std::optional<QString>("eth1"));
        }
        QCOMPARE(preset.loop, std::optional<bool>(load == int(OutputPreset::Load::Ok)));
    }

    void autosaveReplace()
    {
        QTemporaryDir dir;
        AutoSaveFolder autosave(dir.path() + "/TalumoxDoc/AutoSave");
        // Returns a writer that fills the OwnFolder it is given with one project file holding the
        // given text.
        auto writing = [](const QByteArray& text) {
            return [text](const OwnFolder& folder, QString* why) {
                return folder.writeFile("autosave.kproj", text, why);
            };
        };
        QVERIFY(autosave.replace(writing("one"), nullptr));
        testenv::writeFile(dir, "TalumoxDoc/AutoSave/other.txt", "someone else's");
        QVERIFY(autosave.replace(writing("two"), nullptr));
        // The file dropped into the folder between the two saves is gone, so each replace swaps in
        // a whole new folder rather than writing into the old one.
        QCOMPARE(QDir(autosave.folder()).entryList(QDir::Files), QStringList{"autosave.kproj"});
        QCOMPARE(readAll(autosave.projectFile()), QByteArray("two"));

        // A failed autosave leaves the previous one.
        QString error;
        // The writer writes an empty project file and then reports failure, so replace must
        // discard that partial folder.
        QVERIFY(!autosave.replace(
            [](const OwnFolder& folder, QString* e) {
                folder.writeFile("autosave.kproj", QByteArray(), nullptr);
                *e = "disk full";
                return false;
            },
            &error));
        QCOMPARE(error, QString("disk full"));
        QCOMPARE(readAll(autosave.projectFile()), QByteArray("two"));
        // No ".new" folder is left behind after the failed attempt.
        QVERIFY(!QFileInfo::exists(autosave.folder() + ".new"));
    }

    void autosaveRecover_data()
    {
        QTest::addColumn<QStringList>("present"); // of "AutoSave", "AutoSave.new", "AutoSave.old"
        QTest::addColumn<bool>("marked");         // AutoSave.new carries the mark of a complete autosave
        QTest::addColumn<QByteArray>("kept");     // what autosave.kproj holds afterwards; empty: no folder
        QTest::newRow("swap done, leftovers")
            << QStringList{"AutoSave", "AutoSave.new", "AutoSave.old"} << true << QByteArray("AutoSave");
        QTest::newRow("swap done, old one left") << QStringList{"AutoSave", "AutoSave.old"} << false
                                                 << QByteArray("AutoSave");
        QTest::newRow("new one without its mark beside the autosave")
            << QStringList{"AutoSave", "AutoSave.new"} << false << QByteArray("AutoSave");
        QTest::newRow("new one marked, before the first rename")
            << QStringList{"AutoSave", "AutoSave.new"} << true << QByteArray("AutoSave.new");
        QTest::newRow("between the renames")
            << QStringList{"AutoSave.new", "AutoSave.old"} << true << QByteArray("AutoSave.new");
        QTest::newRow("new one without its mark, old moved back")
            << QStringList{"AutoSave.new", "AutoSave.old"} << false << QByteArray("AutoSave.old");
        QTest::newRow("new one never complete, old moved back")
            << QStringList{"AutoSave.old"} << false << QByteArray("AutoSave.old");
        QTest::newRow("first autosave cut off") << QStringList{"AutoSave.new"} << false << QByteArray();
        QTest::newRow("first autosave complete, not yet renamed")
            << QStringList{"AutoSave.new"} << true << QByteArray("AutoSave.new");
    }
    void autosaveRecover()
    {
        QFETCH(QStringList, present);
        QFETCH(bool, marked);
        QFETCH(QByteArray, kept);
        QTemporaryDir dir;
        for (const QString& name : present) {
            QVERIFY(QDir(dir.path()).mkdir(name));
            // Each folder's project file holds that folder's own name, so "kept" tells which
            // folder survived recover.
            testenv::writeFile(dir, name + "/autosave.kproj", name.toUtf8());
        }
        // The completion mark is a file inside AutoSave.new, written only when that folder exists
        // in the row.
        if (marked && present.contains("AutoSave.new"))
            testenv::writeFile(dir, "AutoSave.new/" + AutoSaveFolder::completeMark(), "complete\n");
        AutoSaveFolder autosave(dir.path() + "/AutoSave");
        QVERIFY(autosave.recover(nullptr));
        QCOMPARE(readAll(autosave.projectFile()), kept);
        // Afterwards only the AutoSave folder remains, or nothing at all when no autosave could be
        // kept.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 kept.isEmpty() ? QStringList() : QStringList{"AutoSave"});
    }

    // Anything but a regular file at the lock's path is refused at once and never
    // opened (QLockFile would open it to read the owner: a named pipe blocks that open
    // for ever, a folder was waited on for the whole wait), and the message names it.
    // The autosave stays as it was.
    void lockThatIsNoFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("shown"); // what the message says stands there
        // Pairs each setup with the word the error message must use. Every setup is run against
        // each of the three calls below, 21 rows in all.
        const QList<std::pair<const char*, const char*>> kinds = {
            {"named pipe", "a named pipe"},  {"folder", "a folder"},
            {"link to a file", "a link"},    {"link to a named pipe", "a link"},
            {"link to nothing", "a link"},   {"socket", "a socket"},
            {"named pipe beside, for a stale lock", "a named pipe"}};
        for (const auto& [kind, shown] : kinds)
            for (const char* call : {"replace", "recover", "recoverUnlessBusy"})
                QTest::addRow("%s, %s", kind, call) << QString(kind) << QString(call) << QString(shown);
    }
    void lockThatIsNoFileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, call);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        AutoSaveFolder autosave(dir.path() + "/AutoSave");
        QVERIFY(QDir(dir.path()).mkdir("AutoSave"));
        testenv::writeFile(dir, "AutoSave/autosave.kproj", "kept");
        const QString target = testenv::writeFile(dir, "target", "the user's");
        // The lock sits beside the folder, at the folder path plus ".lock".
        QString at = autosave.folder() + ".lock";
        QString pipe; // a named pipe that must not be opened
        if (kind == "named pipe" || kind == "named pipe beside, for a stale lock") {
            // In the stale-lock row the pipe sits at ".lock.rmlock" instead, and the error must
            // name that path.
            if (kind != "named pipe")
                at += ".rmlock";
            pipe = at;
            QCOMPARE(::mkfifo(QFile::encodeName(at).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(at));
        } else if (kind.startsWith("link")) {
            // "link to nothing" points at a path that is never created, so the link dangles.
            QString to = kind == "link to a file" ? target : dir.path() + "/nothing";
            if (kind == "link to a named pipe")
                pipe = to = testenv::makeFifo(dir, "fifo");
            QCOMPARE(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()), 0);
        } else {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(at);
            // The path must fit in sun_path with room for a terminating NUL, which the zeroed
            // address supplies.
            QVERIFY(size_t(path.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, path.constData(), path.size());
            const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            ::close(fd);
            QCOMPARE(bound, 0);
        }
        struct stat before {};
        // lstat reads the entry itself without following a link. The inode and mode compared below
        // show it was neither replaced nor removed and recreated.
        QCOMPARE(::lstat(QFile::encodeName(at).constData(), &before), 0);

        bool result = true;
        bool filled = false;
        QString error;
        const auto run = [&] {
            if (call == "replace")
                result = autosave.replace([&](const OwnFolder&, QString*) { return filled = true; }, &error);
            else if (call == "recover")
                result = autosave.recover(&error);
            else
                result = autosave.recoverUnlessBusy(&error);
        };
        // A pipe opened either way would block for ever: the test fails instead.
        if (pipe.isEmpty())
            run();
        else
            QVERIFY2(testenv::returnsWithoutWriter(pipe, run), "the named pipe was opened");
        QVERIFY(!result);
        QVERIFY(!filled);
        QCOMPARE(error, QString("The autosave's lock file %1 is %2, not a regular file.").arg(at, shown));
        struct stat after {};
        QCOMPARE(::lstat(QFile::encodeName(at).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        // The file a link points at must not have been written through the link.
        QCOMPARE(readAll(target), QByteArray("the user's"));
        QCOMPARE(readAll(autosave.projectFile()), QByteArray("kept"));
        // Nothing made, moved or removed beside it.
        QStringList expected{"AutoSave", QFileInfo(at).fileName(), "target"};
        // When the pipe is the link's target rather than the lock path itself, it is a separate
        // entry in the folder.
        if (!pipe.isEmpty() && pipe != at)
            expected << "fifo";
        expected.sort();
        // Hidden and System are needed so the listing includes the pipe, the socket, the dangling
        // link and the dot-named lock.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name),
                 expected);
        QCOMPARE(QDir(autosave.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"autosave.kproj"});
    }

    void xdgEntry()
    {
        QTemporaryDir dir;
        // Points the autostart entry into the temporary folder, so enable and disable never touch
        // the real configuration.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        XdgAutoStart entry("talumox-vum");
        QCOMPARE(entry.entryPath(), dir.path() + "/autostart/talumox-vum.desktop");
        QVERIFY(!entry.isEnabled());
        QCOMPARE(entry.enable("/opt/Talumox VUM/talumox-vum"), AutoStartBackend::Result::Ok);
        QVERIFY(entry.isEnabled());
        // The executable path is quoted in Exec because it contains a space.
        QCOMPARE(readAll(entry.entryPath()), QByteArray("[Desktop Entry]\n"
                                                        "Type=Application\n"
                                                        "Name=talumox-vum\n"
                                                        "Exec=\"/opt/Talumox VUM/talumox-vum\"\n"
                                                        "Terminal=false\n"
                                                        "X-GNOME-Autostart-enabled=true\n"));
        // A relative executable path is refused with Failed.
        QCOMPARE(entry.enable("relative/path"), AutoStartBackend::Result::Failed);
        QCOMPARE(entry.disable(), AutoStartBackend::Result::Ok);
        QVERIFY(!QFileInfo::exists(entry.entryPath()));
        // Disabling when no entry exists still reports Ok.
        QCOMPARE(entry.disable(), AutoStartBackend::Result::Ok);

        // Without XDG_CONFIG_HOME (or with a relative one) the entry goes to ~/.config.
        qputenv("XDG_CONFIG_HOME", "relative");
        // A relative XDG_CONFIG_HOME is ignored just as an unset one is.
        QCOMPARE(entry.entryPath(), QDir::homePath() + "/.config/autostart/talumox-vum.desktop");
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(entry.entryPath(), QDir::homePath() + "/.config/autostart/talumox-vum.desktop");
    }

    void execQuoting_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/vum" << "\"/usr/bin/vum\"";
        QTest::newRow("blank") << "/a b/vum" << "\"/a b/vum\"";
        // In the actual strings, $, ` and " are each preceded by two backslashes. A backslash
        // becomes four, a percent sign is doubled, a newline becomes a backslash followed by n,
        // and the whole path is enclosed in double quotes.
        QTest::newRow("dollar, backtick, quote") << "/a$b`c\"d/vum" << "\"/a\\\\$b\\\\`c\\\\\"d/vum\"";
        QTest::newRow("backslash") << "/a\\b/vum" << "\"/a\\\\\\\\b/vum\"";
        QTest::newRow("percent") << "/100%/vum" << "\"/100%%/vum\"";
        QTest::newRow("newline") << "/a\nb/vum" << "\"/a\\nb/vum\"";
    }
    void execQuoting()
    {
        QFETCH(QString, exe);
        QFETCH(QString, exec);
        QCOMPARE(XdgAutoStart::execArgument(exe), exec);
    }

    void menuSwitch_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("switched");
        QTest::newRow("done") << int(AutoStartBackend::Result::Ok) << true;
        QTest::newRow("declined") << int(AutoStartBackend::Result::Declined) << false;
        QTest::newRow("failed") << int(AutoStartBackend::Result::Failed) << false;
    }
    void menuSwitch()
    {
        QFETCH(int, answer);
        QFETCH(bool, switched);
        QTemporaryDir dir;
        VumSettings settings(testenv::writeFile(dir, "vumsettings.json", "{\"newProject\": true}"));
        FakeAutoStart backend;
        backend.answer = AutoStartBackend::Result(answer);
        QString message;
        // The switch is saved only when the backend answers Ok, and an empty message goes with
        // success.
        QCOMPARE(settings.switchAutoStart(true, "/usr/bin/vum", backend, &message), switched);
        // The backend is asked exactly once, with the given executable path, whatever it answers.
        QCOMPARE(backend.calls, QStringList{"enable /usr/bin/vum"});
        QCOMPARE(settings.isAutoStartEnabled(), switched);
        QCOMPARE(message.isEmpty(), switched);
        // The pending new project survives the switch.
        QVERIFY(settings.isNewProject());
    }
};

// Generates main to run every private slot. The moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
