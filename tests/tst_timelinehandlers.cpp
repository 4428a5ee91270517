// The timeline strip as the main window drives it: layers, appended, inserted and
// removed blocks with the selections of every scene following them, the selection
// mark, tiles dropped on blocks, the block panels, the loop button and scrolling.
#include "composerfixture.h"
#include "recordingprompter.h"

#include "VideoPlayer/pbutton_addblock.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

// Each slot builds a fresh ComposerFixture and drives the timeline handlers, either directly or
// through emitted block signals. It then checks positions against a fixed grid: block b of layer l
// sits at x = 95 + 87*b, y = 23 + 66*l, and each layer's add-block button sits one step past its
// last block.
class TestTimelineHandlers : public QObject {
    Q_OBJECT
private slots:
    void startUpGeometry();
    void addLayer();
    void insertKeepsEverySceneSelection_data();
    void insertKeepsEverySceneSelection();
    void removeMovesSelectionsAndMark_data();
    void removeMovesSelectionsAndMark();
    void removeLeavesPlayStateAndUnbindsPanels();
    void clickSelectsForCurrentSceneOnly();
    void panelsSwitchOnClicks();
    void dropCopiesOnlyListedTile();
    void staleSignalsAreIgnored();
    void loopButtonToggles();
    void scrolling();
    void manyLayersInABatch();
};

void TestTimelineHandlers::startUpGeometry()
{
    ComposerFixture f;
    for (int l = 0; l < 2; ++l) {
        const auto& item = f.pelkcore.videoEditItems.at(l);
        QCOMPARE(item.blockWindows.size(), 5);
        for (int b = 0; b < 5; ++b) {
            // Worked example: block 4 of layer 1 sits at (95 + 348, 23 + 66) = (443, 89).
            QCOMPARE(item.blockWindows.at(b)->pos(), QPoint(95 + 87 * b, 23 + 66 * l));
            QCOMPARE(item.blockWindows.at(b)->mpos, QPoint(l, b));
        }
        // The button follows the five blocks: 95 + 87*5 = 530.
        QCOMPARE(item.blockButton->pos(), QPoint(530, 23 + 66 * l));
        // The vector holds one entry per scene; with one scene, a single -1 means the layer
        // selects no block.
        QCOMPARE(item.selectedWindowIndex, QVector<int>{-1});
    }
    // Width is the widest block count times 85 plus 195 (5*85 + 195 = 620); height is the layer
    // count times 66 plus 25 (2*66 + 25 = 157).
    QCOMPARE(f.content()->size(), QSize(620, 157));
    // Two layers give a layerCount of 1; the batch test below checks the same one-less relation
    // with 202 layers.
    QCOMPARE(f.pelkcore.layerCount, 1);
}

void TestTimelineHandlers::addLayer()
{
    ComposerFixture f;
    // A second scene is added first, so the new layer's selection vector must get one -1 per
    // scene.
    f.scenes->onBtnAddDisplayClicked(true);
    QTest::mouseClick(f.addLayer, Qt::LeftButton);
    QCOMPARE(f.pelkcore.videoEditItems.size(), 3);
    const auto& item = f.pelkcore.videoEditItems.at(2);
    QVERIFY(item.blockWindows.isEmpty());
    // The third row sits at y = 23 + 66*2 = 155, and with no blocks the button takes the first
    // block's x.
    QCOMPARE(item.blockButton->geometry(), QRect(95, 155, 64, 64));
    QCOMPARE(item.blockButton->index, 2);
    QCOMPARE(item.selectedWindowIndex, (QVector<int>{-1, -1}));
    // Three layers give 3*66 + 25 = 223.
    QCOMPARE(f.content()->height(), 223);
    // Its add-block button appends to it.
    QTest::mouseClick(item.blockButton, Qt::LeftButton);
    QCOMPARE(f.pelkcore.videoEditItems.at(2).blockWindows.size(), 1);
    QCOMPARE(f.block(2, 0)->pos(), QPoint(95, 155));
}

void TestTimelineHandlers::insertKeepsEverySceneSelection_data()
{
    QTest::addColumn<bool>("after");
    QTest::addColumn<int>("newX");
    QTest::addColumn<int>("newPlace");
    // Inserting after block 1 puts the empty block at index 2 (x = 95 + 174 = 269); inserting
    // before it takes index 1 (x = 182) and pushes the old block 1 to index 2.
    QTest::newRow("after block 1") << true << 269 << 2;
    QTest::newRow("before block 1") << false << 182 << 1;
}

void TestTimelineHandlers::insertKeepsEverySceneSelection()
{
    QFETCH(bool, after);
    QFETCH(int, newX);
    QFETCH(int, newPlace);
    ComposerFixture f;
    f.scenes->onBtnAddDisplayClicked(true);
    for (int b = 0; b < 5; ++b)
        f.fill(0, b, QStringLiteral("m%1").arg(b), QStringLiteral("/m%1.mp4").arg(b));
    // Scene 1 plays block 3, scene 2 block 1.
    f.timeline->onMouseClickedVideoBlock(QPoint(0, 3));
    // Selections are recorded for the scene the chooser shows, so block 3 goes to scene index 0
    // and block 1 to scene index 1.
    f.chooser->setCurrentIndex(1);
    f.timeline->onMouseClickedVideoBlock(QPoint(0, 1));
    // Pointers are held rather than indices, so the checks below prove that each scene's selection
    // index moved with its block.
    VideoBlockWindow* played1 = f.block(0, 3);
    VideoBlockWindow* played2 = f.block(0, 1);

    if (after)
        emit f.block(0, 1)->createBlockA(QPoint(0, 1));
    else
        emit f.block(0, 1)->createBlockB(QPoint(0, 1));

    const auto& item = f.pelkcore.videoEditItems.at(0);
    QCOMPARE(item.blockWindows.size(), 6);
    VideoBlockWindow* added = f.block(0, newPlace);
    // "-1" is the path an empty block carries, as the drop test also relies on.
    QCOMPARE(added->Path.load(), QStringLiteral("-1"));
    QCOMPARE(added->pos(), QPoint(newX, 23));
    // Every block's mpos and x must match its new index, not only the blocks after the insertion.
    for (int b = 0; b < 6; ++b) {
        QCOMPARE(f.block(0, b)->mpos, QPoint(0, b));
        QCOMPARE(f.block(0, b)->x(), 95 + 87 * b);
    }
    // Six blocks put the button at 95 + 87*6 = 617 and widen the strip to 6*85 + 195 = 705.
    QCOMPARE(item.blockButton->x(), 617);
    QCOMPARE(f.block(0, f.selection(0, 0)), played1);
    QCOMPARE(f.block(0, f.selection(0, 1)), played2);
    QCOMPARE(f.content()->width(), 6 * 85 + 195);
    // The new block is wired like an appended one: its colour button opens the panel.
    emit added->RGBSettingsClicked(added->mpos);
    QCOMPARE(f.colours->boundBlock(), added);
}

void TestTimelineHandlers::removeMovesSelectionsAndMark_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("selectionAfter");
    QTest::addColumn<bool>("markShown");
    // Block 2 is selected before the removal. Removing it clears the selection and hides the mark;
    // removing block 0 shifts the selected block to index 1; removing block 4 leaves it at 2.
    QTest::newRow("the selected block") << 2 << -1 << false;
    QTest::newRow("a block before it") << 0 << 1 << true;
    QTest::newRow("a block after it") << 4 << 2 << true;
}

void TestTimelineHandlers::removeMovesSelectionsAndMark()
{
    QFETCH(int, removed);
    QFETCH(int, selectionAfter);
    QFETCH(bool, markShown);
    ComposerFixture f;
    for (int b = 0; b < 5; ++b)
        f.fill(0, b, QStringLiteral("m%1").arg(b), QStringLiteral("/m%1.mp4").arg(b));
    f.timeline->onMouseClickedVideoBlock(QPoint(0, 2));
    VideoBlockWindow* selected = f.block(0, 2);
    const int widthBefore = f.content()->width();

    emit f.block(0, removed)->deleteWindow(QPoint(0, removed));

    const auto& item = f.pelkcore.videoEditItems.at(0);
    QCOMPARE(item.blockWindows.size(), 4);
    for (int b = 0; b < 4; ++b) {
        QCOMPARE(f.block(0, b)->mpos, QPoint(0, b));
        QCOMPARE(f.block(0, b)->x(), 95 + 87 * b);
    }
    // With four blocks left, the button sits at 95 + 87*4 = 443.
    QCOMPARE(item.blockButton->x(), 443);
    QCOMPARE(f.selection(0, 0), selectionAfter);
    if (selectionAfter >= 0)
        QCOMPARE(f.block(0, selectionAfter), selected);
    QVERIFY(item.lbl_SelectedItem);
    QCOMPARE(item.lbl_SelectedItem->isVisible(), markShown);
    if (markShown)
        QCOMPARE(item.lbl_SelectedItem->parent(), selected);
    QCOMPARE(f.content()->width(), widthBefore); // removal does not shrink the strip
}

void TestTimelineHandlers::removeLeavesPlayStateAndUnbindsPanels()
{
    ComposerFixture f;
    f.fill(0, 1, QStringLiteral("a"), QStringLiteral("/a.mp4"));
    f.timeline->onMouseClickedVideoBlock(QPoint(0, 1));
    f.timeline->onRGBSettingsClicked(QPoint(0, 1));
    QVERIFY(f.timing->boundBlock());
    QVERIFY(f.colours->boundBlock());
    // PlayPause is false before the removal, and the check below requires it to stay false.
    QVERIFY(!f.pelkcore.videoPlay.PlayPause.load());

    // QPointer turns null once the block is destroyed; that happens after the handler returns,
    // hence the QTRY_VERIFY below.
    QPointer<VideoBlockWindow> gone = f.block(0, 1);
    f.timeline->onDeleteWindow(QPoint(0, 1));
    // A paused show stays paused.
    QVERIFY(!f.pelkcore.videoPlay.PlayPause.load());
    QTRY_VERIFY(gone.isNull());
    QVERIFY(!f.timing->boundBlock());
    QVERIFY(!f.colours->boundBlock());
    // Editing the panels now writes nothing anywhere.
    f.colours->findChild<QSlider*>(QStringLiteral("sld_Red"))->setValue(77);
    for (VideoBlockWindow* b : f.pelkcore.videoEditItems.at(0).blockWindows)
        QCOMPARE(b->AppendedR.load(), 0);
    // Removing the block the panels were bound to also resets the viewed position to (-1, -1).
    QCOMPARE(f.pelkcore.viewBlockIndex.load(), QPoint(-1, -1));
}

void TestTimelineHandlers::clickSelectsForCurrentSceneOnly()
{
    ComposerFixture f;
    f.scenes->onBtnAddDisplayClicked(true);
    // Only layer 1, block 3 is filled, so clicking it selects it while the layer's other blocks
    // stay empty.
    f.fill(1, 3, QStringLiteral("b"), QStringLiteral("/b.mp4"));
    f.timeline->onMouseClickedVideoBlock(QPoint(1, 3));
    // The click writes only scene 0's entry of layer 1; scene 1 keeps -1.
    QCOMPARE(f.selection(1, 0), 3);
    QCOMPARE(f.selection(1, 1), -1);
    QCOMPARE(f.pelkcore.viewBlockIndex.load(), QPoint(1, 3));
    QCOMPARE(f.timing->boundBlock(), f.block(1, 3));
    QLabel* mark = f.pelkcore.videoEditItems.at(1).lbl_SelectedItem;
    QCOMPARE(mark->parent(), f.block(1, 3));
    QVERIFY(mark->isVisible());

    // An empty block deselects the layer, keeps the panel's binding, shows the mark on it.
    f.timeline->onMouseClickedVideoBlock(QPoint(1, 0));
    QCOMPARE(f.selection(1, 0), -1);
    QCOMPARE(f.timing->boundBlock(), f.block(1, 3));
    QCOMPARE(mark->parent(), f.block(1, 0));
    QVERIFY(mark->isVisible());

    // Switching to a scene in which the layer selects nothing hides the mark.
    f.timeline->onMouseClickedVideoBlock(QPoint(1, 3));
    // In scene 1, layer 1 selects nothing, so the mark hides; back in scene 0 it returns to block
    // 3.
    f.chooser->setCurrentIndex(1);
    QVERIFY(!mark->isVisible());
    f.chooser->setCurrentIndex(0);
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->parent(), f.block(1, 3));
}

void TestTimelineHandlers::panelsSwitchOnClicks()
{
    ComposerFixture f;
    f.fill(0, 0, QStringLiteral("a"), QStringLiteral("/a.mp4"));
    // The timing panel is the one shown at start.
    QVERIFY(f.timing->isVisible());
    f.timeline->onRGBSettingsClicked(QPoint(0, 0));
    QVERIFY(f.colours->isVisible());
    QVERIFY(!f.timing->isVisible());
    QCOMPARE(f.pelkcore.viewBlockIndex.load(), QPoint(-1, -1)); // colour button selects nothing
    QCOMPARE(f.selection(0, 0), -1);
    f.timeline->onMouseClickedVideoBlock(QPoint(0, 0));
    QVERIFY(f.timing->isVisible());
    QVERIFY(!f.colours->isVisible());
}

void TestTimelineHandlers::dropCopiesOnlyListedTile()
{
    ComposerFixture f;
    // This is the single library tile; the drops below copy from it only while draggedItem points
    // at it.
    f.pelkcore.ADD_VIDEOFILE(QStringLiteral("clip.mp4"), QStringLiteral("/x/clip.mp4"), QIcon(), 12.5, -1, 0, 0);
    // No tile pressed yet: nothing to copy.
    f.timeline->onDroppedItem(QPoint(0, 2), nullptr);
    QCOMPARE(f.block(0, 2)->Path.load(), QStringLiteral("-1"));

    f.pelkcore.draggedItem = f.tile(0);
    // The drop copies the tile's title, path and duration, and sets endTime to the full duration,
    // 12.5.
    f.timeline->onDroppedItem(QPoint(0, 2), nullptr);
    QCOMPARE(f.block(0, 2)->Title, QStringLiteral("clip.mp4"));
    QCOMPARE(f.block(0, 2)->Path.load(), QStringLiteral("/x/clip.mp4"));
    QCOMPARE(f.block(0, 2)->VideoDuration.load(), 12.5);
    QCOMPARE(f.block(0, 2)->endTime.load(), 12.5);
    QCOMPARE(f.selection(0, 0), -1); // a drop selects nothing

    // A tile pointer that is no longer in the library is never read.
    f.pelkcore.draggedItem = reinterpret_cast<VideoIconClass*>(quintptr(0x10));
    f.timeline->onDroppedItem(QPoint(0, 3), nullptr);
    QCOMPARE(f.block(0, 3)->Path.load(), QStringLiteral("-1"));
    f.pelkcore.draggedItem = nullptr;
}

void TestTimelineHandlers::staleSignalsAreIgnored()
{
    ComposerFixture f;
    f.fill(0, 4, QStringLiteral("a"), QStringLiteral("/a.mp4"));
    f.fill(0, 1, QStringLiteral("b"), QStringLiteral("/b.mp4"));
    f.timeline->onMouseClickedVideoBlock(QPoint(0, 1));
    const QSet<VideoBlockWindow*> before(f.pelkcore.videoEditItems.at(0).blockWindows.begin(),
                                         f.pelkcore.videoEditItems.at(0).blockWindows.end());
    // Positions that no longer exist (a removed block, layer or scene) change nothing.
    for (QPoint p : {QPoint(0, 9), QPoint(7, 0), QPoint(-1, 0), QPoint(0, -1)}) {
        f.timeline->onMouseClickedVideoBlock(p);
        f.timeline->onChangeVideoBlock(p);
        f.timeline->onDeleteWindow(p);
        f.timeline->onAddNextBlock(p);
        f.timeline->onAddPreviousBlock(p);
        f.timeline->onRGBSettingsClicked(p);
        f.timeline->onDroppedItem(p, nullptr);
    }
    // Nothing was appended, inserted or removed, and scene 0 still selects block 1.
    QCOMPARE(f.pelkcore.videoEditItems.at(0).blockWindows.size(), 5);
    QCOMPARE(f.selection(0, 0), 1);
    // A renderer's move to a block the shown scene does not play leaves the mark.
    QLabel* mark = f.pelkcore.videoEditItems.at(0).lbl_SelectedItem;
    // Scene 0 selects block 1, not 4, so this move leaves the mark where it is.
    f.timeline->onChangeVideoBlock(QPoint(0, 4));
    QCOMPARE(mark->parent(), f.block(0, 1));
    // Once the scene plays it (the renderer stored it), the mark follows.
    {
        // The lock is scoped to this block, so it is released before onChangeVideoBlock runs
        // below.
        std::lock_guard<std::mutex> lock(f.pelkcore.framesMutex);
        f.pelkcore.videoEditItems[0].selectedWindowIndex[0] = 4;
    }
    f.timeline->onChangeVideoBlock(QPoint(0, 4));
    QCOMPARE(mark->parent(), f.block(0, 4));
    Q_UNUSED(before);
}

void TestTimelineHandlers::loopButtonToggles()
{
    ComposerFixture f;
    // Loop starts off; each click flips loopEnable and swaps both the label and the background
    // shade.
    QVERIFY(!f.player.loopEnable.load());
    QTest::mouseClick(f.loop, Qt::LeftButton);
    QVERIFY(f.player.loopEnable.load());
    QCOMPARE(f.loop->text(), QStringLiteral("Disable Loop"));
    QCOMPARE(f.loop->styleSheet(), QStringLiteral("background-color:rgb(35,45,55); color:rgb(255,255,255);"));
    QTest::mouseClick(f.loop, Qt::LeftButton);
    QVERIFY(!f.player.loopEnable.load());
    QCOMPARE(f.loop->text(), QStringLiteral("Enable Loop"));
    QCOMPARE(f.loop->styleSheet(), QStringLiteral("background-color:rgb(75,85,95); color:rgb(255,255,255);"));
}

void TestTimelineHandlers::scrolling()
{
    ComposerFixture f;
    // A horizontal value of 100 shifts every child left by 100: the chooser from x 2 to -98, block
    // (1,0) from 95 to -5, and layer 0's button from 530 to 430.
    f.timeline->scrArea_VideoEditBaseHorizontalBarValueChanged(100);
    QCOMPARE(f.chooser->pos(), QPoint(-98, 3));
    QCOMPARE(f.addLayer->pos(), QPoint(-98, 102));
    QCOMPARE(f.block(1, 0)->pos(), QPoint(-5, 89));
    QCOMPARE(f.pelkcore.videoEditItems.at(0).blockButton->pos(), QPoint(430, 23));
    // A vertical value of 40 moves only the rows: block (1,0) goes from y 89 to 49, while the
    // chooser keeps its y.
    f.timeline->scrArea_VideoEditBaseVerticalBarValueChanged(40);
    QCOMPARE(f.chooser->pos(), QPoint(-98, 3)); // the header stays
    QCOMPARE(f.block(1, 0)->pos(), QPoint(-5, 49));
    // A layer added while scrolled lines up with the others.
    f.timeline->ADD_VIDEOEDITLAYER();
    // The new third row takes its normal y, 23 + 66*2 = 155, less the 40 scrolled, and its x is 95
    // less 100.
    QCOMPARE(f.pelkcore.videoEditItems.at(2).blockButton->pos(), QPoint(-5, 132 - 40 + 23));
    // Setting both bars back to 0 restores the unscrolled grid, including the layer added while
    // scrolled.
    f.timeline->scrArea_VideoEditBaseHorizontalBarValueChanged(0);
    f.timeline->scrArea_VideoEditBaseVerticalBarValueChanged(0);
    QCOMPARE(f.block(1, 0)->pos(), QPoint(95, 89));
    QCOMPARE(f.pelkcore.videoEditItems.at(2).blockButton->pos(), QPoint(95, 155));
}

void TestTimelineHandlers::manyLayersInABatch()
{
    ComposerFixture f;
    const int added = 200;
    // Each added layer gets i % 3 + 1 blocks (one to three); layer 130 gets 7, so the width after
    // the batch is set by it alone.
    const int widest = 130; // index among the added layers; one block more than the others
    {
        // The batch lives for this scope, and its end applies the deferred width.
        const TimelineHandlers::Batch batch(*f.timeline);
        for (int i = 0; i < added; ++i) {
            f.timeline->ADD_VIDEOEDITLAYER();
            const int layer = f.pelkcore.videoEditItems.size() - 1;
            for (int b = 0; b < (i == widest ? 7 : i % 3 + 1); ++b)
                QVERIFY(f.timeline->ADD_BLOCKONLAYER(layer));
        }
        // The width waits for the batch to end; the height follows every layer.
        QCOMPARE(f.content()->width(), 620);
        // The width is still the five-block 620, while 202 layers already give a height of 202*66
        // + 25 = 13357.
        QCOMPARE(f.content()->height(), (added + 2) * 66 + 25);
    }
    // After the batch, the seven-block layer sets the width: 7*85 + 195 = 790.
    QCOMPARE(f.content()->width(), 7 * 85 + 195);
    QCOMPARE(f.pelkcore.videoEditItems.size(), added + 2);
    QCOMPARE(f.pelkcore.layerCount, added + 1);
    const auto& item = f.pelkcore.videoEditItems.at(2 + widest);
    // Layer 132 (2 + 130) has its button at x 95 + 7*87 = 704, y 132*66 + 23 = 8735, and its
    // seventh block has mpos column 6.
    QCOMPARE(item.blockButton->pos(), QPoint(95 + 7 * 87, (2 + widest) * 66 + 23));
    QCOMPARE(item.blockWindows.last()->mpos, QPoint(2 + widest, 6));
    // The last added layer is index 201, so its first block sits at y 201*66 + 23 = 13289.
    QCOMPARE(f.block(2 + added - 1, 0)->pos(), QPoint(95, (2 + added - 1) * 66 + 23));
    // An empty batch leaves the width alone; later appends update it at once again.
    { const TimelineHandlers::Batch batch(*f.timeline); }
    QCOMPARE(f.content()->width(), 7 * 85 + 195);
    // Layer 0 grows from five to nine blocks and becomes the widest, so the width becomes 9*85 +
    // 195 = 960 at once.
    for (int b = 0; b < 4; ++b)
        f.timeline->ADD_BLOCKONLAYER(0);
    QCOMPARE(f.content()->width(), 9 * 85 + 195);
}

QTEST_MAIN(TestTimelineHandlers)
#include "tst_timelinehandlers.moc"
