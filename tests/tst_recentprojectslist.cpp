// The start screen's recent list: rows newest first, scrolling, opening a row's
// project, a vanished folder, removing rows (file and places), and a long list that
// keeps only the rows in view.
#include "AnimationDataSave/projetitemwindow.h"
#include "AnimationDataSave/recentprojectspanel.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

QJsonObject entry(const QString& name, const QString& location, const QString& time)
{
    return {{"fileName", name}, {"location", location}, {"lastBuildTime", time}};
}

QJsonArray fileArray(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).array() : QJsonArray();
}

QStringList namesTopDown(const RecentProjectsPanel& panel)
{
    QStringList out;
    for (ProjetItemWindow* row : panel.projectItems())
        out << row->projectName();
    return out;
}

void click(ProjetItemWindow* row, const char* button)
{
    QTest::mouseClick(row->findChild<QPushButton*>(button), Qt::LeftButton, {}, QPoint(5, 5));
}

// Entries p0 (oldest) to p<count - 1> (newest), a day apart.
QJsonArray longList(int count)
{
    QJsonArray entries;
    for (int i = 0; i < count; ++i)
        entries.append(entry(QStringLiteral("p%1").arg(i), QStringLiteral("/projects/p%1").arg(i),
                             QDate(2020, 1, 1).addDays(i).toString("dd.MM.yyyy") + " 12:00"));
    return entries;
}

// The rows that exist are those in view, no more than fit, one pitch apart without a
// gap from the top of the area to its bottom (or to the last entry), each at the place
// of the entry it shows (entry count - 1 - k of the oldest-first list at
// k × 62 + 1 − scroll value).
void checkRowsInView(const RecentProjectsPanel& panel, QScrollArea* area, const QJsonArray& entries)
{
    const int count = int(entries.size());
    const int value = area->verticalScrollBar()->value();
    const auto rows = panel.projectItems();
    QVERIFY(!rows.isEmpty());
    QVERIFY2(rows.size() <= area->height() / 62 + 2, qPrintable(QString::number(rows.size())));
    for (int i = 0; i < rows.size(); ++i) {
        ProjetItemWindow* row = rows[i];
        const int k = (row->y() + value - 1) / 62;
        QCOMPARE(row->y(), k * 62 + 1 - value);
        QVERIFY(k < count);
        QCOMPARE(row->projectName(), entries[count - 1 - k]["fileName"].toString());
        QCOMPARE(row->directory(), entries[count - 1 - k]["location"].toString());
        QCOMPARE(panel.rowFor(k), row);
        QVERIFY(row->isVisible());
        QVERIFY(row->y() < area->height() && row->geometry().bottom() >= 0);
        if (i > 0)
            QCOMPARE(row->y(), rows[i - 1]->y() + 62);
    }
    QVERIFY(rows.first()->y() <= 1);
    QVERIFY(rows.last()->y() + 62 >= area->height() || panel.rowFor(count - 1) == rows.last());
}

// Row widgets that still exist, deleted ones gone.
int rowWidgets(QScrollArea* area)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(area->findChildren<ProjetItemWindow*>().size());
}

} // namespace

class TestRecentProjectsList : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<QScrollArea> m_area;

    std::unique_ptr<RecentProjectsPanel> panelFor(const QJsonArray& entries)
    {
        m_area = std::make_unique<QScrollArea>();
        m_area->resize(276, 311);
        m_area->show();
        const QString path = testenv::writeFile(m_dir, "recent.json", QJsonDocument(entries).toJson());
        auto panel = std::make_unique<RecentProjectsPanel>(m_area.get(), RecentProjects(path));
        panel->SearchProjects();
        return panel;
    }

private slots:
    void rowsNewestFirst()
    {
        auto panel = panelFor({entry("a", "/a", "01.02.2025 10:00"), entry("b", "/b", "15.01.2025 09:30"),
                               entry("c", "/c", "01.02.2025 09:59"), entry("undated", "/u", "")});
        QCOMPARE(namesTopDown(*panel), (QStringList{"a", "c", "b", "undated"}));
        for (int k = 0; k < panel->projectItems().size(); ++k) {
            ProjetItemWindow* row = panel->projectItems()[k];
            QCOMPARE(row->pos(), QPoint(1, k * 62 + 1));
            // Inside the list area, not a window of its own.
            QVERIFY(!row->isWindow());
            QCOMPARE(row->parentWidget(), m_area.get());
            QVERIFY(row->isVisible());
        }
        QCOMPARE(panel->projectItems()[0]->directory(), QString("/a"));
        QCOMPARE(panel->projectItems()[0]->date(), QString("01.02.2025 10:00"));
        QCOMPARE(m_area->widget()->height(), 4 * 62 + 2);

        // Rebuilding replaces the rows rather than adding to them.
        panel->SearchProjects();
        QCOMPARE(panel->projectItems().size(), 4);
        QCOMPARE(m_area->findChildren<ProjetItemWindow*>().size(), 4);
    }

    void scrollingReachesTheLastRow()
    {
        QJsonArray entries;
        for (int i = 0; i < 10; ++i)
            entries.append(entry(QString::number(i), "/x", QStringLiteral("0%1.01.2025 10:00").arg(i)));
        auto panel = panelFor(entries);
        QScrollBar* bar = m_area->verticalScrollBar();
        bar->setValue(bar->maximum());
        // The oldest entry is the bottom row, wholly in view.
        ProjetItemWindow* last = panel->projectItems().last();
        QCOMPARE(last->projectName(), QString("0"));
        QCOMPARE(panel->rowFor(9), last);
        QVERIFY(last->geometry().bottom() < m_area->viewport()->height() + m_area->viewport()->y());
        QCOMPARE(last->y(), 9 * 62 + 1 - bar->value());
        bar->setValue(0);
        QCOMPARE(panel->projectItems().first()->projectName(), QString("9"));
        QCOMPARE(panel->projectItems().first()->y(), 1);
    }

    // The wheel over a row, over a row's caption and over the gap between rows
    // scrolls the list, as the window system delivers it (to the widget under the
    // pointer, then up to its parents); at the end of the list nothing moves.
    void theWheelScrollsOverTheRows_data()
    {
        QTest::addColumn<QString>("under"); // what the pointer is over
        QTest::newRow("a row") << "row";
        QTest::newRow("a row's caption") << "caption";
        QTest::newRow("between rows") << "viewport";
    }
    void theWheelScrollsOverTheRows()
    {
        QFETCH(QString, under);
        auto panel = panelFor(longList(40));
        QScrollBar* bar = m_area->verticalScrollBar();
        const auto wheel = [&](int notches) {
            ProjetItemWindow* row = panel->projectItems().at(1);
            QWidget* target = under == "row"       ? static_cast<QWidget*>(row)
                              : under == "caption" ? static_cast<QWidget*>(row->findChildren<QLabel*>().value(0))
                                                   : m_area->viewport();
            QVERIFY(target);
            const QPointF at(3, 3);
            QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // As QTest delivers its mouse and key events: sendEvent would clear the mark.
            QSpontaneKeyEvent::setSpontaneous(&event);
            qApp->notify(target, &event);
        };
        QCOMPARE(bar->value(), 0);
        wheel(1);
        const int step = bar->value();
        QVERIFY2(step > 0, qPrintable(QString::number(step)));
        checkRowsInView(*panel, m_area.get(), longList(40));
        wheel(2);
        QCOMPARE(bar->value(), 3 * step);
        wheel(-1);
        QCOMPARE(bar->value(), 2 * step);
        checkRowsInView(*panel, m_area.get(), longList(40));
        // At the end the wheel goes nowhere else, however often it turns.
        bar->setValue(bar->maximum());
        wheel(3);
        QCOMPARE(bar->value(), bar->maximum());
        wheel(-1);
        QCOMPARE(bar->value(), bar->maximum() - step);
    }

    void openingARow()
    {
        QTemporaryDir project;
        auto panel = panelFor({entry("Show.kproj", project.path(), "01.02.2025 10:00"),
                               entry("Gone", m_dir.path() + "/gone", "01.01.2025 10:00")});
        QSignalSpy opened(panel.get(), &RecentProjectsPanel::openProject);
        RecordingPrompter prompter;

        click(panel->projectItems()[0], "pushButton_2");
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0], (QVariantList{project.path(), "Show", project.path() + "/Show.kproj"}));
        QCOMPARE(panel->projectItems()[0]->styleSheet(), QString("background-color: rgb(35, 45, 55);"));

        click(panel->projectItems()[1], "pushButton_2");
        QCOMPARE(opened.size(), 1);
        QCOMPARE(prompter.messages,
                 QStringList{"Project not found! The path might have been changed, deleted, or corrupted."});
        QCOMPARE(panel->projectItems().size(), 2);
    }

    void removingRows()
    {
        const QJsonObject a = entry("a", "/a", "03.01.2025 10:00");
        const QJsonObject b = entry("b", "/b", "02.01.2025 10:00");
        const QJsonObject c = entry("c", "/c", "01.01.2025 10:00");
        QJsonArray entries{c, a, b};
        for (int i = 0; i < 8; ++i)
            entries.append(entry(QString("old%1").arg(i), "/o", "01.01.2000 10:00"));
        auto panel = panelFor(entries);
        m_area->verticalScrollBar()->setValue(30);
        ProjetItemWindow* third = panel->projectItems()[2];
        const int thirdY = third->y();

        click(panel->projectItems()[1], "pushButton"); // b
        QCOMPARE(namesTopDown(*panel).mid(0, 2), (QStringList{"a", "c"}));
        QCOMPARE(third->y(), thirdY - 62);
        QJsonArray expected = entries;
        expected.removeAt(2);
        QCOMPARE(fileArray(m_dir.path() + "/recent.json"), expected);
        QCOMPARE(panel->projects().size(), 10);

        // Once the file is gone the row stays and the user is told.
        RecordingPrompter prompter;
        QVERIFY(QFile::remove(m_dir.path() + "/recent.json"));
        const QStringList shown = namesTopDown(*panel);
        click(panel->projectItems()[0], "pushButton");
        QCOMPARE(panel->projects().size(), 10);
        QCOMPARE(namesTopDown(*panel), shown);
        QCOMPARE(prompter.messages.size(), 1);
    }

    void removingTheOnlyRow()
    {
        auto panel = panelFor({entry("a", "/a", "03.01.2025 10:00")});
        click(panel->projectItems()[0], "pushButton");
        QVERIFY(panel->projectItems().isEmpty());
        QCOMPARE(fileArray(m_dir.path() + "/recent.json"), QJsonArray());
    }

    void longTextsAreCutNotLost()
    {
        const QString name = "A very long project name that does not fit the row";
        const QString folder = "/home/operator/Documents/Shows/2026/Winter Market Facade/" + name;
        auto panel = panelFor({entry(name, folder, "01.02.2025 10:00")});
        ProjetItemWindow* row = panel->projectItems()[0];
        auto* label = row->findChild<QLabel*>("lbl_ProjectName");
        QVERIFY(label->text() != name);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        QCOMPARE(label->toolTip(), name);
        auto* date = row->findChild<QLabel*>("lbl_Date");
        QVERIFY(date->fontMetrics().horizontalAdvance(date->text()) <= date->width());
        QCOMPARE(row->projectName(), name);
        QCOMPARE(row->directory(), folder);
    }

    // The list's longest: only the rows in view exist, wherever the list is scrolled.
    void aLongListKeepsOnlyTheRowsInView_data()
    {
        QTest::addColumn<int>("value"); // -1: the end
        QTest::newRow("top") << 0;
        QTest::newRow("middle, a row cut at the top") << 500 * 62 + 30;
        QTest::newRow("end") << -1;
    }
    void aLongListKeepsOnlyTheRowsInView()
    {
        QFETCH(int, value);
        const QJsonArray entries = longList(1000);
        auto panel = panelFor(entries);
        QCOMPARE(m_area->widget()->height(), 1000 * 62 + 2);
        QScrollBar* bar = m_area->verticalScrollBar();
        bar->setValue(value < 0 ? bar->maximum() : value);
        checkRowsInView(*panel, m_area.get(), entries);
        QVERIFY(rowWidgets(m_area.get()) <= m_area->height() / 62 + 2);
        if (value < 0) {
            // The oldest entry is wholly in view at the bottom.
            ProjetItemWindow* last = panel->projectItems().last();
            QCOMPARE(last->projectName(), QString("p0"));
            QVERIFY(last->geometry().bottom() < m_area->viewport()->y() + m_area->viewport()->height());
        }
    }

    // Down and up the whole list with the scroll bar, then with the keyboard: every
    // place shows the right rows, and no row widget is left over.
    void scrollingThroughALongList()
    {
        const QJsonArray entries = longList(1000);
        auto panel = panelFor(entries);
        QScrollBar* bar = m_area->verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += 97) {
            bar->setValue(value);
            checkRowsInView(*panel, m_area.get(), entries);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QString("down, at %1").arg(value)));
        }
        for (int value = bar->maximum(); value >= 0; value -= 89) {
            bar->setValue(value);
            checkRowsInView(*panel, m_area.get(), entries);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QString("up, at %1").arg(value)));
        }
        QVERIFY(rowWidgets(m_area.get()) <= m_area->height() / 62 + 2);

        m_area->activateWindow();
        m_area->setFocus();
        bar->setValue(0);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(m_area.get(), Qt::Key_PageDown);
        QCOMPARE(bar->value(), 3 * bar->pageStep());
        checkRowsInView(*panel, m_area.get(), entries);
        QTest::keyClick(m_area.get(), Qt::Key_Down);
        QCOMPARE(bar->value(), 3 * bar->pageStep() + bar->singleStep());
        checkRowsInView(*panel, m_area.get(), entries);

        // A taller area (the new-project panel hidden) fills with rows too.
        m_area->resize(276, 620);
        checkRowsInView(*panel, m_area.get(), entries);
        QVERIFY(panel->projectItems().size() >= 10);
    }

    // "X" in the middle of a long list removes that row's entry, the rows below move up,
    // and the end of the list is still reached.
    void removingInALongList()
    {
        const QJsonArray entries = longList(1000);
        auto panel = panelFor(entries);
        QScrollBar* bar = m_area->verticalScrollBar();
        bar->setValue(500 * 62 - 20);
        ProjetItemWindow* below = panel->rowFor(501);
        QVERIFY(below);
        const int belowY = below->y();
        ProjetItemWindow* row = panel->rowFor(500);
        QCOMPARE(row->projectName(), QString("p499"));
        const int rowY = row->y();

        click(row, "pushButton");
        QJsonArray expected = entries;
        expected.removeAt(499);
        QCOMPARE(fileArray(m_dir.path() + "/recent.json"), expected);
        QCOMPARE(panel->projects(), expected);
        QCOMPARE(below->projectName(), QString("p498"));
        QCOMPARE(below->y(), belowY - 62);
        QCOMPARE(panel->rowFor(500)->y(), rowY);
        checkRowsInView(*panel, m_area.get(), expected);

        QCOMPARE(m_area->widget()->height(), 999 * 62 + 2);
        bar->setValue(bar->maximum());
        checkRowsInView(*panel, m_area.get(), expected);
        QCOMPARE(panel->projectItems().last()->projectName(), QString("p0"));
        QVERIFY(rowWidgets(m_area.get()) <= m_area->height() / 62 + 2);
    }

    // A clicked row's look belongs to its entry: it leaves with it and comes back with it.
    void theClickedLookStaysWithItsEntry()
    {
        auto panel = panelFor(longList(1000));
        RecordingPrompter prompter; // the folders do not exist
        const QString clicked("background-color: rgb(35, 45, 55);");
        click(panel->rowFor(2), "pushButton_2");
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(panel->rowFor(2)->styleSheet(), clicked);

        QScrollBar* bar = m_area->verticalScrollBar();
        bar->setValue(300 * 62);
        for (ProjetItemWindow* row : panel->projectItems())
            QVERIFY(row->styleSheet() != clicked);
        bar->setValue(0);
        for (ProjetItemWindow* row : panel->projectItems())
            QCOMPARE(row->styleSheet() == clicked, row == panel->rowFor(2));
    }

    void chosenFile()
    {
        const RecentProjectsPanel::Chosen c = RecentProjectsPanel::fromProjectFile("/p/Show1/Show1.kproj");
        QCOMPARE(c.projDir, QString("/p/Show1"));
        QCOMPARE(c.projName, QString("Show1"));
    }
};

QTEST_MAIN(TestRecentProjectsList)
#include "tst_recentprojectslist.moc"
