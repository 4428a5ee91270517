// The start screen's recent list: rows newest first, scrolling, opening a row's
// project, a vanished folder, and removing rows (file and places).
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
        ProjetItemWindow* last = panel->projectItems().last();
        QVERIFY(last->geometry().bottom() < m_area->viewport()->height() + m_area->viewport()->y());
        QCOMPARE(last->y(), 9 * 62 + 1 - bar->value());
        bar->setValue(0);
        QCOMPARE(last->y(), 9 * 62 + 1);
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
        click(panel->projectItems()[0], "pushButton");
        QCOMPARE(panel->projectItems().size(), 10);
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

    void chosenFile()
    {
        const RecentProjectsPanel::Chosen c = RecentProjectsPanel::fromProjectFile("/p/Show1/Show1.kproj");
        QCOMPARE(c.projDir, QString("/p/Show1"));
        QCOMPARE(c.projName, QString("Show1"));
    }
};

QTEST_MAIN(TestRecentProjectsList)
#include "tst_recentprojectslist.moc"
