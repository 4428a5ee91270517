// Copy and paste on the patch canvas: positions copied in wiring order, the
// floating panel, insertion relative to the panel's top-left cell with the
// model, layers and labels in step, the refusal of places left of or above
// the base, a panel bounded at any zoom, and a paste stopped at the layers'
// growth ceiling.
#include "Patch/graphviewpatch.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

using namespace canvasedit;

namespace {

// The colour expected at the centre of a copied LED in the floating panel's image; QColor equality
// also compares alpha, so the pixel must be fully opaque.
const QColor Orange(245, 130, 32);

// The LED, label and line layers are what drawing the patch afresh gives (lines
// compared by where they are, since insertion and redrawing use other colours).
bool layersAndLinesMatchModel(PelkCore& pelkcore, const LabelPatchDisplay_optimized& canvas)
{
    // A second canvas over the same core, with the same base size, so whatever it draws comes from
    // the model alone and not from the edits the tested canvas made.
    LabelPatchDisplay_optimized fresh(&pelkcore, QSize(canvas.img_Base.cols, canvas.img_Base.rows));
    fresh.redrawPatchLayers();
    // The sizes are checked first because cv::norm throws on arrays of different sizes, and a
    // canvas that grew during the paste must count as a mismatch rather than abort the test.
    if (fresh.img_Base.size() != canvas.img_Base.size() || fresh.img_Number.size() != canvas.img_Number.size())
        return false;
    cv::Mat a, b;
    // reshape(1) folds the colour channels into columns, so the comparison gives a per-channel
    // mask of where any line colour is set. The two masks then agree whenever the lines lie in the
    // same places, whatever colours were used.
    cv::compare(fresh.img_Line.reshape(1), 0, a, cv::CMP_GT);
    cv::compare(canvas.img_Line.reshape(1), 0, b, cv::CMP_GT);
    // An infinity norm of 0 means that no element differs, so the LED and label layers must be
    // identical byte for byte.
    return cv::norm(fresh.img_Base, canvas.img_Base, cv::NORM_INF) == 0 &&
           cv::norm(fresh.img_Number, canvas.img_Number, cv::NORM_INF) == 0 && cv::norm(a, b, cv::NORM_INF) == 0;
}

// Two LEDs of one fixture at cells (1, 1) and (2, 1), copied.
void copyTwoLeds(PelkCore& pelkcore, LabelPatchDisplay_optimized& canvas)
{
    // At 10 base pixels per cell, these cells are the pixel points (10, 10) and (20, 10), which
    // become the two entries of the copy buffer.
    addFixture(pelkcore, canvas, {QPoint(1, 1), QPoint(2, 1)});
    selectCells(canvas, {QPoint(1, 1), QPoint(2, 1)});
    // The paste tests that use this helper expect copiedGroup to hold these two LEDs and nothing
    // else to be selected afterwards.
    canvas.PerformCopyAction(true);
}

} // namespace

// Each slot builds its own PelkCore and canvas, so no model state carries over from one test to
// the next.
class TestCanvasCopy : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function and every data row, so each message check sees
    // only what that row produced.
    void init() { m_prompter.messages.clear(); }
    void copyOneLedAndPaste_data();
    void copyOneLedAndPaste();
    void copiedGroupPastesInWiringOrderAgainAndAgain();
    void pasteOutsideTheBaseIsRefused_data();
    void pasteOutsideTheBaseIsRefused();
    void pasteHalfACellLeftSnapsToTheFirstColumn();
    void copyWithoutSelectionAndPasteWithoutBuffer();
    void pasteAtHighZoomKeepsThePanelBounded();
    void pasteStopsAtTheCeiling();

private:
    // The messages the canvas reports during a test. They are checked as empty, or as exactly one
    // OutsideText.
    RecordingPrompter m_prompter;
};

// The panel's base position (52, 71) is divided by the cell size 10 × scale and truncated. At
// scale 1 that gives 5.2 and 7.1, so cell (5, 7). At scale 2 it gives 2.6 and 3.55, so cell (2,
// 3).
void TestCanvasCopy::copyOneLedAndPaste_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("panelPos");
    QTest::addColumn<int>("panelSide");
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("scale 1") << 1.0 << QPoint(52, 71) << 10 << QPoint(5, 7);
    QTest::newRow("scale 2") << 2.0 << QPoint(52, 71) << 20 << QPoint(2, 3);
}

void TestCanvasCopy::copyOneLedAndPaste()
{
    QFETCH(double, scale);
    QFETCH(QPoint, panelPos);
    QFETCH(int, panelSide);
    QFETCH(QPoint, cell);

    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    // A 200 × 150 base: 20 by 15 cells of 10 base pixels at scale 1.
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(3, 2)});
    // The press at (35, 25) falls inside the cell whose top-left is (30, 20), so SelectPixel picks
    // the LED at cell (3, 2).
    canvas.pressedCursorPoint = QPoint(35, 25);
    canvas.SelectPixel();
    // Triggering the QAction, rather than calling PerformCopyAction, also exercises the action's
    // connection.
    canvas.CopyAction->trigger();

    QCOMPARE(canvas.copiedGroup.size(), 1);
    QCOMPARE(canvas.copiedGroup[0].pixelPoint, QPoint(30, 20));
    QCOMPARE(canvas.copiedGroup[0].ledIndex, 0);
    // With a single LED, the copied bounding box collapses to one point: min and max are both (30,
    // 20).
    QCOMPARE(QRect(QPoint(canvas.minCopiedX, canvas.minCopiedY), QPoint(canvas.maxCopiedX, canvas.maxCopiedY)),
             QRect(QPoint(30, 20), QPoint(30, 20)));
    // Copying ends the selection and clears the selection layer.
    QVERIFY(!canvas.selectedPixel.isSelected());
    QCOMPARE(cv::countNonZero(canvas.img_Selection.reshape(1)), 0);

    // The scale is changed after the copy, so the panel's size must follow the scale in force at
    // paste time: 10 × scale per cell.
    canvas.scale = scale;
    canvas.PasteAction->trigger();
    QVERIFY(!canvas.lbl_CopiedArea->isHidden());
    // The panel opens at the origin, one cell wide and tall at the current scale.
    QCOMPARE(canvas.lbl_CopiedArea->geometry(), QRect(0, 0, panelSide, panelSide));
    const QImage image = canvas.lbl_CopiedArea->image();
    QCOMPARE(image.size(), QSize(panelSide, panelSide));
    // The LED is painted in the middle of its cell and leaves the cell's corner transparent.
    QCOMPARE(image.pixelColor(panelSide / 2, panelSide / 2), Orange);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

    // Counts the tree updates, which must be exactly one per completed paste.
    QSignalSpy tree(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetValue);
    canvas.lbl_CopiedArea->move(panelPos);
    QVERIFY(canvas.finishPaste());

    // The pasted LED is appended to fixture 0, after the LED that was copied.
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(3, 2), cell}));
    QVERIFY(layersAndLinesMatchModel(pelkcore, canvas));
    QCOMPARE(tree.size(), 1);
    QVERIFY(canvas.lbl_CopiedArea->isHidden());
    QCOMPARE(canvas.copiedGroup.size(), 1);
    // The snapshot still equals the devices, so the paste republishes the patch without recording
    // an undo step.
    QVERIFY(pelkcore.qv_deviceChange.isEmpty()); // the paste takes no snapshot
    QCOMPARE(allCells(pelkcore.patchSnapshot()->devices), allCells(pelkcore.devices));
    // A press with the panel hidden pastes nothing.
    QVERIFY(!canvas.finishPaste());
    // The refused second press left fixture 0 at its two LEDs.
    QCOMPARE(fixtureCells(pelkcore.devices, 0).size(), 2);
}

// The copy buffer is reordered into wiring order, whatever the order of selection, and it survives
// each paste so it can be inserted repeatedly.
void TestCanvasCopy::copiedGroupPastesInWiringOrderAgainAndAgain()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)});
    addFixture(pelkcore, canvas, {QPoint(6, 3)});
    selectCells(canvas, {QPoint(3, 1), QPoint(1, 1), QPoint(2, 1)});
    // The selection group keeps the click order as pixel points: 3, 1, 2.
    QCOMPARE(canvas.selectedPixelGroup, (Cells{QPoint(30, 10), QPoint(10, 10), QPoint(20, 10)}));

    canvas.PerformCopyAction(true);
    Cells copied;
    for (const auto& e : std::as_const(canvas.copiedGroup))
        copied.append(e.pixelPoint);
    // After the copy, the same LEDs are in wiring order 1, 2, 3.
    QCOMPARE(copied, (Cells{QPoint(10, 10), QPoint(20, 10), QPoint(30, 10)}));
    QVERIFY(canvas.selectedPixelGroup.isEmpty());

    canvas.PerformPasteAction(true);
    // The panel spans the copied box: three cells of 10 in width and one in height.
    QCOMPARE(canvas.lbl_CopiedArea->geometry(), QRect(0, 0, 30, 10));
    const QImage image = canvas.lbl_CopiedArea->image();
    // 5, 15 and 25 are the centres of the three copied cells.
    for (int x : {5, 15, 25})
        QCOMPARE(image.pixelColor(x, 5), Orange);
    // The panel corner (0, 50) is cell (0, 5). The copied offsets 0, 10 and 20 from the minimum x
    // of 10 then give columns 0, 1 and 2.
    canvas.lbl_CopiedArea->move(0, 50);
    QVERIFY(canvas.finishPaste());
    // Appended at the insertion cursor, in the copied order.
    QCOMPARE(fixtureCells(pelkcore.devices, 1), (Cells{QPoint(6, 3), QPoint(0, 5), QPoint(1, 5), QPoint(2, 5)}));

    // Pasting again without copying inserts the same positions again.
    canvas.PerformPasteAction(true);
    // (104, 83) truncates to cell (10, 8), so the three LEDs land on (10, 8), (11, 8) and (12, 8).
    canvas.lbl_CopiedArea->move(104, 83);
    QVERIFY(canvas.finishPaste());
    QCOMPARE(fixtureCells(pelkcore.devices, 1), (Cells{QPoint(6, 3), QPoint(0, 5), QPoint(1, 5), QPoint(2, 5),
                                                   QPoint(10, 8), QPoint(11, 8), QPoint(12, 8)}));
    // The fixture the LEDs were copied from is left untouched.
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)}));
    QVERIFY(layersAndLinesMatchModel(pelkcore, canvas));
    QCOMPARE(allCells(pelkcore.patchSnapshot()->devices), allCells(pelkcore.devices));
}

// Each row puts the panel's base position, tablePos plus panel position, left of or above the
// origin. For example, (0, 0) + (-30, 10) gives x = -30, and (-50, -50) + (0, 0) gives both
// coordinates negative.
void TestCanvasCopy::pasteOutsideTheBaseIsRefused_data()
{
    QTest::addColumn<QPoint>("tablePos");
    QTest::addColumn<QPoint>("panelPos");
    QTest::newRow("panel left of the canvas") << QPoint(0, 0) << QPoint(-30, 10);
    QTest::newRow("panel above the canvas") << QPoint(0, 0) << QPoint(30, -10);
    QTest::newRow("view panned past the origin") << QPoint(-50, -50) << QPoint(0, 0);
}

void TestCanvasCopy::pasteOutsideTheBaseIsRefused()
{
    QFETCH(QPoint, tablePos);
    QFETCH(QPoint, panelPos);

    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    copyTwoLeds(pelkcore, canvas);
    // clone() makes a deep copy, because a plain cv::Mat assignment would share the pixels that a
    // paste could then change under the comparison.
    const cv::Mat base = canvas.img_Base.clone();
    // Kept so that the end of the test can check that no new snapshot was published.
    const auto published = pelkcore.patchSnapshot();

    canvas.tablePos = tablePos;
    canvas.PerformPasteAction(true);
    canvas.lbl_CopiedArea->move(panelPos);
    // A refusal hides the panel but keeps the buffer, so the user can paste again elsewhere.
    QCOMPARE(canvas.finishPaste(), false);
    QVERIFY(canvas.lbl_CopiedArea->isHidden());
    QCOMPARE(canvas.copiedGroup.size(), 2);
    QCOMPARE(m_prompter.messages, QStringList{OutsideText});
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(1, 1), QPoint(2, 1)}));
    QCOMPARE(cv::norm(canvas.img_Base, base, cv::NORM_INF), 0.0);
    QCOMPARE(pelkcore.patchSnapshot(), published);
}

// A base x of -5 lies in the cell column that snaps to 0.
void TestCanvasCopy::pasteHalfACellLeftSnapsToTheFirstColumn()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    copyTwoLeds(pelkcore, canvas);

    // tablePos (-5, 0) plus the panel at (0, 20) gives the base point (-5, 20). Row 20 / 10 = 2,
    // so the two LEDs land on (0, 2) and (1, 2).
    canvas.tablePos = QPoint(-5, 0);
    canvas.PerformPasteAction(true);
    canvas.lbl_CopiedArea->move(QPoint(0, 20));
    QCOMPARE(canvas.finishPaste(), true);
    QVERIFY(canvas.lbl_CopiedArea->isHidden());
    QCOMPARE(canvas.copiedGroup.size(), 2);
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(1, 1), QPoint(2, 1), QPoint(0, 2), QPoint(1, 2)}));
    QVERIFY(m_prompter.messages.isEmpty());
    QVERIFY(layersAndLinesMatchModel(pelkcore, canvas));
}

// Copy with no selection and paste with an empty buffer both do nothing, and neither reports a
// message.
void TestCanvasCopy::copyWithoutSelectionAndPasteWithoutBuffer()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(1, 1)});

    // With nothing selected, the copy leaves the buffer empty. The paste then shows no panel, and
    // finishPaste has nothing to insert.
    canvas.PerformCopyAction(true);
    QVERIFY(canvas.copiedGroup.isEmpty());
    canvas.PerformPasteAction(true);
    QVERIFY(canvas.lbl_CopiedArea->isHidden());
    QVERIFY(!canvas.finishPaste());

    // A copy with nothing selected keeps the buffer of the copy before; so does the
    // point left behind by a group deletion.
    canvas.pressedCursorPoint = QPoint(15, 15);
    canvas.SelectPixel();
    canvas.PerformCopyAction(true);
    QCOMPARE(canvas.copiedGroup.size(), 1);
    // The first copy cleared the selection, so this copy runs with nothing selected.
    canvas.PerformCopyAction(true);
    // (-1, -1) is the point that a group deletion leaves in selectedPixel, per the comment above.
    canvas.selectedPixel.pixelPoint = QPoint(-1, -1);
    canvas.PerformCopyAction(true);
    QCOMPARE(canvas.copiedGroup.size(), 1);
    // The buffer still holds the LED from the first copy.
    QCOMPARE(canvas.copiedGroup[0].pixelPoint, QPoint(10, 10));
    QVERIFY(m_prompter.messages.isEmpty());
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(1, 1)}));
}

// The copied span is 100 cells wide. At scale 60 a cell is 600 base pixels, so a panel scaled in
// full would be 60 000 wide; the test requires a much smaller panel.
void TestCanvasCopy::pasteAtHighZoomKeepsThePanelBounded()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    // The canvas is shown and exposed so that the panel is laid out inside a real window.
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    addFixture(pelkcore, canvas, {QPoint(0, 0), QPoint(99, 0)});
    selectCells(canvas, {QPoint(0, 0), QPoint(99, 0)});
    canvas.CopyAction->trigger();
    QCOMPARE(canvas.copiedGroup.size(), 2);

    canvas.scale = 60.0;
    canvas.PasteAction->trigger();
    GraphViewPatch* panel = canvas.lbl_CopiedArea;
    QVERIFY(!panel->isHidden());
    // The panel keeps the bounded size 420 × 300 instead of the full scaled span.
    QCOMPARE(panel->geometry(), QRect(0, 0, 420, 300));
    const QImage image = panel->image();
    QCOMPARE(image.size(), QSize(420, 300));
    // These two points sample the panel image: one pixel must be painted with the LED colour and
    // the other transparent.
    QCOMPARE(image.pixelColor(270, 270), Orange);
    QCOMPARE(image.pixelColor(60, 60).alpha(), 0);

    // Pasted relative to the panel's corner as before.
    panel->move(0, 600);
    QVERIFY(canvas.finishPaste());
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(0, 0), QPoint(99, 0), QPoint(0, 1), QPoint(99, 1)}));
}

// A copied row of cells 0..5 pasted over cells 397..402, on a base that can grow
// to 4000 base pixels.
void TestCanvasCopy::pasteStopsAtTheCeiling()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    // A 200 × 100 base that must grow to take cells up to 402, since the last one starts at base x
    // 4020.
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    QVERIFY(canvas.addLeds(rowPoints(0, 5)));
    // Selects the whole of fixture 0, the six LEDs just added, for the copy.
    canvas.SelectGroupOfFixture(0, 0, 0);
    canvas.CopyAction->trigger();
    canvas.PasteAction->trigger();
    // 3900 + 70 = 3970 base pixels, which is cell 397. The six copied cells then reach cell 402,
    // past the 4000 ceiling.
    canvas.tablePos = QPoint(3900, 0);
    canvas.lbl_CopiedArea->move(70, 0); // base (3970, 0)
    QVERIFY(!canvas.finishPaste());

    // 6 is the number of LEDs in the copied row, passed to the shared ceiling check.
    checkStoppedAtTheCeiling(pelkcore, canvas, m_prompter.messages, 6);
}

QTEST_MAIN(TestCanvasCopy)
#include "tst_canvascopy.moc"
