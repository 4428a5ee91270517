// Scenes as the main window adds and removes them: chooser items, stage panels,
// hand-over records, renderers and every layer's selections stay at one index; the
// chooser shows the marks of its scene; the window's areas follow its size and the
// layers panel collapses to its bar.
#include "composerfixture.h"
#include "MainWindow/mainwindowlayout.h"

#include "VideoPlayer/labelscannerlayer.h"
#include "VideoPlayer/labelscrvideobar.h"
#include "VideoPlayer/labelvideodisplaylayer.h"
#include "engine/playback/videorendererthread.h"

#include <QLabel>
#include <QtTest>

// Each slot builds its own ComposerFixture, so no scene added or removed in one test carries into
// the next.
class TestSceneHandlers : public QObject {
    Q_OBJECT
private slots:
    void addScene();
    void removeWithOneSceneDoesNothing();
    void removeScene_data();
    void removeScene();
    void layoutFollowsWindowSize();
    void layersPanelCollapsesAndExpands();
};

namespace {
// Reads every item text in index order; an empty chooser gives an empty list, and comparing whole
// lists shows every name when a check fails.
QStringList chooserItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
} // namespace

// The fixture starts with one scene. One click on the add button must grow every per-scene store
// to two in step, and the new renderer at index 1 must carry displayIndex 1 and be the very
// renderer that displayParams[1] points at.
void TestSceneHandlers::addScene()
{
    ComposerFixture f;
    QTest::mouseClick(f.addScene, Qt::LeftButton);
    QCOMPARE(chooserItems(f.chooser), (QStringList{"Scene 1", "Scene 2"}));
    // Adding a scene does not switch the chooser away from the scene being shown.
    QCOMPARE(f.chooser->currentIndex(), 0);
    QCOMPARE(f.pelkcore.displayCount, 2);
    QCOMPARE(f.pelkcore.lbl_Displays.size(), 2);
    QCOMPARE(f.pelkcore.curr_Frames.size(), 2);
    QCOMPARE(f.player.displayParams.size(), 2);
    QCOMPARE(f.renderers->count(), 2);
    QCOMPARE(f.renderers->at(1)->displayIndex.load(), 1);
    QCOMPARE(f.player.displayParams.at(1).renderer, static_cast<SceneRenderer*>(f.renderers->at(1)));
    QCOMPARE(f.pelkcore.lbl_DisplayLayerItems.size(), 2);
    // Every layer gets a -1 entry for the new scene, meaning nothing is selected in it yet.
    for (const auto& layer : f.pelkcore.videoEditItems)
        QCOMPARE(layer.selectedWindowIndex, (QVector<int>{-1, -1}));
    // A click on a block of a layer that shows no scene adds a scene.
    f.pelkcore.videoEditItems[0].currDisplayIndex = -1;
    f.timeline->onMouseClickedVideoBlock(QPoint(0, 0));
    // The new name counts on from the existing ones: three scenes, so Scene 3.
    QCOMPARE(chooserItems(f.chooser), (QStringList{"Scene 1", "Scene 2", "Scene 3"}));
}

// With a single scene, the remove button must leave the chooser, the renderers, the stage panels
// and displayCount all at one.
void TestSceneHandlers::removeWithOneSceneDoesNothing()
{
    ComposerFixture f;
    QTest::mouseClick(f.removeScene, Qt::LeftButton);
    QCOMPARE(f.chooser->count(), 1);
    QCOMPARE(f.renderers->count(), 1);
    QCOMPARE(f.pelkcore.lbl_Displays.size(), 1);
    QCOMPARE(f.pelkcore.displayCount, 1);
}

// Each row removes the scene at current from three, and names the chooser index left current and
// the panels left, by objectName. Panels keep their first names, so removing index 0 leaves
// Display 1 and Display 2 rather than a renumbered pair. The current index stays at the same
// position unless the last scene went: removing 2 of three falls back to 1.
void TestSceneHandlers::removeScene_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<QStringList>("panelsLeft");
    QTest::newRow("the last, current") << 2 << 1 << QStringList{"Display 0", "Display 1"};
    QTest::newRow("the first") << 0 << 0 << QStringList{"Display 1", "Display 2"};
    QTest::newRow("the middle") << 1 << 1 << QStringList{"Display 0", "Display 2"};
}

void TestSceneHandlers::removeScene()
{
    QFETCH(int, current);
    QFETCH(int, currentAfter);
    QFETCH(QStringList, panelsLeft);
    ComposerFixture f;
    // Two more scenes, added through the slot itself, give three to remove from.
    f.scenes->onBtnAddDisplayClicked(true);
    f.scenes->onBtnAddDisplayClicked(true);
    // Layer 0 gets three blocks with distinct names and paths, so each scene's selection can be
    // told apart. Layer 1 stays unselected for contrast.
    for (int b = 0; b < 3; ++b)
        f.fill(0, b, QStringLiteral("m%1").arg(b), QStringLiteral("/m%1.mp4").arg(b));
    // Scene k plays block k of layer 0.
    for (int s = 0; s < 3; ++s) {
        f.chooser->setCurrentIndex(s);
        f.timeline->onMouseClickedVideoBlock(QPoint(0, s));
    }
    // The survivors are recorded before the click, so the test can prove afterwards that they are
    // the same objects, kept in order and not rebuilt.
    QVector<VideoRendererThread*> kept;
    for (int s = 0; s < 3; ++s) {
        if (s != current)
            kept << f.renderers->at(s);
    }
    // A QPointer turns null once its object is deleted, which lets the check below tell whether
    // the renderer went during the click itself.
    QPointer<QObject> removed = f.renderers->at(current);
    // Making the scene current is what picks it for removal.
    f.chooser->setCurrentIndex(current);

    QTest::mouseClick(f.removeScene, Qt::LeftButton);

    QVERIFY(removed.isNull()); // joined and deleted at once, not on a timer
    QCOMPARE(f.renderers->count(), 2);
    QCOMPARE(f.player.displayParams.size(), 2);
    QCOMPARE(f.pelkcore.curr_Frames.size(), 2);
    QCOMPARE(f.pelkcore.displayCount, 2);
    QStringList panels;
    for (GraphViewPatch* p : GraphViewPatch::of(f.pelkcore.lbl_Displays))
        panels << p->objectName();
    QCOMPARE(panels, panelsLeft);
    // Survivors shift down and are renumbered. Removing scene 0 leaves the old renderer 1 at index
    // 0, with displayIndex 0, still the renderer of displayParams[0].
    for (int s = 0; s < 2; ++s) {
        QCOMPARE(f.renderers->at(s), kept.at(s));
        QCOMPARE(f.renderers->at(s)->displayIndex.load(), s);
        QCOMPARE(f.player.displayParams.at(s).renderer, static_cast<SceneRenderer*>(kept.at(s)));
    }
    QCOMPARE(f.chooser->count(), 2);
    QCOMPARE(f.chooser->currentIndex(), currentAfter);
    // The remaining scenes keep their selections; the removed scene's entry is gone.
    QVector<int> expected;
    for (int s = 0; s < 3; ++s) {
        if (s != current)
            expected << s;
    }
    QCOMPARE(f.pelkcore.videoEditItems.at(0).selectedWindowIndex, expected);
    // Layer 1 had three -1 entries and keeps one for each surviving scene.
    QCOMPARE(f.pelkcore.videoEditItems.at(1).selectedWindowIndex, (QVector<int>{-1, -1}));
    // The marks and the layers' current scene follow the chooser.
    QCOMPARE(f.pelkcore.videoEditItems.at(0).currDisplayIndex, currentAfter);
    // The mark sits on the block the new current scene selected. For the row "the first",
    // currentAfter is 0 and expected is {1, 2}, so the mark must be a child of block 1.
    QLabel* mark = f.pelkcore.videoEditItems.at(0).lbl_SelectedItem;
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->parent(), f.block(0, expected.at(currentAfter)));
    // Layer 1 selected nothing in the current scene, so its mark is hidden.
    QVERIFY(!f.pelkcore.videoEditItems.at(1).lbl_SelectedItem->isVisible());
}

// The widgets start at the design geometry of a 1252 x 742 window. Applying the layout at that
// size must give the design layout back, and a larger size must move and stretch the areas by the
// difference.
void TestSceneHandlers::layoutFollowsWindowSize()
{
    ComposerFixture f;
    auto* menu = new QWidget(&f.window);
    menu->setGeometry(10, 0, 1231, 41);
    auto* subMenu = new QWidget(&f.window);
    subMenu->setGeometry(310, 45, 931, 31);
    auto* blockSettings = new QWidget(&f.window);
    blockSettings->setGeometry(10, 300, 291, 140);
    auto* holder = new QWidget(&f.window);
    holder->setGeometry(311, 85, 600, 400);
    auto* bar = new LabelScrVideoBar(f.layersArea);
    f.strip->setGeometry(10, 570, 1231, 151);

    MainWindowLayout layout;
    layout.window = &f.window;
    layout.menuBar = menu;
    layout.subMenuBar = subMenu;
    layout.mediaColumn = f.mediaBase;
    layout.mediaDropArea = f.drop;
    layout.blockSettings = blockSettings;
    layout.timeline = f.strip;
    layout.layersPanel = f.layersArea;
    layout.layersBar = bar;
    layout.stageHolder = holder;
    layout.stage = f.stage;
    layout.layers = f.layers.get();

    // At the design size, the stage holder spans from 311 to the layers panel's left edge at 1040,
    // so it is 729 wide, and the stage takes the holder's size.
    layout.apply(QSize(1252, 742));
    QCOMPARE(f.strip->geometry(), QRect(10, 570, 1231, 151));
    QCOMPARE(f.layersArea->geometry(), QRect(1040, 85, 200, 491));
    QCOMPARE(f.mediaBase->height(), 331);
    QCOMPARE(f.drop->height(), 331);
    // The block settings sit 10 below the bottom of the media column, which starts at 85 and is
    // 331 high.
    QCOMPARE(blockSettings->y(), 85 + 331 + 10);
    QCOMPARE(menu->width(), 1231);
    QCOMPARE(subMenu->width(), 931);
    QCOMPARE(holder->geometry(), QRect(311, 85, 729, 491));
    QCOMPARE(f.stage->size(), QSize(729, 491));
    QCOMPARE(bar->height(), 491);

    // 1600 x 900 is 348 wider and 158 taller. The timeline drops from 570 to 728 and widens from
    // 1231 to 1579, the layers panel moves from 1040 to 1388 and grows from 491 to 649, and the
    // media column grows from 331 to 489.
    layout.apply(QSize(1600, 900));
    QCOMPARE(f.strip->geometry(), QRect(10, 728, 1579, 151));
    QCOMPARE(f.layersArea->geometry(), QRect(1388, 85, 200, 649));
    QCOMPARE(f.mediaBase->height(), 489);
    QCOMPARE(holder->width(), 1388 - 311);
    // A window smaller than the design never gives an area a negative size.
    layout.apply(QSize(200, 150));
    QVERIFY(f.mediaBase->height() >= 0 && f.strip->width() >= 0 && holder->width() >= 0);
}

// Only the pieces the collapse touches are given to the layout. Collapsed, the panel is a 24-wide
// bar at 1252 - 36 = 1216 and the holder widens to 1216 - 311 = 905. Expanded, both return to
// their design geometry.
void TestSceneHandlers::layersPanelCollapsesAndExpands()
{
    ComposerFixture f;
    auto* holder = new QWidget(&f.window);
    holder->setGeometry(311, 85, 729, 491);
    auto* bar = new LabelScrVideoBar(f.layersArea);
    MainWindowLayout layout;
    layout.window = &f.window;
    layout.layersPanel = f.layersArea;
    layout.layersBar = bar;
    layout.stageHolder = holder;
    layout.stage = f.stage;
    layout.layers = f.layers.get();
    // The button reaches the layout only through this connection, made by the test.
    QObject::connect(bar->btnShow, &QPushButton::clicked, &layout, &MainWindowLayout::onBtnLblScrVideoClicked);

    // A selected row is deselected by the collapse, and its overlay hidden.
    f.layers->onLayerItemClicked(GraphViewPatch::of(f.pelkcore.lbl_Displays.at(0))->objectName());
    // A selection is in place first, so its loss after the click shows that the collapse cleared
    // it.
    QVERIFY(!f.layers->selectedName().isEmpty());

    // The first click collapses the panel; the bar's button then points left, for expanding.
    QTest::mouseClick(bar->btnShow, Qt::LeftButton);
    QCOMPARE(bar->buttonDir, LabelScrVideoBar::Left);
    QCOMPARE(f.layersArea->geometry(), QRect(1252 - 36, 85, 24, 491));
    QCOMPARE(holder->width(), 1252 - 36 - 311);
    QCOMPARE(f.stage->width(), holder->width());
    QVERIFY(f.layers->selectedName().isEmpty());
    QVERIFY(!f.stage->lbl_videoPlayer->lbl_Scanner->isVisible());
    // There is no scroll bar while the panel is collapsed; the expand below brings back the
    // as-needed policy.
    QCOMPARE(f.layersArea->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QTest::mouseClick(bar->btnShow, Qt::LeftButton);
    QCOMPARE(bar->buttonDir, LabelScrVideoBar::Right);
    // Where it was: its right edge stays where the bar's was.
    QCOMPARE(f.layersArea->geometry(), QRect(1040, 85, 200, 491));
    QCOMPARE(holder->width(), 1040 - 311);
    QCOMPARE(f.layersArea->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// QTEST_MAIN sets up a QApplication, which the widgets and mouse clicks in these tests need.
QTEST_MAIN(TestSceneHandlers)
#include "tst_scenehandlers.moc"
