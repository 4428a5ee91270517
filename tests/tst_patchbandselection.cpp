// The patch editor's rubber band, with real mouse events on the offscreen editor:
// it selects exactly the LEDs inside it whatever path the pointer took.
#include "canvasfixture.h"
#include "editorfixture.h"

#include <QLabel>
#include <QtTest>

using namespace canvasedit;
using namespace editortest;

namespace {

enum Family { ArtNetEntry = 0 };

// The pointer path of a band drag, in view pixels: the press, then each move.
using Path = QVector<QPoint>;

// A second canvas over the same patch that scans a band from nothing, as a fresh
// canvas does: its selection and its record of the last band are cleared first.
struct FreshScan {
    LabelPatchDisplay_optimized canvas;
    FreshScan(PelkCore& pelkcore, const LabelPatchDisplay_optimized& shown)
        : canvas(&pelkcore, QSize(shown.img_Base.cols, shown.img_Base.rows))
    {
        canvas.lbl_SelectedArea = new QLabel(&canvas);
    }
    // The cells it selects for one band geometry.
    QSet<QPoint> of(const QRect& band)
    {
        canvas.ClearSelection();
        canvas.oldAreaOnBase = QRect(-1, -1, -1, -1);
        canvas.lbl_SelectedArea->setGeometry(band);
        canvas.SelectGroup();
        return asSet(canvas.selectedPixelGroup);
    }
};

} // namespace

class TestPatchBandSelection : public QObject {
    Q_OBJECT

private slots:
    void bandSelectsExactlyTheLedsInsideIt_data();
    void bandSelectsExactlyTheLedsInsideIt();
};

void TestPatchBandSelection::bandSelectsExactlyTheLedsInsideIt_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<int>("selected");
    // A 12 x 6 block at cells (3..14, 3..8); the press lies just outside it.
    const QPoint press(25, 25);
    Path smooth{press};
    for (int i = 1; i <= 28; ++i)
        smooth << QPoint(25 + 5 * i, 25 + 3 * i);
    QTest::newRow("smooth drag") << smooth << 72;
    QTest::newRow("two steps") << Path{press, QPoint(62, 47), QPoint(165, 109)} << 72;
    QTest::newRow("one jump") << Path{press, QPoint(165, 109)} << 72;
    QTest::newRow("over the block and back into it") << Path{press, QPoint(230, 250), QPoint(165, 109), QPoint(95, 70)}
                                                     << 6 * 4;
    QTest::newRow("past the press point and back") << Path{press, QPoint(12, 12), QPoint(165, 109)} << 72;
    QTest::newRow("left and down, then right and up")
        << Path{QPoint(160, 30), QPoint(100, 95), QPoint(50, 60), QPoint(200, 15)} << 0;
}

void TestPatchBandSelection::bandSelectsExactlyTheLedsInsideIt()
{
    QFETCH(Path, path);
    QFETCH(int, selected);
    Editor e;
    e.newPatch(ArtNetEntry);
    Cells block;
    for (int y = 3; y <= 8; ++y)
        for (int x = 3; x <= 14; ++x)
            block << QPoint(x, y);
    addFixture(e.pelkcore, e.canvas(), block);
    // A row of LEDs below it, which only a band that reaches it may take.
    addFixture(e.pelkcore, e.canvas(), {QPoint(4, 20), QPoint(9, 20), QPoint(14, 20)});

    QTest::mouseClick(e.window->lblCursor, Qt::LeftButton);
    QCOMPARE(e.pelkcore.patch_Style, LabelPatchStyle::Cursor);
    LabelPatchDisplay_optimized& canvas = e.canvas();
    FreshScan fresh(e.pelkcore, canvas);
    mousetest::press(canvas, path.first());
    for (int i = 1; i < path.size(); ++i) {
        mousetest::dragTo(canvas, path[i]);
        QVERIFY(canvas.lbl_SelectedArea);
        const QRect band = canvas.lbl_SelectedArea->geometry();
        const QSet<QPoint> now = asSet(canvas.selectedPixelGroup);
        QCOMPARE(now.size(), canvas.selectedPixelGroup.size());
        if (now != fresh.of(band))
            QFAIL(qPrintable(QStringLiteral("after move %1 the band (%2, %3, %4 x %5) holds %6 selected LEDs, a fresh "
                                            "scan of it %7")
                                 .arg(i).arg(band.x()).arg(band.y()).arg(band.width()).arg(band.height())
                                 .arg(now.size()).arg(fresh.of(band).size())));
    }
    mousetest::release(canvas, path.last());
    QCOMPARE(canvas.selectedPixelGroup.size(), selected);
    // Every selected LED is marked, and nothing else is.
    for (const QPoint& c : block + Cells{QPoint(4, 20), QPoint(9, 20), QPoint(14, 20)})
        QCOMPARE(isMarked(canvas, c), canvas.selectedPixelGroup.contains(basePoint(c)));
}

QTEST_MAIN(TestPatchBandSelection)
#include "tst_patchbandselection.moc"
