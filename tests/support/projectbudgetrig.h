#pragma once
// Projects at the reader's count budgets, and the counts a window or a snapshot
// holds, for the tests of what a project can hold. A project at the budgets is
// opened through Open Project into one window shared by a test program's cases.

#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Animations/mainanimationwindow.h"
#include "engine/files/projectdocument.h"
#include "engine/files/projectfolder.h"
#include "engine/model/pelkcore.h"
#include "engine/playback/scenerenderers.h"
#include "mainwindow.h"
#include "projectopenrig.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace projectbudget {

struct Counts {
    qsizetype library = 0, layers = 0, blocks = 0, scenes = 0, swatches = 0;
    bool operator==(const Counts& o) const
    {
        return library == o.library && layers == o.layers && blocks == o.blocks && scenes == o.scenes &&
               swatches == o.swatches;
    }
};

inline QString describe(const Counts& c)
{
    return QStringLiteral("%1 items, %2 layers, %3 blocks, %4 scenes, %5 swatches")
        .arg(c.library)
        .arg(c.layers)
        .arg(c.blocks)
        .arg(c.scenes)
        .arg(c.swatches);
}

inline Counts countsOf(const project::Snapshot& s)
{
    Counts c{s.library.size(), s.layers.size(), 0, s.scenes.size(), s.swatches.size()};
    for (const project::Layer& l : s.layers)
        c.blocks += l.blocks.size();
    return c;
}

inline Counts countsOf(MainWindow& window)
{
    const PelkCore& pelkcore = *window.pelkcore;
    Counts c{pelkcore.videoFiles.size(), pelkcore.videoEditItems.size(), 0, window.sceneRenderers().count(),
             window.mainAnimWindow->rgbTabWindow->colorBlocks.size()};
    for (const PelkCore::VideoEditItem& l : pelkcore.videoEditItems)
        c.blocks += l.blockWindows.size();
    return c;
}

// A project of the given counts: layers of empty blocks (spread evenly), media items
// whose files are not there (nothing to read), scenes and swatches.
inline project::Snapshot projectOf(const Counts& c)
{
    project::Snapshot s;
    for (int i = 0; i < c.scenes; ++i) {
        project::Scene scene;
        scene.objName = QStringLiteral("Display %1").arg(i);
        scene.lblText = QStringLiteral("Scene %1").arg(i + 1);
        scene.lblObjName = QStringLiteral("lbl_Display %1").arg(i);
        scene.btnObjectName = QStringLiteral("btn_startStop");
        scene.geometry = QRect(10 + i % 16 * 20, 20 + i / 16 * 20, 160, 90);
        s.scenes.append(scene);
    }
    for (int l = 0; l < c.layers; ++l) {
        project::Layer layer;
        const qsizetype count = c.blocks / c.layers + (l < c.blocks % c.layers ? 1 : 0);
        for (int b = 0; b < count; ++b) {
            project::Block block;
            block.mpos = QPoint(l, b);
            layer.blocks.append(block);
        }
        layer.currDisplayIndex = 0;
        layer.selectedWindowIndex = QVector<int>(c.scenes, -1);
        s.layers.append(layer);
    }
    for (int i = 0; i < c.library; ++i) {
        project::LibraryItem item;
        item.fileName = QStringLiteral("v%1.avi").arg(i);
        item.filePath = QStringLiteral("/nonexistent-media/v%1.avi").arg(i);
        s.library.append(item);
    }
    for (int i = 0; i < c.swatches; ++i)
        s.swatches.append(QColor(i % 256, i / 256, 7));
    return s;
}

// A window with a project of the given counts, saved as "show" in dir and opened
// through Open Project (so that Save Project writes back into it).
struct OpenedProject {
    OpenedProject(const QTemporaryDir& dir, RecordingPrompter& prompter, const Counts& counts)
    {
        const ProjectFolder::Outcome saved =
            ProjectFolder::save(dir.filePath(QStringLiteral("show")), QStringLiteral("show"), projectOf(counts));
        if (!saved.ok)
            qWarning() << saved.message;
        kproj = dir.filePath(QStringLiteral("show/show.kproj"));
        ws = std::make_unique<projectopen::Workspace>(dir.path());
        prompter.fileAnswers.enqueue(kproj);
        testenv::part<QAbstractButton>(ws->window.get(), "btn_OpenProject")->click();
    }

    MainWindow& window() const { return *ws->window; }

    // Save Project over a removed project file, then the file read back by the reader.
    ProjectFolder::Opened savedAndReopened() const
    {
        QFile::remove(kproj);
        QTest::mouseClick(testenv::part<QPushButton>(ws->window.get(), "btn_SaveProject"), Qt::LeftButton);
        return ProjectFolder::open(kproj);
    }

    QString kproj;
    std::unique_ptr<projectopen::Workspace> ws;
};

} // namespace projectbudget
