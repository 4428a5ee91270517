#pragma once
// A main window holding a project made on the start screen and never saved, for the
// tests of unsaved changes: the questions Open, Close and New Project ask, and the
// edits that mark the project changed.

#include "engine/files/projectfolder.h"
#include "projectfixture.h"
#include "fakeplatform.h"
#include "mainwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace unsavedtest {

inline const QString SaveQuestion = QStringLiteral("Warning|Do you want to save changes?");
inline const QString ContinueQuestion = QStringLiteral("|There is an active project. Do you want to continue?");

// A main window holding a project made on the start screen and never saved: its
// folder holds an empty project file. Close and New Project reach a stand-in for the
// start window's hook, which closes the window without a question as the restart does.
struct Workspace {
    Workspace(const QString& docs, const QString& name) : platform(docs)
    {
        window = std::make_unique<MainWindow>(platform.services());
        window->show();
        folder = QDir(docs).filePath(name);
        QDir().mkpath(folder);
        kproj = QDir(folder).filePath(name + QStringLiteral(".kproj"));
        QFile file(kproj);
        file.open(QIODevice::WriteOnly);
        file.close();
        window->projDir = folder;
        window->projName = name;
        window->showProject(name);
        window->closeWindow = [this] {
            ++restarts;
            window->closeProjectState = true;
            window->close();
        };
    }
    // The title as the window system shows it.
    QString shownTitle() const { return window->windowHandle()->title(); }
    qint64 savedBytes() const { return QFileInfo(kproj).size(); }
    int savedLayers() const { return ProjectFolder::open(kproj).snapshot.layers.size(); }
    void addLayer() const { QTest::mouseClick(window->btnAddLayer, Qt::LeftButton); }

    FakePlatform platform;
    std::unique_ptr<MainWindow> window;
    QString folder;
    QString kproj;
    int restarts = 0;
};

// Media files in a temporary folder and a saved project "Show1" using them, made
// once for a test program.
class MediaAndShow1 {
protected:
    void makeMediaAndShow1()
    {
        QVERIFY(m_media.isValid());
        projectfixture::makeMedia(m_media.path());
        const QString folder = m_media.filePath(QStringLiteral("Show1"));
        QVERIFY(ProjectFolder::save(folder, QStringLiteral("Show1"), projectfixture::sample(m_media.path())).ok);
        m_show1 = QDir(folder).filePath(QStringLiteral("Show1.kproj"));
    }

    QTemporaryDir m_media;
    QString m_show1;
};

} // namespace unsavedtest
