// The answer No to "Do you want to save changes?" for a project made on the start
// screen in this run: once the project has been saved, No on Close Project or on
// closing the window leaves its file on disk byte for byte; while its file was never
// written (it is still the empty file the start screen made), No saves it, so that no
// empty project is left behind.

#include "AnimationDataSave/openwindow.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/projectfolder.h"
#include "engine/files/recentprojects.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testenv::part;

namespace {

const QString SaveQuestion = QStringLiteral("Warning|Do you want to save changes?");

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCloseAnswers : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    QTemporaryDir m_projects;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<OpenWindow> m_start;
    QString m_kproj;

    MainWindow& main() { return m_start->mw; }

    // The start screen's New panel, a name and a folder, Create.
    void createOnTheStartScreen(const QString& name)
    {
        QTest::mouseClick(part<QPushButton>(m_start.get(), "pushButton"), Qt::LeftButton);
        auto* nameField = part<QLineEdit>(m_start.get(), "txt_ProjectName");
        nameField->selectAll();
        QTest::keyClicks(nameField, name);
        auto* folderField = part<QLineEdit>(m_start.get(), "txt_Directory");
        folderField->selectAll();
        QTest::keyClicks(folderField, m_projects.path());
        QTest::mouseClick(part<QPushButton>(m_start.get(), "btn_Create"), Qt::LeftButton);
        m_kproj = QDir(m_projects.path()).filePath(name + QLatin1Char('/') + name + QStringLiteral(".kproj"));
    }

    void addLayer() { QTest::mouseClick(main().btnAddLayer, Qt::LeftButton); }

    // Close Project, or the window's own close. The start window's hook asks the
    // application to quit, which closes the main window; outside an event loop of the
    // application that close is made here.
    void closeBy(const QString& how)
    {
        if (how == QLatin1String("close project")) {
            part<QAction>(&main(), "actionClose_Project")->trigger();
            QVERIFY(main().closeProjectState);
            if (main().isVisible())
                main().close();
        } else {
            main().close();
        }
    }

private slots:
    void init()
    {
        QVERIFY(m_documents.isValid() && m_projects.isValid());
        m_platform = std::make_unique<FakePlatform>(m_documents.path());
        m_prompter = std::make_unique<RecordingPrompter>();
        m_start = std::make_unique<OpenWindow>(m_platform->services());
        m_start->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_start.get()));
    }

    void cleanup()
    {
        m_start.reset();
        m_prompter.reset();
        QDir(AutoSaveFolder::defaultPath()).removeRecursively();
        QFile::remove(RecentProjects::defaultPath());
        for (const QString& entry : QDir(m_projects.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(QDir(m_projects.path()).filePath(entry)).removeRecursively();
    }

    void noAfterASaveKeepsTheSavedFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close project") << "close project";
        QTest::newRow("close the window") << "close the window";
    }

    void noAfterASaveKeepsTheSavedFile()
    {
        QFETCH(QString, how);
        createOnTheStartScreen(QStringLiteral("Show1"));
        QVERIFY(main().isVisible());
        QVERIFY(main().isNewProject);
        addLayer();
        QTest::mouseClick(part<QPushButton>(&main(), "btn_SaveProject"), Qt::LeftButton);
        QVERIFY(!main().hasUnsavedChanges());
        const QByteArray saved = contentOf(m_kproj);
        QCOMPARE(ProjectFolder::open(m_kproj).snapshot.layers.size(), 3);
        const QDateTime savedAt = QFileInfo(m_kproj).lastModified();

        // Changes after the save, then No.
        addLayer();
        addLayer();
        QVERIFY(main().hasUnsavedChanges());
        m_prompter->answers.enqueue(QMessageBox::No);
        closeBy(how);

        QCOMPARE(m_prompter->questions, QStringList{SaveQuestion});
        QVERIFY(!main().isVisible());
        QCOMPARE(contentOf(m_kproj), saved);
        QCOMPARE(QFileInfo(m_kproj).lastModified(), savedAt);
        QCOMPARE(ProjectFolder::open(m_kproj).snapshot.layers.size(), 3);
        // The changes are not lost altogether: the autosave holds them.
        QCOMPARE(ProjectFolder::open(AutoSaveFolder().projectFile()).snapshot.layers.size(), 5);
    }

    // Never saved: the project file is still the start screen's empty one, and No
    // writes the project rather than leave it empty (closing the window does the same,
    // see tst_closehandler).
    void noBeforeAnySaveWritesTheProject()
    {
        createOnTheStartScreen(QStringLiteral("Show2"));
        QVERIFY(main().isNewProject);
        QCOMPARE(QFileInfo(m_kproj).size(), 0);
        addLayer();
        m_prompter->answers.enqueue(QMessageBox::No);
        closeBy(QStringLiteral("close project"));

        QCOMPARE(m_prompter->questions, QStringList{SaveQuestion});
        QVERIFY(!main().isVisible());
        QCOMPARE(ProjectFolder::open(m_kproj).snapshot.layers.size(), 3);
    }
};

QTEST_MAIN(TestCloseAnswers)
#include "tst_closeanswers.moc"
