// Prints how long the start screen's recent list takes to show for recent.json files
// under the size limit: 150,000 entries with short names and folders, as many of the
// shortest entries as fit, and as many again whose times a clock skips (in a zone
// that changes its clocks, TZ=Europe/Berlin; elsewhere they are ordinary times). For
// each: reading and ordering alone (readOrdered), and the list built and shown
// (SearchProjects), the best of three.
//
// Then, on a real display (QT_QPA_PLATFORM=xcb, e.g. under
// `xvfb-run -a -s '-screen 0 1920x1080x24'`, inside tools/netns-run since the start
// window's main window polls for Art-Net nodes): the first press of Recent in a fresh
// start window with 1,000 entries, the time from the click until the list's rows are on
// the screen (read back from the display) and the memory the list added; on a quiet
// display, and while another client reads the whole screen over and over (a loop of
// `xwd -root`, as a screen recorder or a remote desktop does), when xwd is installed.
// Each press runs in a fresh copy of this program, as a user meets it.
// `bench_recentprojects --start-window` runs only that part. HOME is a temporary folder.
// Run by hand; nothing is asserted.
#include "AnimationDataSave/openwindow.h"
#include "AnimationDataSave/projetitemwindow.h"
#include "AnimationDataSave/recentprojectspanel.h"
#include "Platform/platformservices.h"
#include "engine/files/recentprojects.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <memory>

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

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

qint64 heapInUseKb() { return qint64(mallinfo2().uordblks) / 1024; }

// What the display shows where the list area lies.
QImage onScreen(QWidget* area)
{
    const QPoint at = area->mapToGlobal(QPoint(0, 0));
    return area->screen()->grabWindow(0, at.x(), at.y(), area->width(), area->height()).toImage();
}

struct StartFigures {
    qint64 clickMs = -1;
    qint64 drawnMs = -1;
    qint64 residentKb = 0;
    qint64 heapKb = 0;
    int rowWidgets = 0;
    int rowPixels = 0;
};

int rowColourPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) == qRgb(51, 66, 81);
    return count;
}

// One fresh start window: the click on Recent, then the display read back until the
// list area shows rows (their own colour) and has shown the same picture for a
// second; the time is that of the first reading that showed the final picture.
StartFigures pressRecentOnce(const PlatformServices& services)
{
    StartFigures figures;
    auto window = std::make_unique<OpenWindow>(services);
    window->move(0, 0);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return figures;
    QTest::qWait(500);
    auto* recent = window->findChild<QPushButton*>(QStringLiteral("pushButton_3"));
    auto* area = window->findChild<QScrollArea*>(QStringLiteral("scrAreaProjects"));
    const qint64 rssBefore = residentKb();
    const qint64 heapBefore = heapInUseKb();

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(recent, Qt::LeftButton);
    figures.clickMs = timer.elapsed();
    QImage last;
    qint64 lastChange = 0;
    bool rows = false;
    while ((!rows || timer.elapsed() - lastChange < 1000) && timer.elapsed() < 60000) {
        QCoreApplication::processEvents();
        const QImage now = onScreen(area);
        const qint64 at = timer.elapsed();
        if (now != last) {
            last = now;
            lastChange = at;
            rows = rowColourPixels(now) > 0;
        }
    }
    figures.drawnMs = rows ? lastChange : -1;
    figures.residentKb = residentKb() - rssBefore;
    figures.heapKb = heapInUseKb() - heapBefore;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    figures.rowWidgets = int(area->findChildren<ProjetItemWindow*>().size());
    figures.rowPixels = rowColourPixels(last);
    return figures;
}

// The list with 1,000 entries in this run's (temporary) HOME.
bool writeLongestList(QTextStream& out)
{
    QJsonArray list;
    QRandomGenerator random(42);
    const QDateTime first(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 0; i < RecentProjects::kMaxEntries; ++i) {
        const QString name = QStringLiteral("Facade show %1").arg(i);
        list.append(QJsonObject{
            {"fileName", name},
            {"location", QStringLiteral("/home/operator/Documents/Shows/%1").arg(name)},
            {"lastBuildTime", first.addSecs(60LL * random.bounded(6 * 525600))
                                  .toString(QLatin1String(RecentProjects::kTimeFormat))}});
    }
    const QString path = RecentProjects::defaultPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(list).toJson()) <= 0) {
        out << "start window: could not write " << path << "\n";
        return false;
    }
    return true;
}

// One first press of Recent in this process (as a user meets it: a fresh program).
void startWindowRound(QTextStream& out)
{
    if (!writeLongestList(out))
        return;
    const StartFigures f = pressRecentOnce(PlatformServices::system());
    out << "  click to rows drawn " << f.drawnMs << " ms (click handled in " << f.clickMs
        << " ms); memory added: resident " << QString::number(f.residentKb / 1024.0, 'f', 1) << " MB, heap in use "
        << QString::number(f.heapKb / 1024.0, 'f', 1) << " MB; " << f.rowWidgets << " row widgets; " << f.rowPixels
        << " pixels of row colour on the screen\n";
}

// Three fresh processes each, on a quiet display and while another client reads it.
void benchStartWindow(QTextStream& out)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        out << "start window: needs an X display (QT_QPA_PLATFORM=xcb); skipped\n";
        return;
    }
    const bool haveXwd = !QStandardPaths::findExecutable(QStringLiteral("xwd")).isEmpty();
    for (const bool busy : {false, true}) {
        if (busy && !haveXwd) {
            out << "start window, another client reading the screen: xwd is not installed; skipped\n";
            break;
        }
        QProcess reader;
        if (busy) {
            reader.start(QStringLiteral("sh"),
                         {QStringLiteral("-c"), QStringLiteral("while :; do xwd -root -silent > /dev/null; done")});
            reader.waitForStarted();
            QTest::qWait(500);
        }
        out << "start window, first press of Recent, " << RecentProjects::kMaxEntries << " entries, "
            << (busy ? "while another client reads the screen (a loop of xwd -root)" : "quiet display") << ":\n";
        out.flush();
        for (int round = 0; round < 3; ++round) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-window-round")});
            child.waitForFinished(180000);
            out << child.readAllStandardOutput();
            out.flush();
        }
        if (busy) {
            reader.kill();
            reader.waitForFinished();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Every per-user file of this run lies in a temporary HOME.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CACHE_HOME");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("windows"));
    QTextStream out(stdout);
    if (app.arguments().contains(QStringLiteral("--start-window-round"))) {
        startWindowRound(out);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--start-window"))) {
        benchStartWindow(out);
        return 0;
    }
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
            << " MB): read and ordered " << readMs << " ms; list shown (" << rows << " row widgets) " << shownMs
            << " ms\n";
        out.flush();
    }
    benchStartWindow(out);
    return 0;
}
