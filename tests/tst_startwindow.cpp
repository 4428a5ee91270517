// The start window: the new-project panel, Create's checks and the project it lays
// out on disk, and Tab's way through the window to Settings. The recent list, the
// Open button, the auto start and the restart are in tst_startwindowopen.

#include "startwindowrig.h"

#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testenv::part;

namespace {
// Every path below the folder, sorted, to see that nothing was made.
QStringList tree(const QString& root)
{
    // Hidden entries are listed too, so even a stray dot-file counts as "made". The root itself is
    // left out, so an empty folder gives an empty list.
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // Sorting makes the comparison independent of the order the directory walk happens to return
    // entries in.
    paths.sort();
    return paths;
}
} // namespace

class TestStartWindow : public StartWindowRig {
    Q_OBJECT

    // Tab (or Shift+Tab) on the focused widget until the focus comes back: the names
    // of the widgets it went through, from the first.
    QStringList walk(bool forward)
    {
        QStringList names;
        // With nothing focused there is no cycle to follow, so the result is empty.
        QWidget* first = QApplication::focusWidget();
        if (!first)
            return names;
        // Widgets inside a recent-list row are prefixed with "row ", because the rows reuse names
        // such as pushButton that the window also has.
        const auto name = [](QWidget* w) {
            if (!w)
                return QStringLiteral("(none)");
            bool row = false;
            for (QWidget* up = w->parentWidget(); up && !row; up = up->parentWidget())
                row = qobject_cast<ProjetItemWindow*>(up);
            return row ? QStringLiteral("row ") + w->objectName() : w->objectName();
        };
        names << name(first);
        // The bound of 100 presses keeps a focus chain that never closes from hanging the test.
        for (int press = 0; press < 100; ++press) {
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
            QWidget* focused = QApplication::focusWidget();
            if (focused == first)
                return names;
            names << name(focused);
        }
        return {}; // it never came back
    }

private slots:
    void opensSmallWithThePanelHiddenAndTheSettingsOfAFirstRun()
    {
        // A first run opens at 490 x 308 with the new-project panel hidden and auto start off. The
        // tick on "Disable Auto Start" marks the current choice.
        QCOMPARE(m_window->size(), QSize(490, 308));
        QVERIFY(part<QLineEdit>(m_window.get(), "txt_ProjectName")->isHidden());
        QVERIFY(part<QPushButton>(m_window.get(), "btn_Create")->isHidden());
        QVERIFY(part<QScrollArea>(m_window.get(), "scrAreaProjects")->isHidden());
        QVERIFY(!m_window->mw.isVisible());
        QCOMPARE(part<QAction>(m_window.get(), "actionEnable_Auto_Start")->text(), QStringLiteral("Enable Auto Start"));
        QCOMPARE(part<QAction>(m_window.get(), "actionDisable_Auto_Start")->text(), QStringLiteral("✔ Disable Auto Start"));
        QCOMPARE(part<QPushButton>(m_window.get(), "pushButton")->pos(), QPoint(173, 150));
    }

    void newOpensThePanelOnce()
    {
        openPanel();
        openPanel();
        // The panel adds 60 px (308 to 368) only once, so the lower row moves from y 150 to 210
        // and not to 270.
        QCOMPARE(m_window->size(), QSize(490, 368));
        QVERIFY(part<QLineEdit>(m_window.get(), "txt_ProjectName")->isVisible());
        QVERIFY(part<QPushButton>(m_window.get(), "btn_Create")->isVisible());
        // The lower row moved down by one panel height, not two.
        QCOMPARE(part<QPushButton>(m_window.get(), "pushButton")->pos(), QPoint(173, 210));
        QCOMPARE(part<QLabel>(m_window.get(), "lbl_Logo")->pos(), QPoint(10, 320));
    }

    // Settings (the auto start) is reached by Tab and Shift+Tab like the buttons, shows
    // that it has the focus, and Space opens its menu once, choosing nothing.
    void tabReachesSettingsAndSpaceOpensIt()
    {
        // Tab order only means something in an active window, so the test waits for one.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(QApplication::focusWidget(), part<QPushButton>(m_window.get(), "pushButton"));
        // A recent project, the open panel and the open recent list make every part of the window
        // reachable by Tab.
        record(QStringLiteral("Show1"), m_parent + QStringLiteral("/Show1"), QDateTime::currentDateTime());
        openPanel();
        pressRecent();
        // As the window reads: Settings, the form, the recent list and its row.
        const QStringList expected{"menuBar", "pushButton", "pushButton_2", "pushButton_3", "txt_ProjectName",
                                   "txt_Directory", "toolButton", "btn_Create", "scrAreaProjects",
                                   "row pushButton_2", "row pushButton"};
        // walk starts wherever the focus happens to be, so the cycle is rotated to begin at the
        // menu bar before it is compared.
        const auto fromSettings = [](QStringList cycle) {
            const qsizetype at = cycle.indexOf(QStringLiteral("menuBar"));
            return at < 0 ? cycle : cycle.mid(at) + cycle.mid(0, at);
        };
        QCOMPARE(fromSettings(walk(true)), expected);
        QStringList back = walk(false);
        // The backward walk reads first, then the rest in reverse. Reversing everything after the
        // first entry gives the forward order: A, C, B becomes A, B, C.
        std::reverse(back.begin() + 1, back.end());
        QCOMPARE(fromSettings(back), expected);

        auto* bar = part<QMenuBar>(m_window.get(), "menuBar");
        const QImage unfocused = bar->grab().toImage();
        // The loop is capped at one full cycle, and the comparison after it fails if the bar is
        // never reached.
        for (int press = 0; press < expected.size() && QApplication::focusWidget() != bar; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bar);
        // Grabbing the bar again shows that the focus is actually painted on it.
        QVERIFY(bar->grab().toImage() != unfocused);

        auto* menu = part<QMenu>(m_window.get(), "menuSettings");
        QSignalSpy enabled(part<QAction>(m_window.get(), "actionEnable_Auto_Start"), &QAction::triggered);
        QSignalSpy disabled(part<QAction>(m_window.get(), "actionDisable_Auto_Start"), &QAction::triggered);
        // Held down, the desktop repeats the key; the menu opens when it comes up.
        QTest::keyPress(bar, Qt::Key_Space);
        for (int repeat = 0; repeat < 3; ++repeat) {
            // Auto-repeated release/press pairs, sent the way a held-down key arrives, must not
            // open the menu; only the final real release does.
            for (QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
                QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
                QApplication::sendEvent(bar, &event);
            }
        }
        QVERIFY(!menu->isVisible());
        QTest::keyRelease(bar, Qt::Key_Space);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), menu);
        // No action is highlighted, so an Enter right after opening would choose nothing.
        QCOMPARE(menu->activeAction(), nullptr);
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(enabled.count() + disabled.count(), 0);
        QVERIFY(!OpenWindow::isAutoStartEnabled());
        // Tab goes on from it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("pushButton"));
    }

    void everyCaptionFitsItsWidget()
    {
        openPanel();
        for (QWidget* widget : m_window->findChildren<QWidget*>())
            if (widget->isVisible())
                QVERIFY2(CaptionFit::fits(widget), qPrintable(widget->objectName()));
    }

    void createRefusesAndMakesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("directory"); // "@" stands for the existing parent folder
        QTest::addColumn<bool>("nameField");
        QTest::addColumn<QString>("error");
        // These are the messages written into the field itself, so a name equal to either message
        // must be refused like any other bad name.
        const QString empty = QStringLiteral("Empty Project Name!");
        const QString invalid = QStringLiteral("Invalid Project Name!");
        QTest::newRow("empty name") << "" << "@" << true << empty;
        QTest::newRow("one character") << "A" << "@" << true << invalid;
        QTest::newRow("the error text itself") << empty << "@" << true << empty;
        QTest::newRow("the other error text") << invalid << "@" << true << invalid;
        QTest::newRow("parent folder") << "../Escape" << "@" << true << invalid;
        QTest::newRow("dots only") << ".." << "@" << true << invalid;
        QTest::newRow("separator") << "a/b" << "@" << true << invalid;
        QTest::newRow("backslash") << "a\\b" << "@" << true << invalid;
        QTest::newRow("leading blank") << " Show" << "@" << true << invalid;
        QTest::newRow("trailing blank") << "Show " << "@" << true << invalid;
        QTest::newRow("trailing dot") << "Show." << "@" << true << invalid;
        QTest::newRow("reserved character") << "Show:1" << "@" << true << invalid;
        QTest::newRow("wildcard") << "Show*" << "@" << true << invalid;
        QTest::newRow("device name") << "CON" << "@" << true << invalid;
        QTest::newRow("device name with extension") << "nul.txt" << "@" << true << invalid;
        // When both fields are bad, the name's error wins and the folder field is left as it is.
        QTest::newRow("a bad name hides a bad folder") << "A" << "" << true << invalid;
        QTest::newRow("empty folder") << "Show1" << "" << false << "Empty Directory!";
        QTest::newRow("folder field shows its error") << "Show1" << "Empty Directory!" << false << "Empty Directory!";
        QTest::newRow("missing folder") << "Show1" << "@/nowhere" << false << "Directory is not found!";
    }
    void createRefusesAndMakesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, directory);
        QFETCH(bool, nameField);
        QFETCH(QString, error);
        directory.replace(QLatin1Char('@'), m_parent);
        const QStringList before = tree(m_parent);
        // The whole root is listed as well, so a name like "../Escape" that would create something
        // beside the parent folder is caught too.
        const QStringList outside = tree(m_root.path());

        create(name, directory);

        QLineEdit* field = nameField ? part<QLineEdit>(m_window.get(), "txt_ProjectName") : part<QLineEdit>(m_window.get(), "txt_Directory");
        // The refusal is shown in the offending field itself, as its text and as the error style.
        QCOMPARE(field->text(), error);
        QCOMPARE(field->styleSheet(), OpenWindow::errorFieldStyle());
        QCOMPARE(tree(m_parent), before);
        QCOMPARE(tree(m_root.path()), outside);
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->mw.isVisible());
        QVERIFY(m_window->mw.projName.isEmpty());
        QVERIFY(!m_window->mw.isNewProject);
    }

    void createLaysOutTheProjectAndShowsTheMainWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Show1") << "Show1";
        QTest::newRow("two characters") << "AB";
        QTest::newRow("inner blank and dot") << "My show.v2";
    }
    void createLaysOutTheProjectAndShowsTheMainWindow()
    {
        QFETCH(QString, name);
        openPanel();
        create(name, m_parent);

        const QString folder = m_parent + QLatin1Char('/') + name;
        QStringList expected{folder, folder + QStringLiteral("/Animations"),
                             folder + QLatin1Char('/') + name + QStringLiteral(".kproj")};
        expected.sort();
        QCOMPARE(tree(m_parent), expected);
        // The project file is created empty, and the folder holds nothing but it and Animations.
        QCOMPARE(QFileInfo(folder + QLatin1Char('/') + name + QStringLiteral(".kproj")).size(), 0);
        QVERIFY(m_window->mw.isVisible());
        QVERIFY(m_window->isHidden());
        QCOMPARE(m_window->mw.projName, name);
        QCOMPARE(m_window->mw.projDir, folder);
        QVERIFY(m_window->mw.isNewProject);
        // A successful create prompts nothing.
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void anExistingProjectIsNeverEmptied()
    {
        const QString folder = m_parent + QStringLiteral("/Show1");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Animations")));
        QFile project(folder + QStringLiteral("/Show1.kproj"));
        QVERIFY(project.open(QIODevice::WriteOnly));
        project.write("{\"VideoVar\": []}");
        project.close();
        const QStringList before = tree(m_parent);

        openPanel();
        create(QStringLiteral("Show1"), m_parent);

        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_ProjectName")->text(), QStringLiteral("Project already exists!"));
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_ProjectName")->styleSheet(), OpenWindow::errorFieldStyle());
        QVERIFY(project.open(QIODevice::ReadOnly));
        // The existing project file keeps its content byte for byte.
        QCOMPARE(project.readAll(), QByteArray("{\"VideoVar\": []}"));
        QCOMPARE(tree(m_parent), before);
        QVERIFY(!m_window->mw.isVisible());
    }

    void aFolderThatCannotBeMadeIsReported()
    {
        // A file in the way of the project folder.
        QFile blocker(m_parent + QStringLiteral("/Show1"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        openPanel();
        create(QStringLiteral("Show1"), m_parent);

        // Exactly one message is shown, and it names the project; the blocking file stays a file.
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(m_prompter->messages.first().contains(QStringLiteral("Show1")));
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
        QVERIFY(!m_window->mw.isVisible());
        QVERIFY(m_window->isVisible());
    }

    void typingIntoARedFieldTurnsItWhite()
    {
        openPanel();
        create(QString(), QString());
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_ProjectName")->styleSheet(), OpenWindow::errorFieldStyle());
        part<QLineEdit>(m_window.get(), "txt_ProjectName")->setFocus();
        QTest::keyClick(part<QLineEdit>(m_window.get(), "txt_ProjectName"), Qt::Key_S);
        // One real keystroke returns the field to its normal style.
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_ProjectName")->styleSheet(), OpenWindow::normalFieldStyle());
        // Only the user's own edits count: a refusal's text leaves the other field red.
        create(QStringLiteral("Show1"), QString());
        // The directory error from this refusal is set by the program, so it stays red, while the
        // name field the user edited stays normal.
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_Directory")->styleSheet(), OpenWindow::errorFieldStyle());
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_ProjectName")->styleSheet(), OpenWindow::normalFieldStyle());
    }

    void theFolderDialogFillsTheDirectoryField()
    {
        openPanel();
        part<QLineEdit>(m_window.get(), "txt_Directory")->setText(QStringLiteral("before"));
        // The answers are used in order: a cancelled dialog, the filesystem root, then the parent
        // folder. Neither the cancel nor the root changes the field.
        m_prompter->fileAnswers.enqueue(QString());
        m_prompter->fileAnswers.enqueue(QStringLiteral("/"));
        m_prompter->fileAnswers.enqueue(m_parent);
        QTest::mouseClick(part<QToolButton>(m_window.get(), "toolButton"), Qt::LeftButton); // cancelled
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_Directory")->text(), QStringLiteral("before"));
        QTest::mouseClick(part<QToolButton>(m_window.get(), "toolButton"), Qt::LeftButton); // the root
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_Directory")->text(), QStringLiteral("before"));
        QTest::mouseClick(part<QToolButton>(m_window.get(), "toolButton"), Qt::LeftButton);
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_Directory")->text(), m_parent);
        QCOMPARE(m_prompter->dialogCaptions, QStringList(3, QStringLiteral("Project Directory")));
        // Choosing a folder creates nothing in it.
        QCOMPARE(tree(m_parent), QStringList());
    }
};

QTEST_MAIN(TestStartWindow)
#include "tst_startwindow.moc"
