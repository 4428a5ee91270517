// Undo snapshots of the patch canvas: taken, bounded with both lists together,
// cleared for a new patch, and put back by the canvas's part of the undo.
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QtTest>

// Named one by one: the label probes below take an LED's base point, where the
// shared showsLabel takes its cell.
using canvasedit::expectedLabel;
using canvasedit::labelBlock;
using canvasedit::ledCount;
using canvasedit::makePatch;

namespace {

using Triple = std::tuple<int, int, int>;

// Cuts the block that holds the label of the LED whose base point is p out of the canvas's label
// layer.
cv::Mat labelOf(const LabelPatchDisplay_optimized& canvas, QPoint p)
{
    return labelBlock(canvas.img_Number, p);
}

bool showsLabel(const LabelPatchDisplay_optimized& canvas, QPoint p, const std::string& text)
{
    // NORM_INF is the largest absolute difference over all pixels and channels, so this is true
    // only when the block matches the expected rendering exactly.
    return cv::norm(labelOf(canvas, p), expectedLabel(canvas.img_Number, p, text), cv::NORM_INF) == 0;
}

} // namespace

class TestCanvasUndo : public QObject {
    Q_OBJECT

private slots:
    void snapshotHoldsPatchAndCursor();
    void insertionTakesNoSnapshot();
    void atMost199SnapshotsBothListsTogether();
    void limitCountsSnapshotsOfAnEarlierCanvas();
    void clearingForANewPatch();
    void undoPutsBackTheNewestSnapshot();
    void undoWithoutSnapshotsChangesNothing();
    void undoLabelsFromZero();

private:
    RecordingPrompter m_prompter;
};

void TestCanvasUndo::snapshotHoldsPatchAndCursor()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    QVERIFY(canvas.addLed(QPoint(0, 0)));
    pelkcore.curr_UniverseIndex = 2;
    pelkcore.curr_FixtureIndex = 4;
    // Takes one snapshot: a copy of the devices goes to qv_deviceChange, the cursor triple goes to
    // qv_deviceindexes, and changedStep goes up by one.
    canvas.saveChangesToFile();
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    // The triple is (device, universe, fixture), read from the cursor at the moment of the
    // snapshot, so here it is 0, 2, 4.
    QCOMPARE(pelkcore.qv_deviceindexes, (QVector<Triple>{{0, 2, 4}}));
    QCOMPARE(canvas.changedStep, 1);
    // The snapshot is a copy: later edits leave it as it was.
    pelkcore.curr_UniverseIndex = 0;
    pelkcore.curr_FixtureIndex = 0;
    QVERIFY(canvas.addLed(QPoint(10, 0)));
    // The stored snapshot still holds the single LED, while the live patch now has two.
    QCOMPARE(ledCount(pelkcore.qv_deviceChange.first()), 1);
    QCOMPARE(ledCount(pelkcore.devices), 2);
}

void TestCanvasUndo::insertionTakesNoSnapshot()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    QVERIFY(canvas.addLed(QPoint(0, 0)));
    // Neither addLed nor addLeds snapshots, so a caller that wants the edit undoable must call
    // saveChangesToFile before the edit, as undoPutsBackTheNewestSnapshot does.
    QVERIFY(canvas.addLeds({QPoint(10, 0), QPoint(20, 0)}));
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QVERIFY(pelkcore.qv_deviceindexes.isEmpty());
    QCOMPARE(canvas.changedStep, 0);
}

void TestCanvasUndo::atMost199SnapshotsBothListsTogether()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // 199 snapshots fill both lists up to the limit; fixture index i marks each entry.
    for (int i = 0; i < 199; ++i) {
        pelkcore.curr_FixtureIndex = i;
        canvas.saveChangesToFile();
    }
    QCOMPARE(pelkcore.qv_deviceChange.size(), 199);
    QCOMPARE(pelkcore.qv_deviceindexes.size(), 199);
    QCOMPARE(canvas.changedStep, 199);

    QVERIFY(canvas.addLed(QPoint(0, 0))); // the newest snapshot differs from the others
    pelkcore.curr_FixtureIndex = 199;
    // The 200th snapshot drops the oldest entry from both lists: the entry with fixture 0 goes, so
    // the first entry is now 1 and the last is 199, and changedStep stays at 199.
    canvas.saveChangesToFile();
    QCOMPARE(pelkcore.qv_deviceChange.size(), 199);
    QCOMPARE(pelkcore.qv_deviceindexes.size(), 199);
    QCOMPARE(std::get<2>(pelkcore.qv_deviceindexes.first()), 1);
    QCOMPARE(std::get<2>(pelkcore.qv_deviceindexes.last()), 199);
    QCOMPARE(ledCount(pelkcore.qv_deviceChange.last()), 1);
    // The oldest remaining snapshot was taken before addLed, so it holds no LEDs.
    QCOMPARE(ledCount(pelkcore.qv_deviceChange.first()), 0);
    QCOMPARE(canvas.changedStep, 199);
}

void TestCanvasUndo::limitCountsSnapshotsOfAnEarlierCanvas()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    {
        // The lists live in pelkcore, not in the canvas, so this canvas's 150 snapshots outlive
        // it.
        LabelPatchDisplay_optimized earlier(&pelkcore, QSize(100, 60));
        for (int i = 0; i < 150; ++i)
            earlier.saveChangesToFile();
    }
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // A new canvas starts its own count at 0 even though 150 snapshots are already stored.
    QCOMPARE(canvas.changedStep, 0);
    for (int i = 0; i < 100; ++i) {
        canvas.saveChangesToFile();
        QVERIFY(pelkcore.qv_deviceChange.size() <= 199);
        QCOMPARE(pelkcore.qv_deviceindexes.size(), pelkcore.qv_deviceChange.size());
    }
    // 150 + 100 = 250 snapshots are trimmed to 199, and both lists keep the same length at every
    // step.
    QCOMPARE(pelkcore.qv_deviceChange.size(), 199);
    QVERIFY(canvas.changedStep <= 199);
}

void TestCanvasUndo::clearingForANewPatch()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    for (int i = 0; i < 5; ++i)
        canvas.saveChangesToFile();
    // Empties both lists and resets changedStep, so a following undo has nothing to restore and
    // returns false.
    canvas.clearUndoSnapshots();
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QVERIFY(pelkcore.qv_deviceindexes.isEmpty());
    QCOMPARE(canvas.changedStep, 0);
    QVERIFY(!canvas.undoLastSnapshot());
}

void TestCanvasUndo::undoPutsBackTheNewestSnapshot()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // Three LEDs placed one by one, a snapshot before each, as the single-pixel tool does.
    const QVector<QPoint> points{QPoint(10, 10), QPoint(30, 10), QPoint(50, 10)};
    // The snapshots hold 0, 1 and 2 LEDs, and each was taken with the cursor at (0, 0, 0).
    for (const QPoint& p : points) {
        canvas.saveChangesToFile();
        QVERIFY(canvas.addLed(p));
    }
    pelkcore.curr_FixtureIndex = 9; // moved elsewhere since
    pelkcore.currDeviceType = pelk::ArtNet;
    pelkcore.patchInfo.def_pikselsPos = {QPoint(1, 1)};
    canvas.SelectGroupOfFixture(-1, -1, -1);
    QVERIFY(!canvas.selectedPixelGroup.isEmpty());

    // Restores the newest snapshot, which holds 2 LEDs, and pops it from both lists. The cursor,
    // the device type, def_pikselsPos and the selection all return to their state at that
    // snapshot.
    QVERIFY(canvas.undoLastSnapshot());
    QCOMPARE(ledCount(pelkcore.devices), 2);
    // The points are stored in cells of 10 pixels: (10, 10) becomes (1, 1) and (30, 10) becomes
    // (3, 1).
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures[0].LedPosInU, (QVector<QPoint>{QPoint(1, 1), QPoint(3, 1)}));
    QCOMPARE(std::make_tuple(pelkcore.curr_DeviceIndex, pelkcore.curr_UniverseIndex, pelkcore.curr_FixtureIndex), Triple(0, 0, 0));
    QCOMPARE(pelkcore.currDeviceType.load(), pelk::ORNA);
    QVERIFY(pelkcore.patchInfo.def_pikselsPos.isEmpty());
    QCOMPARE(pelkcore.qv_deviceChange.size(), 2);
    QCOMPARE(pelkcore.qv_deviceindexes.size(), 2);
    QCOMPARE(canvas.changedStep, 2);
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
    QCOMPARE(cv::countNonZero(canvas.img_Selection.reshape(1)), 0);

    // Layers redrawn from the restored patch: two squares, labels 3 and 6, one chain line.
    QCOMPARE(canvas.img_Base.at<cv::Vec3b>(13, 15), cv::Vec3b(210, 210, 210));
    QCOMPARE(canvas.img_Base.at<cv::Vec3b>(13, 35), cv::Vec3b(210, 210, 210));
    // The third square, at base x 50, is gone from the base layer.
    QCOMPARE(canvas.img_Base.at<cv::Vec3b>(13, 55), cv::Vec3b(0, 0, 0));
    QVERIFY(showsLabel(canvas, QPoint(10, 10), "3"));
    QVERIFY(showsLabel(canvas, QPoint(30, 10), "6"));
    QCOMPARE(cv::countNonZero(labelOf(canvas, QPoint(50, 10)).reshape(1)), 0);
    // The chain line runs along row 15 from centre x 15 to centre x 35, which is 21 pixels.
    for (int x = 15; x <= 35; ++x)
        QCOMPARE(canvas.img_Line.at<cv::Vec3b>(15, x), cv::Vec3b(255, 0, 255));
    // Each magenta pixel has two non-zero channels, so 21 × 2 = 42.
    QCOMPARE(cv::countNonZero(canvas.img_Line.reshape(1)), 21 * 2);
    // The view shows it and playback gets it.
    QCOMPARE(canvas.img_Table.at<cv::Vec3b>(13, 55), cv::Vec3b(0, 0, 0));
    QCOMPARE(ledCount(pelkcore.patchSnapshot()->devices), 2);

    // Two more undos empty the patch; a fourth does nothing.
    QVERIFY(canvas.undoLastSnapshot());
    QVERIFY(canvas.undoLastSnapshot());
    QCOMPARE(ledCount(pelkcore.devices), 0);
    QCOMPARE(canvas.changedStep, 0);
    QVERIFY(!canvas.undoLastSnapshot());
    // With no LEDs left, the redrawn base layer is entirely black.
    QCOMPARE(cv::countNonZero(canvas.img_Base.reshape(1)), 0);
}

void TestCanvasUndo::undoWithoutSnapshotsChangesNothing()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    QVERIFY(canvas.addLed(QPoint(0, 0)));
    pelkcore.patchInfo.def_pikselsPos = {QPoint(0, 0)};
    // The patch published for playback is held here, so the check below can show that a failed
    // undo publishes nothing new.
    const auto published = pelkcore.patchSnapshot();
    QVERIFY(!canvas.undoLastSnapshot());
    QCOMPARE(ledCount(pelkcore.devices), 1);
    QCOMPARE(pelkcore.patchInfo.def_pikselsPos.size(), 1);
    QCOMPARE(canvas.img_Base.at<cv::Vec3b>(5, 5), cv::Vec3b(210, 210, 210));
    QCOMPARE(pelkcore.patchSnapshot(), published);
}

void TestCanvasUndo::undoLabelsFromZero()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    pelkcore.devices[0].universe[0].subItemVariables.startAddress = 100;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    QVERIFY(canvas.addLeds({QPoint(0, 0), QPoint(10, 0)}));
    canvas.saveChangesToFile();
    QVERIFY(canvas.addLed(QPoint(20, 0)));
    // The LEDs return to two, and their labels are still 3 and 6: the relabelling after an undo
    // ignores the start address of 100.
    QVERIFY(canvas.undoLastSnapshot());
    QVERIFY(showsLabel(canvas, QPoint(0, 0), "3"));
    QVERIFY(showsLabel(canvas, QPoint(10, 0), "6"));
}

QTEST_MAIN(TestCanvasUndo)
#include "tst_canvasundo.moc"
