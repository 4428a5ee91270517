#pragma once
// A main window as the start screen shows it, for the tests that open projects into
// it, and what they compare: projects saved into a folder, the show a window holds,
// and what the window derives itself from an opened show; with the headers of the
// window's parts the tests reach.

#include "AnimationDataSave/networkadapterexplorer.h"
#include "MainWindow/patchcommands.h"
#include "MainWindow/projectcommands.h"
#include "Patch/canvasview.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/mainpatchwindow.h"
#include "VideoPlayer/medialibraryedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/outputpreset.h"
#include "engine/files/projectdocument.h"
#include "engine/files/projectfolder.h"
#include "engine/model/canvaslayers.h"
#include "engine/model/pelkcore.h"
#include "engine/model/stagegeometry.h"
#include "engine/playback/scenerenderers.h"
#include "engine/playback/videoplayerthread.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "projectfixture.h"
#include "recordingprompter.h"
#include "renderfixture.h"
#include "testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

#include <unistd.h>

Q_DECLARE_METATYPE(project::Snapshot)

namespace projectopen {

inline const QString PlayText = QStringLiteral("\u25B6");

// A main window as the start screen shows it.
struct Workspace {
    explicit Workspace(const QString& docs) : platform(docs)
    {
        window = std::make_unique<MainWindow>(platform.services());
        window->show();
    }
    project::Snapshot snapshot() const { return window->projectCommands().snapshot(); }
    QPushButton* playButton() const
    {
        return testenv::part<QPushButton>(window->videoDisplay, "btn_StartStop");
    }

    FakePlatform platform;
    std::unique_ptr<MainWindow> window;
};

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The "patchVar" object of the project file kproj (empty when it cannot be read).
inline QJsonObject patchVarOf(const QString& kproj)
{
    return QJsonDocument::fromJson(readBytes(kproj)).object().value(QStringLiteral("patchVar")).toObject();
}

inline QString describe(const project::Snapshot& s)
{
    return QString::fromUtf8(ProjectDocument::toText(s));
}

// What the window's stage derives itself (labels, zoom-free records) taken from the
// opened show; everything else must be as saved.
inline project::Snapshot expectedAfterOpen(project::Snapshot saved, const project::Snapshot& opened)
{
    for (int i = 0; i < saved.scenes.size() && i < opened.scenes.size(); ++i) {
        saved.scenes[i].lblText = opened.scenes[i].lblText;
        saved.scenes[i].lblObjName = opened.scenes[i].lblObjName;
        saved.scenes[i].btnObjectName = opened.scenes[i].btnObjectName;
    }
    saved.stageItems = opened.stageItems;
    return saved;
}

// Saves a show as the project `name` in a folder of that name; returns its project file.
inline QString saveProject(const QTemporaryDir& dir, const QString& name, const project::Snapshot& s)
{
    const QString folder = dir.filePath(name);
    const ProjectFolder::Outcome out = ProjectFolder::save(folder, name, s);
    if (!out.ok)
        qWarning() << out.message;
    return QDir(folder).filePath(name + QStringLiteral(".kproj"));
}

// Opens a saved show in a fresh window, compares, saves it again and opens that in
// another fresh window: the same show both times, and no message.
inline void checkRoundTrip(const project::Snapshot& saved)
{
    QTemporaryDir dir;
    RecordingPrompter prompter;
    const QString path = saveProject(dir, QStringLiteral("p"), saved);

    Workspace first(dir.path());
    QVERIFY(first.window->OpenSelectedProject(path));
    QCOMPARE(prompter.messages.join("|"), QString());
    QCOMPARE(first.window->windowTitle(), QStringLiteral("Talumox VUM - p[*]"));
    const project::Snapshot opened = first.snapshot();
    const project::Snapshot expected = expectedAfterOpen(saved, opened);
    QVERIFY2(ProjectDocument::same(opened, expected),
             qPrintable(describe(opened) + QStringLiteral("\n---\n") + describe(expected)));
    // One renderer per scene, the patch on the stage only with a patch.
    QCOMPARE(first.window->sceneRenderers().count(), saved.scenes.size());
    QCOMPARE(first.window->pelkcore->lbl_Displays.size(), saved.scenes.size());
    QCOMPARE(first.window->pelkcore->patch != nullptr, saved.patch.has_value());
    QCOMPARE(first.window->pelkcore->patchInfo.patch == first.window->pelkcore->patch, true);

    // Saved again and opened in a fresh window: the same show.
    QVERIFY(first.window->projectCommands().saveInto(dir.filePath(QStringLiteral("q")), QStringLiteral("q")));
    Workspace second(dir.path());
    QVERIFY(second.window->OpenSelectedProject(dir.filePath(QStringLiteral("q/q.kproj"))));
    const project::Snapshot reopened = second.snapshot();
    QVERIFY2(ProjectDocument::same(reopened, opened),
             qPrintable(describe(reopened) + QStringLiteral("\n---\n") + describe(opened)));
    QCOMPARE(prompter.messages, QStringList());
}

// The test classes' base: the media of the sample shows made once per program, and
// no autosave left over from an earlier test.
class ProjectOpenTest : public QObject {
    Q_OBJECT

protected:
    QTemporaryDir m_media;

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        projectfixture::makeMedia(m_media.path());
    }

    void init() { QDir(AutoSaveFolder::defaultPath()).removeRecursively(); }
};

} // namespace projectopen
