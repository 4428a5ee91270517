#pragma once
// The start window as the program shows it, for the tests of its panels: a fake
// platform over a temporary documents folder, a parent folder for new projects, a
// recording prompter, and a fresh start window for each test (one kept over the rows
// of Create's refusal table), with what each test leaves on disk removed after it.

#include "AnimationDataSave/newprojectlayout.h"
#include "AnimationDataSave/openwindow.h"
#include "AnimationDataSave/programrestart.h"
#include "AnimationDataSave/projetitemwindow.h"
#include "AnimationDataSave/recentprojectspanel.h"
#include "AnimationDataSave/vumsettings.h"
#include "engine/files/autosavefolder.h"
#include "MainWindow/captionfit.h"
#include "fakeplatform.h"
#include "projectfixture.h"
#include "engine/files/projectfolder.h"
#include "engine/files/recentprojects.h"
#include "recordingprompter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

#include "testenv.h"

class StartWindowRig : public QObject {
    Q_OBJECT

protected:
    QTemporaryDir m_documents;
    // The parent folder of the new projects lies inside it, so that a name that
    // escapes the parent is seen too.
    QTemporaryDir m_root;
    QString m_parent;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<OpenWindow> m_window;
    // Kept over the rows of the refusal table, which change nothing but the fields.
    std::unique_ptr<OpenWindow> m_refusing;

    void openPanel()
    {
        QTest::mouseClick(testenv::part<QPushButton>(m_window.get(), "pushButton"), Qt::LeftButton);
    }
    void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }
    void create(const QString& name, const QString& directory)
    {
        type(testenv::part<QLineEdit>(m_window.get(), "txt_ProjectName"), name);
        type(testenv::part<QLineEdit>(m_window.get(), "txt_Directory"), directory);
        QTest::mouseClick(testenv::part<QPushButton>(m_window.get(), "btn_Create"), Qt::LeftButton);
    }
    void pressRecent()
    {
        QTest::mouseClick(testenv::part<QPushButton>(m_window.get(), "pushButton_3"), Qt::LeftButton);
    }
    // A saved project m_parent/<name>, with media beside it.
    QString saveProject(const QString& folder, const QString& name)
    {
        projectfixture::makeMedia(m_root.path());
        const ProjectFolder::Outcome saved = ProjectFolder::save(folder, name, projectfixture::sample(m_root.path()));
        if (!saved.ok)
            qWarning().noquote() << saved.message;
        return folder + QLatin1Char('/') + name + QStringLiteral(".kproj");
    }
    // A project folder whose project file is not a project.
    QString damagedProject(const QString& name)
    {
        const QString folder = m_parent + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".kproj"));
        if (file.open(QIODevice::WriteOnly))
            file.write("not a project");
        return file.fileName();
    }
    void record(const QString& fileName, const QString& location, const QDateTime& time)
    {
        QString error;
        QVERIFY2(RecentProjects().record(fileName, location, time, &error), qPrintable(error));
    }
    void clickRow(int k)
    {
        ProjetItemWindow* row = m_window->recentProjects().projectItems().value(k);
        QVERIFY(row);
        QTest::mouseClick(testenv::part<QPushButton>(row, "pushButton_2"), Qt::LeftButton, {}, QPoint(100, 40));
    }

private slots:
    void cleanupTestCase()
    {
        m_refusing.reset();
    }
    void init()
    {
        QVERIFY(m_documents.isValid() && m_root.isValid());
        m_parent = m_root.path() + QStringLiteral("/Projects");
        QVERIFY(QDir().mkpath(m_parent));
        m_platform = std::make_unique<FakePlatform>(m_documents.path());
        m_prompter = std::make_unique<RecordingPrompter>();
        if (QTest::currentTestFunction() == QByteArrayLiteral("createRefusesAndMakesNothing")) {
            if (!m_refusing) {
                m_refusing = std::make_unique<OpenWindow>(m_platform->services());
                m_refusing->show();
                QVERIFY(QTest::qWaitForWindowExposed(m_refusing.get()));
                m_refusing->ShowNewProjectMenu();
            }
            m_window.reset(m_refusing.release());
            return;
        }
        m_window = std::make_unique<OpenWindow>(m_platform->services());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        if (QTest::currentTestFunction() == QByteArrayLiteral("createRefusesAndMakesNothing") && m_window
            && !m_window->mw.isVisible())
            m_refusing.reset(m_window.release());
        m_window.reset();
        m_prompter.reset();
        QDir(m_parent).removeRecursively();
        QFile::remove(RecentProjects::defaultPath());
        QDir(AutoSaveFolder::defaultPath()).removeRecursively();
        QFile::remove(AutoSaveFolder::defaultPath() + QStringLiteral(".lock")); // a test's named pipe
        VumSettings().saveAutoStartSetting(false);
    }
};
