// Background pictures locked into the background layer of the patch canvas with
// their true colours, refused outside the patch, growing the grid up to the layers'
// ceiling; unlocking without damage to the others; brightness on the panel and
// when locked.
#include "canvasbackgroundrig.h"

using namespace canvasbgtest;

// Qt Test calls init before and cleanup after each test function, so every test starts from
// startTest's state and is torn down by endTest; the helpers used below come from the private rig
// base.
class TestCanvasBackgroundLock : public QObject, private CanvasBackgroundRig {
    Q_OBJECT

private slots:
    void init() { startTest(); }
    void cleanup() { endTest(); }

    void lockBakesTrueColours_data();
    void lockBakesTrueColours();
    void lockRefusedOutsideThePatch_data();
    void lockRefusedOutsideThePatch();
    void lockGrowsTheGrid();
    void lockAtTheCeiling_data();
    void lockAtTheCeiling();
    void unlockKeepsOverlappingPictures_data();
    void unlockKeepsOverlappingPictures();
    void unlockDoesNotBakeFloatingPictures();
    void brightnessOnPanelAndWhenLocked();
    void brightnessNeedsASelectedPicture();
};

// Each row is the same two-half picture in another QImage format, with the colour each half must
// have once baked; black is expected as (1, 1, 1), because no baked channel may be 0.
void TestCanvasBackgroundLock::lockBakesTrueColours_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<Rgb>("left");
    QTest::addColumn<Rgb>("right");

    const QImage colours = halves(20, 10, QColor(200, 100, 50), QColor(0, 0, 0));
    QTest::newRow("RGB32") << colours << Rgb(200, 100, 50) << Rgb(1, 1, 1);
    QTest::newRow("RGB888") << colours.convertToFormat(QImage::Format_RGB888) << Rgb(200, 100, 50) << Rgb(1, 1, 1);
    QTest::newRow("BGR888") << colours.convertToFormat(QImage::Format_BGR888) << Rgb(200, 100, 50) << Rgb(1, 1, 1);
    QTest::newRow("RGBA8888") << colours.convertToFormat(QImage::Format_RGBA8888) << Rgb(200, 100, 50)
                              << Rgb(1, 1, 1);
    QTest::newRow("Indexed8")
        << halves(20, 10, QColor(10, 20, 30), QColor(250, 240, 230)).convertToFormat(QImage::Format_Indexed8)
        << Rgb(10, 20, 30) << Rgb(250, 240, 230);
    QTest::newRow("Grayscale8")
        << halves(20, 10, QColor(77, 77, 77), QColor(0, 0, 0)).convertToFormat(QImage::Format_Grayscale8)
        << Rgb(77, 77, 77) << Rgb(1, 1, 1);
    // In Mono, black bakes as (1, 1, 1) and white as (255, 255, 255).
    QTest::newRow("Mono") << halves(20, 10, Qt::black, Qt::white).convertToFormat(QImage::Format_Mono)
                          << Rgb(1, 1, 1) << Rgb(255, 255, 255);
    // The right half has alpha 128 but must bake as (100, 150, 200), its colour unblended and not
    // premultiplied.
    QTest::newRow("ARGB32, translucent")
        << halves(20, 10, QColor(12, 34, 56), QColor(100, 150, 200, 128), QImage::Format_ARGB32) << Rgb(12, 34, 56)
        << Rgb(100, 150, 200);
    // RGB16 keeps pure red and green exactly; their zero channels rise to 1, so (255, 0, 0) bakes
    // as (255, 1, 1).
    QTest::newRow("RGB16") << halves(20, 10, QColor(255, 0, 0), QColor(0, 255, 0), QImage::Format_RGB16)
                           << Rgb(255, 1, 1) << Rgb(1, 255, 1);
}

// The panel moved to (30, 20) and locked at the default zoom covers base columns 30 to 49 and rows
// 20 to 29. The left half is columns 30 to 39 and the right half 40 to 49.
void TestCanvasBackgroundLock::lockBakesTrueColours()
{
    QFETCH(QImage, picture);
    QFETCH(Rgb, left);
    QFETCH(Rgb, right);
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    canvas->addBackGroundImageOnTable(picture);
    panel(0)->move(30, 20);
    panel(0)->embedLabelAction->trigger();

    QVERIFY(m_prompter->messages.isEmpty());
    QCOMPARE(canvas->images.at(0).embeddedRoi, cv::Rect(30, 20, 20, 10));
    QVERIFY(panel(0)->isHidden());
    QVERIFY(!panel(0)->pressed);
    // Both edge columns of each half are checked on every one of the picture's 10 rows.
    for (int y = 20; y < 30; ++y) {
        QCOMPARE(bg(*canvas, 30, y), left);
        QCOMPARE(bg(*canvas, 39, y), left);
        QCOMPARE(bg(*canvas, 40, y), right);
        QCOMPARE(bg(*canvas, 49, y), right);
    }
    // 200 is 20 x 10: every pixel counts as non-black, the black half as well, because of the
    // raised channels.
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 200);
    // Every baked channel is at least 1: black means "no background".
    // The view shows the layer's first channel as red: true colours on screen.
    QCOMPARE(shown(*canvas, 35, 25), qRgb(left[0], left[1], left[2]));
    QCOMPARE(shown(*canvas, 45, 25), qRgb(right[0], right[1], right[2]));
}

// Each row puts the picture's corner outside the grid: left of it, one pixel above it, or left of
// it once the table is panned by -50.
void TestCanvasBackgroundLock::lockRefusedOutsideThePatch_data()
{
    QTest::addColumn<QPoint>("panelPos");
    QTest::addColumn<QPoint>("tablePos");
    QTest::newRow("left of the grid") << QPoint(-5, 10) << QPoint(0, 0);
    QTest::newRow("above the grid") << QPoint(10, -1) << QPoint(0, 0);
    QTest::newRow("panned, corner left of the grid") << QPoint(20, 0) << QPoint(-50, 0);
}

// A refused lock must change nothing: the panel stays visible where it was, the record keeps an
// empty area, nothing is baked and the base layer keeps its size.
void TestCanvasBackgroundLock::lockRefusedOutsideThePatch()
{
    QFETCH(QPoint, panelPos);
    QFETCH(QPoint, tablePos);
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    QImage picture = filled(20, 20, QColor(90, 90, 90));
    canvas->addBackGroundImageOnTable(picture);
    canvas->tablePos = tablePos;
    panel(0)->move(panelPos);
    const cv::Size before = canvas->img_Base.size();

    panel(0)->embedLabelAction->trigger();
    // The message is compared character for character, so any change to its text must be made here
    // too.
    QCOMPARE(m_prompter->messages, QStringList{QStringLiteral("Plase stay in patch area!")});
    QVERIFY(panel(0)->isVisible());
    QCOMPARE(panel(0)->pos(), panelPos);
    QCOMPARE(canvas->images.at(0).embeddedRoi, cv::Rect());
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 0);
    QCOMPARE(canvas->img_Base.size(), before);
}

void TestCanvasBackgroundLock::lockGrowsTheGrid()
{
    // The canvas is 200 base pixels wide, so a 40-wide picture at x 190 ends past the right edge
    // and the grid must grow.
    auto* canvas = makeCanvas(QSize(200, 100));
    QVERIFY(canvas);
    QImage picture = filled(40, 20, QColor(0, 128, 255));
    canvas->addBackGroundImageOnTable(picture);
    panel(0)->move(190, 5);
    panel(0)->embedLabelAction->trigger();

    // 190 + 40 + 1 + 2 * 10 / 1
    QCOMPARE(canvas->img_Base.cols, 251);
    QCOMPARE(canvas->img_Base.rows, 100);
    // Every layer is resized together with the base layer.
    QCOMPARE(canvas->img_BgImages.size(), canvas->img_Base.size());
    QCOMPARE(canvas->img_Line.size(), canvas->img_Base.size());
    QCOMPARE(canvas->img_Selection.size(), canvas->img_Base.size());
    // The number layer is kept at five times the base on each side: 5 x 251 = 1255 and 5 x 100 =
    // 500.
    QCOMPARE(canvas->img_Number.size(), cv::Size(5 * 251, 5 * 100));
    QCOMPARE(canvas->images.at(0).embeddedRoi, cv::Rect(190, 5, 40, 20));
    // 800 non-black pixels is the whole 40 x 20 picture.
    QCOMPARE(bg(*canvas, 229, 24), Rgb(1, 128, 255)); // no baked channel is 0
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 800);

    // Zoomed in, the picture covers panel size / scale base pixels.
    QImage second = filled(40, 40, QColor(5, 6, 7));
    // At zoom 2 the panel is 80 x 80 but the area locked stays 40 x 40; the panel position (20,
    // 100) divided by the zoom gives base (10, 50).
    canvas->scale = 2.0;
    canvas->addBackGroundImageOnTable(second);
    QCOMPARE(panel(1)->size(), QSize(80, 80));
    panel(1)->move(20, 100); // base (10, 50)
    panel(1)->embedLabelAction->trigger();
    QCOMPARE(canvas->images.at(1).embeddedRoi, cv::Rect(10, 50, 40, 40));
    QCOMPARE(canvas->img_Base.rows, 100); // 50 + 80 / 2 = 90 fits
    // (49, 89) is the picture's last pixel: 10 + 39 and 50 + 39.
    QCOMPARE(bg(*canvas, 49, 89), Rgb(5, 6, 7));
}

void TestCanvasBackgroundLock::lockAtTheCeiling_data()
{
    // The base ends of the 640-wide area are 3840, 4000 and 4032 for panelX 100, 105 and 106. Past
    // 4000 the lock is refused and the width stays 200; otherwise the width is capped at 4000.
    QTest::addColumn<int>("panelX");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("width");
    // The picture covers 640 base pixels from 32 * panelX.
    QTest::newRow("ends before the ceiling, margin cut") << 100 << true << 4000;
    QTest::newRow("ends exactly at the ceiling") << 105 << true << 4000;
    QTest::newRow("reaches past the ceiling") << 106 << false << 200;
}

// The layers grow up to 4000 base pixels for a locked picture, and no further.
void TestCanvasBackgroundLock::lockAtTheCeiling()
{
    QFETCH(int, panelX);
    QFETCH(bool, locked);
    QFETCH(int, width);

    canvasedit::makePatch(*m_pelkcore, pelk::ArtNet);
    auto* canvas = makeCanvas(QSize(200, 100));
    QVERIFY(canvas);
    // At this zoom the 640 x 32 picture gets a 20 x 1 panel, so each panel pixel stands for 32
    // base pixels.
    canvas->scale = canvasedit::OneIn32;
    QImage picture(640, 32, QImage::Format_RGB32);
    picture.fill(QColor(90, 120, 150));
    canvas->addBackGroundImageOnTable(picture);
    QCOMPARE(panel(0)->size(), QSize(20, 1));
    panel(0)->move(panelX, 0);

    panel(0)->embedLabelAction->trigger();

    QCOMPARE(m_prompter->messages, locked ? QStringList() : QStringList{canvasedit::StayInArea});
    QCOMPARE(canvasedit::baseSize(*canvas), QSize(width, 100));
    QVERIFY(canvasedit::layersAgree(*canvas));
    QCOMPARE(panel(0)->isVisible(), !locked);
    QCOMPARE(canvas->images.at(0).embeddedRoi, locked ? cv::Rect(32 * panelX, 0, 640, 32) : cv::Rect());
    // reshape(1) views the layer as one channel, which countNonZero needs.
    QCOMPARE(cv::countNonZero(canvas->img_BgImages.reshape(1)) > 0, locked);
}

void TestCanvasBackgroundLock::unlockKeepsOverlappingPictures_data()
{
    QTest::addColumn<int>("unlocked");
    QTest::newRow("the earlier picture") << 0;
    QTest::newRow("the later picture") << 1;
}

// Picture a covers 10 to 49 and b covers 30 to 69 on both axes, overlapping from 30 to 49; c lies
// at 150 to 169, apart from both.
void TestCanvasBackgroundLock::unlockKeepsOverlappingPictures()
{
    QFETCH(int, unlocked);
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    const Rgb red(200, 1, 1), green(1, 200, 1), blue(1, 1, 200); // as baked
    QImage a = filled(40, 40, QColor(200, 0, 0));
    QImage b = filled(40, 40, QColor(0, 200, 0));
    QImage c = filled(20, 20, QColor(0, 0, 200));
    canvas->addBackGroundImageOnTable(a);
    canvas->addBackGroundImageOnTable(b);
    canvas->addBackGroundImageOnTable(c);
    panel(0)->move(10, 10);
    panel(1)->move(30, 30);
    panel(2)->move(150, 10); // apart from both
    for (int i = 0; i < 3; ++i)
        panel(i)->embedLabelAction->trigger();
    QCOMPARE(bg(*canvas, 40, 40), green); // the later lock lies over the earlier one

    // Unlocking acts on selectedImage, a pointer into images, and puts the panel back at
    // currCursorPoint at the picture's own size.
    canvas->selectedImage = &canvas->images[unlocked];
    canvas->currCursorPoint = QPoint(100, 60);
    canvas->raiseBgImageAction->trigger();

    QVERIFY(panel(unlocked)->isVisible());
    QCOMPARE(panel(unlocked)->pos(), QPoint(100, 60));
    QCOMPARE(panel(unlocked)->size(), QSize(40, 40));
    QVERIFY(panel(1 - unlocked)->isHidden());
    // The unlocked picture's own area is empty; the other picture is whole.
    const int kx = unlocked == 0 ? 15 : 65;
    QCOMPARE(bg(*canvas, kx, kx), Rgb(0, 0, 0));
    const Rgb other = unlocked == 0 ? green : red;
    const int ox = unlocked == 0 ? 30 : 10;
    for (int y = ox; y < ox + 40; ++y)
        for (int x = ox; x < ox + 40; ++x)
            QCOMPARE(bg(*canvas, x, y), other);
    // The other 40 x 40 picture plus the 20 x 20 one.
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 1600 + 400);
    QCOMPARE(bg(*canvas, 160, 20), blue);
    // The record keeps where it was baked until the next lock.
    QCOMPARE(canvas->images.at(unlocked).embeddedRoi, cv::Rect(unlocked == 0 ? 10 : 30, unlocked == 0 ? 10 : 30, 40, 40));
    QCOMPARE(shown(*canvas, kx, kx), qRgb(0, 0, 0));

    // Locking it again where it came from restores the first picture exactly.
    panel(unlocked)->move(unlocked == 0 ? 10 : 30, unlocked == 0 ? 10 : 30);
    panel(unlocked)->embedLabelAction->trigger();
    QCOMPARE(bg(*canvas, 40, 40), unlocked == 0 ? red : green);
}

void TestCanvasBackgroundLock::unlockDoesNotBakeFloatingPictures()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    QImage a = filled(40, 40, QColor(200, 0, 0));
    QImage b = filled(40, 40, QColor(0, 200, 0));
    canvas->addBackGroundImageOnTable(a);
    canvas->addBackGroundImageOnTable(b);
    panel(0)->move(10, 10);
    panel(0)->embedLabelAction->trigger();
    canvas->selectedImage = &canvas->images[0];
    // Picture a floats again but its record still holds the area (10, 10, 40, 40).
    canvas->raiseBgImageAction->trigger(); // floating again, still remembering where it was
    panel(1)->move(30, 30);
    panel(1)->embedLabelAction->trigger();

    canvas->selectedImage = &canvas->images[1];
    canvas->raiseBgImageAction->trigger();
    // Unlocking b leaves the layer empty, so a's remembered area is not drawn back while a floats.
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 0);

    // Without a chosen picture "Unlock Image" does nothing.
    panel(1)->move(30, 30);
    panel(1)->embedLabelAction->trigger();
    // With no selectedImage the action returns nothing to the panel and b's 1600 pixels stay
    // baked.
    canvas->selectedImage = nullptr;
    canvas->raiseBgImageAction->trigger();
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 1600);
}

void TestCanvasBackgroundLock::brightnessOnPanelAndWhenLocked()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    // Brightness 255 turns (100, 50, 255) into (200, 100, 255) on the panel, while black stays
    // black there.
    QImage picture = halves(20, 10, QColor(100, 50, 255), QColor(0, 0, 0));
    canvas->addBackGroundImageOnTable(picture);
    canvas->selectedBgIndex = 0;

    QVERIFY(canvas->setSelectedBgImageBrightness(255));
    QCOMPARE(canvas->images.at(0).brightness, 255);
    QCOMPARE(panel(0)->image().pixelColor(2, 2), QColor(200, 100, 255));
    QCOMPARE(panel(0)->image().pixelColor(17, 2), QColor(0, 0, 0)); // the preview keeps black
    QCOMPARE(panel(0)->pixmap.toImage().pixelColor(2, 2), QColor(200, 100, 255));

    panel(0)->move(10, 10);
    panel(0)->embedLabelAction->trigger();
    QCOMPARE(bg(*canvas, 12, 12), Rgb(200, 100, 255));
    // The same 255 applies when locking, and black bakes as (1, 1, 1).
    QCOMPARE(bg(*canvas, 27, 12), Rgb(1, 1, 1)); // baked black stays visible as background

    // -255 darkens the panel to black; 0 gives the picture back.
    canvas->selectedImage = &canvas->images[0];
    canvas->raiseBgImageAction->trigger();
    QVERIFY(canvas->setSelectedBgImageBrightness(-255));
    QCOMPARE(panel(0)->image().pixelColor(2, 2), QColor(0, 0, 0));
    // Going from -255 back to 0 gives the picture back exactly, so each value is applied to the
    // stored picture and not on top of the last.
    QVERIFY(canvas->setSelectedBgImageBrightness(0));
    QCOMPARE(panel(0)->image().pixelColor(2, 2), QColor(100, 50, 255));
}

void TestCanvasBackgroundLock::brightnessNeedsASelectedPicture()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    QImage picture = filled(20, 20, QColor(100, 100, 100));
    canvas->addBackGroundImageOnTable(picture);
    // -1, 1 (one past the only picture) and 7 each name no picture; each call returns false and
    // leaves the record's brightness at 0.
    for (int index : {-1, 1, 7}) {
        canvas->selectedBgIndex = index;
        QVERIFY(!canvas->setSelectedBgImageBrightness(200));
    }
    QCOMPARE(canvas->images.at(0).brightness, 0);
    // A direct call with a missing index is ignored as well.
    canvas->updateSelectedBgImage(picture, 3);
    canvas->updateSelectedBgImage(picture, -1);
    QCOMPARE(panel(0)->image().pixelColor(5, 5), QColor(100, 100, 100));
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestCanvasBackgroundLock)
#include "tst_canvasbackgroundlock.moc"
