// Changing the stacking of the scenes by dragging their rows in the main window's
// layers panel: the stage shows the new order with no selection tint, the LEDs sample
// the new topmost scene, and the order is an edit like any other: the title is marked,
// closing asks about it, and it is saved and comes back with the scenes' own block
// choices when the project is opened again.

#include "MainWindow/projectcommands.h"
#include "Patch/graphviewpatch.h"
#include "VideoPlayer/buttoncontent.h"
#include "VideoPlayer/labelscannerlayer.h"
#include "VideoPlayer/labelvideodisplaylayer.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/layerspanel.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/projectfolder.h"
#include "engine/model/pelkcore.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "recordingprompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// A main window holding a saved project "Show" with two scenes whose layers choose
// different blocks per scene: layer 0 plays block 2 in Scene 1 and block 3 in Scene 2.
struct TwoScenes {
    explicit TwoScenes(const QString& docs) : platform(docs)
    {
        window = std::make_unique<MainWindow>(platform.services());
        window->resize(1600, 900);
        window->show();
        folder = QDir(docs).filePath(QStringLiteral("Show"));
        QDir().mkpath(folder);
        kproj = QDir(folder).filePath(QStringLiteral("Show.kproj"));
        QFile file(kproj);
        file.open(QIODevice::WriteOnly);
        file.close();
        window->projDir = folder;
        window->projName = QStringLiteral("Show");
        window->showProject(QStringLiteral("Show"));
        window->closeWindow = [this] {
            window->closeProjectState = true;
            window->close();
        };
        QTest::mouseClick(pelkcore().btnAddDisplay, Qt::LeftButton);
        {
            ShowListGate::PauseScope pause(pelkcore().showGate);
            pelkcore().videoEditItems[0].selectedWindowIndex = {2, 3};
            pelkcore().refreshShow();
        }
    }

    PelkCore& pelkcore() const { return *window->pelkcore; }
    LabelVideoPlayer* canvas() const { return window->videoDisplay->lbl_videoPlayer; }
    QString shownTitle() const { return window->windowHandle()->title(); }
    QStringList rowNames() const
    {
        QStringList names;
        for (LabelVideoDisplayLayer* row : pelkcore().lbl_DisplayLayerItems)
            names << row->objectName();
        return names;
    }
    // Tags of the published scenes, topmost first: what the sampler reads.
    QStringList sampledOrder() const
    {
        QStringList tags;
        const auto stage = pelkcore().stageSnapshot();
        for (int index : stage->stacking)
            tags << tagOf(index);
        return tags;
    }
    QString tagOf(int scene) const
    {
        return GraphViewPatch::of(pelkcore().lbl_Displays.at(scene))->lbl_ObjName->text();
    }
    // Tags of the stage's scene panels as the canvas stacks them, topmost first.
    QStringList drawnOrder() const
    {
        QStringList tags;
        const QObjectList& children = canvas()->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            if (auto* panel = qobject_cast<GraphViewPatch*>(*it); panel && panel->lbl_ObjName)
                tags << panel->lbl_ObjName->text();
        return tags;
    }
    // The stage canvas as shown, at a point no panel covers.
    QRgb stageBackground() const
    {
        const QImage shown = window->videoDisplay->grab().toImage();
        return shown.pixel(shown.width() - 20, shown.height() / 2);
    }
    // Drags a row by its handle, with the mouse, in four steps, so that its top moves
    // by dy. The row follows the pointer, so the pointer stays at the grab point.
    static void dragRow(LabelVideoDisplayLayer* row, int dy)
    {
        QWidget* handle = row->btnContent;
        const QPoint grab(60, 30);
        QTest::mousePress(handle, Qt::LeftButton, {}, grab);
        for (int step = 0; step < 4; ++step)
            QTest::mouseMove(handle, grab + QPoint(0, dy / 4 + (step == 3 ? dy % 4 : 0)));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grab);
    }

    FakePlatform platform;
    std::unique_ptr<MainWindow> window;
    QString folder;
    QString kproj;
};

} // namespace

class TestLayerOrder : public QObject {
    Q_OBJECT

private slots:
    void init() { QDir(AutoSaveFolder::defaultPath()).removeRecursively(); }

    void draggedRowRestacksWithoutTintAndIsSavedAndReopened()
    {
        QTemporaryDir docs;
        RecordingPrompter prompter;
        TwoScenes ws(docs.path());
        QVERIFY(ws.window->projectCommands().saveCurrent());
        QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show"));
        QCOMPARE(ws.rowNames(), (QStringList{"Display 1", "Display 0"}));
        QCOMPARE(ws.sampledOrder(), (QStringList{"Scene 2", "Scene 1"}));
        const QRgb background = ws.stageBackground();

        // Scene 2's row below Scene 1's.
        TwoScenes::dragRow(ws.pelkcore().lbl_DisplayLayerItems.first(), 61);
        QCOMPARE(ws.rowNames(), (QStringList{"Display 0", "Display 1"}));
        QVERIFY(ws.window->layersPanel()->selectedName().isEmpty());
        QVERIFY(ws.canvas()->lbl_Scanner->isHidden());
        QCOMPARE(QColor(ws.stageBackground()), QColor(background));
        QCOMPARE(ws.drawnOrder(), (QStringList{"Scene 1", "Scene 2"}));
        QCOMPARE(ws.sampledOrder(), (QStringList{"Scene 1", "Scene 2"}));
        QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show*"));

        // Closing asks about it; Cancel keeps everything.
        prompter.answers.enqueue(QMessageBox::Cancel);
        ws.window->findChild<QAction*>(QStringLiteral("actionClose_Project"))->trigger();
        QCOMPARE(prompter.questions, (QStringList{"Warning|Do you want to save changes?"}));
        QVERIFY(ws.window->isVisible());
        QCOMPARE(ws.sampledOrder(), (QStringList{"Scene 1", "Scene 2"}));

        // Saved in the scenes' stacking order, bottom first, as the project file has
        // always listed them.
        QVERIFY(ws.window->projectCommands().saveCurrent());
        QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show"));
        const ProjectFolder::Opened saved = ProjectFolder::open(ws.kproj);
        QCOMPARE(saved.snapshot.scenes.size(), 2);
        QCOMPARE(saved.snapshot.scenes.at(0).objName, QStringLiteral("Display 1"));
        QCOMPARE(saved.snapshot.scenes.at(1).objName, QStringLiteral("Display 0"));

        // Reopened: the same stacking, and every scene keeps its own block choices.
        QVERIFY(ws.window->projectCommands().openProjectFile(ws.kproj));
        QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show"));
        QCOMPARE(ws.pelkcore().lbl_Displays.size(), 2);
        QCOMPARE(ws.tagOf(0), QStringLiteral("Scene 1"));
        QCOMPARE(ws.tagOf(1), QStringLiteral("Scene 2"));
        QCOMPARE(ws.pelkcore().videoEditItems[0].selectedWindowIndex, (QVector<int>{2, 3}));
        QCOMPARE(ws.drawnOrder(), (QStringList{"Scene 1", "Scene 2"}));
        QCOMPARE(ws.sampledOrder(), (QStringList{"Scene 1", "Scene 2"}));
        QStringList rowTags;
        for (LabelVideoDisplayLayer* row : ws.pelkcore().lbl_DisplayLayerItems)
            rowTags << row->lbl_Tag->text();
        QCOMPARE(rowTags, (QStringList{"Scene 1", "Scene 2"}));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(ws.pelkcore().lbl_DisplayLayerItems.at(i)->y(), 15 + 61 * i);
    }

    // A selected row's scene is drawn on top only while it is selected; the project keeps
    // the rows' order.
    void selectedRowIsSavedInItsPlace()
    {
        QTemporaryDir docs;
        RecordingPrompter prompter;
        TwoScenes ws(docs.path());
        QCOMPARE(ws.rowNames(), (QStringList{"Display 1", "Display 0"}));
        QTest::mouseClick(ws.pelkcore().lbl_DisplayLayerItems.last()->btnContent, Qt::LeftButton, {}, QPoint(60, 30));
        QCOMPARE(ws.window->layersPanel()->selectedName(), QStringLiteral("Display 0"));
        QCOMPARE(ws.drawnOrder().first(), QStringLiteral("Scene 1"));

        QVERIFY(ws.window->projectCommands().saveCurrent());
        const ProjectFolder::Opened saved = ProjectFolder::open(ws.kproj);
        QCOMPARE(saved.snapshot.scenes.size(), 2);
        QCOMPARE(saved.snapshot.scenes.at(0).objName, QStringLiteral("Display 0"));
        QCOMPARE(saved.snapshot.scenes.at(1).objName, QStringLiteral("Display 1"));

        QVERIFY(ws.window->projectCommands().openProjectFile(ws.kproj));
        QCOMPARE(ws.rowNames(), (QStringList{"Display 1", "Display 0"}));
    }

    // A row dropped back into its own slot, or a plain click, changes no order: no
    // mark. A click selects (the tint is the selection's).
    void unchangedOrderIsNoEdit()
    {
        QTemporaryDir docs;
        RecordingPrompter prompter;
        TwoScenes ws(docs.path());
        QVERIFY(ws.window->projectCommands().saveCurrent());
        TwoScenes::dragRow(ws.pelkcore().lbl_DisplayLayerItems.first(), 20);
        QCOMPARE(ws.rowNames(), (QStringList{"Display 1", "Display 0"}));
        QVERIFY(ws.canvas()->lbl_Scanner->isHidden());
        QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show"));

        QTest::mouseClick(ws.pelkcore().lbl_DisplayLayerItems.last()->btnContent, Qt::LeftButton, {}, QPoint(60, 30));
        QCOMPARE(ws.window->layersPanel()->selectedName(), QStringLiteral("Display 0"));
        QVERIFY(ws.canvas()->lbl_Scanner->isVisible());
        QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show"));
    }
};

QTEST_MAIN(TestLayerOrder)
#include "tst_layerorder.moc"
