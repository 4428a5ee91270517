// Sampling the scene frames at the LED cells: where each LED's window lies on the
// stage, which scene it reads, how a window at a frame edge is moved, the white
// value, the LED picture, and the patch walk.
#include "engine/output/dmxoutputplan.h"
#include "engine/output/ledsampler.h"
#include "ledrig.h"

#include <QtTest>

using Patch = PelkCore::PatchSnapshot;

namespace {
// Builds a patch whose cells sit on a pitch of 10 design units. With a 320 x 200 design on a panel
// of the same size at (100, 50), cell (3, 2) lands at stage point (130, 70) and reads a 10 x 10
// window.
std::shared_ptr<const Patch> onePatch(QSize design, QVector<QPoint> cells)
{
    auto p = std::make_shared<Patch>();
    p->designSize = design;
    p->pointSpacing = 10;
    p->pixelPositions = cells;
    return p;
}

StageSnapshot::Scene scene(const QString& name, QRect rect, bool hidden = false)
{
    return StageSnapshot::Scene{name, rect, hidden};
}

// cv::Mat takes rows before columns, so the height comes first, and the scalar is in blue, green,
// red order.
cv::Mat solid(int w, int h, cv::Scalar bgr)
{
    return cv::Mat(h, w, CV_8UC3, bgr);
}
} // namespace

class TestLedSampler : public QObject {
    Q_OBJECT
private slots:
    void windowPlacement_data();
    void windowPlacement();
    void topmostVisibleSceneWins_data();
    void topmostVisibleSceneWins();
    void windowAtFrameEdgeIsMovedInside_data();
    void windowAtFrameEdgeIsMovedInside();
    void colourAndWhite_data();
    void colourAndWhite();
    void strongestBlockWhite_data();
    void strongestBlockWhite();
    void unusableFramesSampleBlack();
    void framesOfAnyLayoutSampleAlike_data();
    void framesOfAnyLayoutSampleAlike();
    void windowsFollowStageAndPatchChanges();
    void pictureHasOnePixelPerCell();
    void patchWalk_data();
    void patchWalk();
};

// The window is checked by painting it: blue 200 over exactly the expected window,
// green 250 on its last column and last row only. A window in the wrong place or
// of a larger size reads less blue; a smaller one reads other green.
void TestLedSampler::windowPlacement_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("patchPanel"); // stage pixels
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QRect>("window"); // unscaled stage coordinates

    // Pitch 10 at scale 1: x = 100 + 3 * 10 = 130, y = 50 + 2 * 10 = 70.
    QTest::newRow("panel at design size") << 1.0 << QRect(100, 50, 320, 200) << QPoint(3, 2) << QRect(130, 70, 10, 10);
    // The panel is twice the design, so the pitch and the window double: 100 + 3 * 20 = 160, 50 +
    // 2 * 20 = 90, and the window is 20 x 20.
    QTest::newRow("panel twice the design") << 1.0 << QRect(100, 50, 640, 400) << QPoint(3, 2) << QRect(160, 90, 20, 20);
    // Panel and scene are given in zoomed stage pixels. Divided by 2, the panel is (100, 50, 320,
    // 200), the same as the first row, so the window is the same in unscaled coordinates.
    QTest::newRow("stage zoom 2") << 2.0 << QRect(200, 100, 640, 400) << QPoint(3, 2) << QRect(130, 70, 10, 10);
    // A panel 1.5 times the design gives a pitch of 15: 100 + 45 = 145, 50 + 30 = 80, and a 15 x
    // 15 window.
    QTest::newRow("one and a half, truncated") << 1.0 << QRect(100, 50, 480, 300) << QPoint(3, 2) << QRect(145, 80, 15, 15);
    // A 16 x 10 panel is 0.05 of the design. Cell (7, 4) maps to 3.5 and 2, and x is cut to 3. The
    // window of 0.5 is raised to 1, so only one pixel is read.
    QTest::newRow("panel smaller: window at least 1") << 1.0 << QRect(0, 0, 16, 10) << QPoint(7, 4) << QRect(3, 2, 1, 1);
}

void TestLedSampler::windowPlacement()
{
    QFETCH(double, scale);
    QFETCH(QRect, patchPanel);
    QFETCH(QPoint, cell);
    QFETCH(QRect, window);

    cv::Mat frame = solid(600, 400, cv::Scalar(0, 0, 0));
    const cv::Rect r(window.x(), window.y(), window.width(), window.height());
    frame(r).setTo(cv::Scalar(200, 0, 0));
    frame(cv::Rect(r.x + r.width - 1, r.y, 1, r.height)).setTo(cv::Scalar(200, 250, 0));
    frame(cv::Rect(r.x, r.y + r.height - 1, r.width, 1)).setTo(cv::Scalar(200, 250, 0));

    StageSnapshot stage;
    stage.scale = scale;
    // The scene rect is scaled with the stage, so in unscaled coordinates the scene matches the
    // 600 x 400 frame pixel for pixel.
    stage.scenes = {scene("Display 0", QRect(0, 0, int(600 * scale), int(400 * scale)))};
    stage.stacking = {0};
    stage.hasPatchPanel = true;
    stage.patchRect = patchPanel;

    LedSampler sampler;
    // No white source and no LED picture are passed; only the sampled colours are checked.
    sampler.sample(onePatch(QSize(320, 200), {cell}), stage, {frame}, {}, nullptr);
    const LedColour c = sampler.colours().at(0);
    // The sampler averages its window. The green strip holds w + h - 1 pixels, since the corner is
    // counted once. For 10 x 10 that is 250 * 19 / 100 = 47, using integer division as the
    // comparison does.
    const int n = window.width() * window.height();
    QCOMPARE(int(c.b), 200);
    QCOMPARE(int(c.g), 250 * (window.width() + window.height() - 1) / n);
    QCOMPARE(c.scene, 0);
}

void TestLedSampler::topmostVisibleSceneWins_data()
{
    // The stacking lists scene indexes with the topmost first.
    QTest::addColumn<QVector<int>>("stacking");
    QTest::addColumn<QVector<bool>>("hidden");
    QTest::addColumn<int>("expectedScene");

    // Scenes 0 and 1 overlap the LED; scene 2 lies elsewhere.
    QTest::newRow("1 above 0") << QVector<int>{1, 0, 2} << QVector<bool>{false, false, false} << 1;
    QTest::newRow("0 above 1") << QVector<int>{0, 1, 2} << QVector<bool>{false, false, false} << 0;
    QTest::newRow("top one hidden") << QVector<int>{1, 0, 2} << QVector<bool>{false, true, false} << 0;
    // When no visible scene covers the LED, the scene is -1 and the colour stays black.
    QTest::newRow("both hidden") << QVector<int>{1, 0, 2} << QVector<bool>{true, true, false} << -1;
    // Scene 2 is on top but does not cover the LED, so the next listed scene covering it wins.
    QTest::newRow("elsewhere on top") << QVector<int>{2, 0, 1} << QVector<bool>{false, false, false} << 0;
    // Indexes outside the scene list are skipped. Scene 0 is not listed at all, so only scene 1
    // can be found.
    QTest::newRow("unknown indices ignored") << QVector<int>{7, -1, 1} << QVector<bool>{false, false, false} << 1;
}

void TestLedSampler::topmostVisibleSceneWins()
{
    QFETCH(QVector<int>, stacking);
    QFETCH(QVector<bool>, hidden);
    QFETCH(int, expectedScene);

    StageSnapshot stage;
    stage.scenes = {scene("Display 0", QRect(0, 0, 100, 100), hidden[0]),
                    scene("Display 1", QRect(20, 20, 100, 100), hidden[1]),
                    scene("Display 2", QRect(300, 300, 50, 50), hidden[2])};
    stage.stacking = stacking;
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(0, 0, 320, 200);
    const QVector<cv::Mat> frames{solid(100, 100, cv::Scalar(10, 0, 0)), solid(100, 100, cv::Scalar(20, 0, 0)),
                                  solid(50, 50, cv::Scalar(30, 0, 0))};

    LedSampler sampler;
    // Cell (5, 5) maps to stage point (50, 50), which lies inside scenes 0 and 1 but not scene 2.
    sampler.sample(onePatch(QSize(320, 200), {QPoint(5, 5)}), stage, frames, {}, nullptr);
    const LedColour c = sampler.colours().at(0);
    QCOMPARE(c.scene, expectedScene);
    // Frame k is filled with blue 10 * (k + 1), so the blue value shows which frame was read.
    QCOMPARE(int(c.b), expectedScene < 0 ? 0 : 10 * (expectedScene + 1));
}

void TestLedSampler::windowAtFrameEdgeIsMovedInside_data()
{
    QTest::addColumn<QRect>("sceneRect");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QRect>("lit"); // blue 100 in the 100 x 100 frame, black elsewhere
    QTest::addColumn<int>("expectedBlue");

    // Window at frame columns 94..103 moves to 90..99: 4 of its 10 columns are lit
    // (cut at the edge it would read none).
    QTest::newRow("past the right edge") << QRect(-4, 0, 100, 100) << QPoint(9, 5) << QRect(90, 0, 4, 100) << 40;
    // Window starts 5 before the frame on both axes, moves to 0..9: half of it lit.
    QTest::newRow("before the left and top edges") << QRect(5, 5, 100, 100) << QPoint(0, 0) << QRect(5, 0, 5, 10) << 50;
    // A 6 x 6 panel: the frame is scaled to 6 x 6 and the window cut to it, over n = 100.
    QTest::newRow("window larger than the frame") << QRect(0, 0, 6, 6) << QPoint(0, 0) << QRect(0, 0, 100, 100) << 36;
}

void TestLedSampler::windowAtFrameEdgeIsMovedInside()
{
    QFETCH(QRect, sceneRect);
    QFETCH(QPoint, cell);
    QFETCH(QRect, lit);
    QFETCH(int, expectedBlue);

    cv::Mat frame = solid(100, 100, cv::Scalar(0, 0, 0));
    // Only the lit rect is blue 100, so the blue read is 100 times the lit share of the window: 4
    // of 10 columns gives 40.
    frame(cv::Rect(lit.x(), lit.y(), lit.width(), lit.height())).setTo(cv::Scalar(100, 0, 0));
    StageSnapshot stage;
    stage.scenes = {scene("Display 0", sceneRect)};
    stage.stacking = {0};
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(0, 0, 320, 200);
    LedSampler sampler;
    sampler.sample(onePatch(QSize(320, 200), {cell}), stage, {frame}, {}, nullptr);
    // The LED still counts as under scene 0 even though its window crossed the frame edge.
    QCOMPARE(sampler.colours().at(0).scene, 0);
    QCOMPARE(int(sampler.colours().at(0).b), expectedBlue);
}

void TestLedSampler::colourAndWhite_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("manualValue");
    QTest::addColumn<int>("blockWhite");
    QTest::addColumn<bool>("underScene");
    QTest::addColumn<int>("expectedWhite");

    // Frame (10, 20, 30) in BGR order gives red 30, green 20 and blue 10. With block white 0,
    // white falls back to the smallest of the three, 10.
    QTest::newRow("no block white: min of the colour") << false << 0 << 0 << true << 10;
    QTest::newRow("block white") << false << 0 << 90 << true << 90;
    // Only the low byte of the block white is kept: 300 - 256 = 44.
    QTest::newRow("block white, low byte") << false << 0 << 300 << true << 44;
    // Manual white wins over the block white.
    QTest::newRow("manual white") << true << 200 << 90 << true << 200;
    // Manual white is applied even to an LED under no scene.
    QTest::newRow("manual white under no scene") << true << 200 << 0 << false << 200;
    QTest::newRow("under no scene: no white") << false << 0 << 90 << false << 0;
}

void TestLedSampler::colourAndWhite()
{
    QFETCH(bool, manual);
    QFETCH(int, manualValue);
    QFETCH(int, blockWhite);
    QFETCH(bool, underScene);
    QFETCH(int, expectedWhite);

    StageSnapshot stage;
    // When underScene is false, the scene lies at (400, 400), away from the LED at stage point
    // (40, 40).
    stage.scenes = {scene("Display 0", underScene ? QRect(0, 0, 320, 200) : QRect(400, 400, 10, 10))};
    stage.stacking = {0};
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(0, 0, 320, 200);
    // The block-white list is held by pointer, so it is kept in this scope for the whole sample()
    // call.
    const QVector<int> whites{blockWhite};
    LedSampler::WhiteSource white;
    white.manual = manual;
    white.manualValue = manualValue;
    white.blockWhite = &whites;

    LedSampler sampler;
    sampler.sample(onePatch(QSize(320, 200), {QPoint(4, 4)}), stage, {solid(320, 200, cv::Scalar(10, 20, 30))}, white,
                   nullptr);
    const LedColour c = sampler.colours().at(0);
    QCOMPARE(int(c.r), underScene ? 30 : 0);
    QCOMPARE(int(c.g), underScene ? 20 : 0);
    QCOMPARE(int(c.b), underScene ? 10 : 0);
    QCOMPARE(int(c.w), expectedWhite);
}

void TestLedSampler::strongestBlockWhite_data()
{
    QTest::addColumn<QVector<BlockWhite>>("blocks");
    QTest::addColumn<int>("expected");
    // Only blocks that are switched on count, and the largest value among them is taken.
    QTest::newRow("both on") << QVector<BlockWhite>{{40, true}, {90, true}} << 90;
    QTest::newRow("second off") << QVector<BlockWhite>{{40, true}, {90, false}} << 40;
    QTest::newRow("both off") << QVector<BlockWhite>{{40, false}, {90, false}} << 0;
    // Values of zero or below give 0, as does an empty list.
    QTest::newRow("zero and negative") << QVector<BlockWhite>{{0, true}, {-5, true}} << 0;
    QTest::newRow("none") << QVector<BlockWhite>{} << 0;
}

void TestLedSampler::strongestBlockWhite()
{
    QFETCH(QVector<BlockWhite>, blocks);
    QFETCH(int, expected);
    // The function is called through the global namespace, not as the test slot of the same name.
    QCOMPARE(::strongestBlockWhite(blocks), expected);
}

void TestLedSampler::unusableFramesSampleBlack()
{
    StageSnapshot stage;
    for (int d = 0; d < 4; ++d)
        stage.scenes << scene(QStringLiteral("Display %1").arg(d), QRect(d * 40, 0, 40, 40));
    stage.stacking = {0, 1, 2, 3};
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(0, 0, 320, 200);
    // Scene 0 empty, scene 1 16-bit, scene 2 a good frame, scene 3 has no frame at all.
    const QVector<cv::Mat> frames{cv::Mat(), cv::Mat(40, 40, CV_16UC3, cv::Scalar(999, 999, 999)),
                                  solid(40, 40, cv::Scalar(7, 8, 9))};
    LedSampler sampler;
    sampler.sample(onePatch(QSize(320, 200), {QPoint(0, 0), QPoint(4, 0), QPoint(8, 0), QPoint(12, 0)}), stage, frames,
                   {}, nullptr);
    const auto& c = sampler.colours();
    QCOMPARE(int(c.size()), 4);
    // An LED over an unusable frame is black but still reports its scene. The aggregate order is
    // red, green, blue, white, scene.
    QCOMPARE(c[0], (LedColour{0, 0, 0, 0, 0}));
    QCOMPARE(c[1], (LedColour{0, 0, 0, 0, 1}));
    // BGR (7, 8, 9) is read as red 9, green 8 and blue 7, and white is their minimum, 7.
    QCOMPARE(c[2], (LedColour{9, 8, 7, 7, 2}));
    QCOMPARE(c[3], (LedColour{0, 0, 0, 0, 3}));
}

void TestLedSampler::framesOfAnyLayoutSampleAlike_data()
{
    QTest::addColumn<QRect>("patchPanel"); // on one 640 x 400 scene; the design is 320 x 200

    // Window size is the panel size over the design times the pitch of 10: 320 / 320 * 10 = 10.
    QTest::newRow("windows of 10 x 10") << QRect(0, 0, 320, 200);
    // 144 / 320 * 10 = 4.5 is cut to 4, and 64 / 200 * 10 = 3.2 is cut to 3.
    QTest::newRow("windows of 4 x 3") << QRect(0, 0, 144, 64);
    QTest::newRow("windows of 7 x 2") << QRect(5, 7, 224, 40);
    QTest::newRow("windows of 20 x 20") << QRect(0, 0, 640, 400);
    QTest::newRow("windows of 1 x 1") << QRect(0, 0, 16, 10);
    // This panel runs past the 640 x 400 scene, so some windows touch the frame's last rows and
    // columns and others lie outside the scene.
    QTest::newRow("over the frame's last rows and columns") << QRect(500, 300, 320, 200);
}

// The same picture as a plain frame, a view into a larger one with other bytes around
// it, four channels with a random alpha, and a copy elsewhere in memory: every LED gets
// the same colour, whether one sampler sees them in turn or each has its own.
void TestLedSampler::framesOfAnyLayoutSampleAlike()
{
    QFETCH(QRect, patchPanel);

    cv::Mat bgr(400, 640, CV_8UC3);
    cv::randu(bgr, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::Mat larger(403, 651, CV_8UC3);
    cv::randu(larger, cv::Scalar::all(0), cv::Scalar::all(256));
    // 11 + 640 = 651 and 3 + 400 = 403, so the view has foreign bytes to its left and above, and
    // none past its end.
    const cv::Rect inside(11, 3, 640, 400); // ends at the larger frame's last row and column
    bgr.copyTo(larger(inside));
    cv::Mat bgra(400, 640, CV_8UC4);
    cv::randu(bgra, cv::Scalar::all(0), cv::Scalar::all(256));
    const int fromTo[] = {0, 0, 1, 1, 2, 2};
    // The three BGR channels are copied into the four-channel frame, while the random alpha stays.
    cv::mixChannels(&bgr, 1, &bgra, 1, fromTo, 3);
    // The last entry repeats the plain frame, so the reused sampler must come back from the other
    // layouts to the same result.
    const QVector<cv::Mat> layouts{bgr, larger(inside), bgra, bgr.clone(), bgr};
    const QStringList names{"plain", "a view into a larger frame", "four channels", "a copy", "plain again"};

    QVector<QPoint> cells;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 32; ++x)
            cells << QPoint((x * 7 + y) % 32, y); // not in reading order
    }
    const auto patch = onePatch(QSize(320, 200), cells);
    StageSnapshot stage;
    stage.scenes = {scene("Display 0", QRect(0, 0, 640, 400))};
    stage.stacking = {0};
    stage.hasPatchPanel = true;
    stage.patchRect = patchPanel;

    LedSampler reference;
    reference.sample(patch, stage, {bgr}, {}, nullptr);
    const std::vector<LedColour> expected = reference.colours();
    int lit = 0;
    for (const LedColour& c : expected)
        lit += c.scene == 0;
    // At least one LED must be under the scene, or all-black results would match trivially.
    QVERIFY(lit > 0);

    LedSampler inTurn;
    for (int i = 0; i < layouts.size(); ++i) {
        // A fresh sampler for each layout, compared with one sampler that is reused across all the
        // layouts.
        LedSampler own;
        own.sample(patch, stage, {layouts[i]}, {}, nullptr);
        inTurn.sample(patch, stage, {layouts[i]}, {}, nullptr);
        for (size_t k = 0; k < expected.size(); ++k) {
            if (!(own.colours()[k] == expected[k]) || !(inTurn.colours()[k] == expected[k]))
                QFAIL(qPrintable(QStringLiteral("%1: LED %2 differs").arg(names[i]).arg(k)));
        }
    }
}

// One sampler over several frames: it keeps its windows between calls, so every
// change of the stage or the patch must show in the next call.
void TestLedSampler::windowsFollowStageAndPatchChanges()
{
    StageSnapshot stage;
    stage.scenes = {scene("Display 0", QRect(0, 0, 100, 100)), scene("Display 1", QRect(50, 0, 100, 100))};
    stage.stacking = {1, 0};
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(0, 0, 320, 200);
    // Scene 0 is blue 10 with a blue 40 block in its 10 x 10 corner. Scene 1 is blue 20.
    cv::Mat left = solid(100, 100, cv::Scalar(10, 0, 0));
    left(cv::Rect(0, 0, 10, 10)).setTo(cv::Scalar(40, 0, 0));
    const QVector<cv::Mat> frames{left, solid(100, 100, cv::Scalar(20, 0, 0))};
    // The lambda captures patch by reference, so the reassignment below reaches the next sample()
    // call.
    auto patch = onePatch(QSize(320, 200), {QPoint(6, 3)});
    LedSampler sampler;
    auto blue = [&] {
        sampler.sample(patch, stage, frames, {}, nullptr);
        return int(sampler.colours().at(0).b);
    };

    // Cell (6, 3) maps to (60, 30), which both scenes cover. Scene 1 is listed first, so 20 is
    // read.
    QCOMPARE(blue(), 20);
    stage.scenes[1].hidden = true;
    QCOMPARE(blue(), 10);
    stage.scenes[1].hidden = false;
    stage.stacking = {0, 1};
    QCOMPARE(blue(), 10);
    stage.scenes[0].rect = QRect(200, 0, 100, 100);
    // Scene 0 has moved away, so only scene 1 covers (60, 30).
    QCOMPARE(blue(), 20);
    stage.scenes[0].rect = QRect(0, 0, 100, 100);
    patch = onePatch(QSize(320, 200), {QPoint(0, 0)}); // same size, another cell
    // Cell (0, 0) maps to (0, 0). Scene 0 is on top there and only it covers that point, so its
    // corner gives 40.
    QCOMPARE(blue(), 40);
    stage.patchRect = QRect(30, 0, 320, 200); // the patch panel moved right by 30
    // The LED now sits at (30, 0), so its window 30..39 misses the corner of scene 0 and reads 10.
    QCOMPARE(blue(), 10);
    stage.scale = 2.0; // everything unscaled is half as large now: the LED lands on scene 0's corner
    stage.patchRect = QRect(0, 0, 640, 400);
    stage.scenes[0].rect = QRect(0, 0, 200, 200);
    // The 640 x 400 panel and the 200 x 200 scene halve to 320 x 200 and 100 x 100, so cell (0, 0)
    // reads the corner again.
    QCOMPARE(blue(), 40);
}

void TestLedSampler::pictureHasOnePixelPerCell()
{
    ledrig::Rig rig;
    rig.setPatch(QVector<PelkCore::Universe>{ledrig::universe({ledrig::fixture(3)})});
    auto patch = std::make_shared<Patch>(*rig.pelkcore.patchSnapshot());
    patch->pixelPositions << QPoint(500, 500) << QPoint(-1, 0); // cells off the picture are skipped
    // The picture size comes from the patch alone, before anything is sampled.
    QImage image(LedSampler::imageSize(*patch), QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 3, 4)); // left-overs must go
    LedSampler sampler;
    sampler.sample(patch, rig.stage, rig.frames, {}, &image);

    QCOMPARE(image.size(), QSize(ledrig::kRow, 1));
    for (int k = 0; k < 3; ++k) {
        const cv::Vec3b bgr = ledrig::colourOf(k);
        // Picture pixels are written opaque, in RGB order taken from the BGR colour.
        QCOMPARE(image.pixel(k, 0), qRgba(bgr[2], bgr[1], bgr[0], 255));
    }
    // A pixel with no cell is cleared to fully transparent, not left at the fill colour.
    QCOMPARE(image.pixel(3, 0), qRgba(0, 0, 0, 0));
    // Cells off the picture are still sampled: three fixture LEDs plus the two added cells.
    QCOMPARE(int(sampler.colours().size()), 5);
}

void TestLedSampler::patchWalk_data()
{
    using D = QVector<PelkCore::Device>;
    QTest::addColumn<D>("devices");
    QTest::addColumn<QString>("expectedWalk"); // "d.u.f" of each fixture visited

    // The outer list gives the universes of a device, and each inner list gives the LED count of
    // each fixture.
    auto dev = [](QVector<QVector<int>> universesOfFixtureLeds) {
        PelkCore::Device d;
        for (const auto& fixtures : universesOfFixtureLeds) {
            PelkCore::Universe u;
            for (int leds : fixtures)
                u.fixtures << ledrig::fixture(leds);
            d.universe << u;
        }
        return d;
    };
    QTest::newRow("no devices") << D{} << "";
    QTest::newRow("device without universes") << D{dev({})} << "";
    QTest::newRow("no LEDs anywhere") << D{dev({{0, 0}, {}})} << "";
    QTest::newRow("empty fixtures skipped")
        << D{dev({{0, 2, 0, 1}, {}, {3}}), dev({}), dev({{0}, {0, 5}})} << "0.0.1 0.0.3 0.2.0 2.1.1";
}

void TestLedSampler::patchWalk()
{
    QFETCH(QVector<PelkCore::Device>, devices);
    QFETCH(QString, expectedWalk);

    QStringList walk;
    // The values -7 show whether a failed search leaves the indexes untouched.
    int d = -7, u = -7, f = -7;
    bool found = dmx::FindFirstIndexes(devices, &d, &u, &f);
    if (!found)
        QCOMPARE(QVector<int>({d, u, f}), QVector<int>({-7, -7, -7}));
    while (found) {
        walk << QStringLiteral("%1.%2.%3").arg(d).arg(u).arg(f);
        // This bounds the loop if FindNewIndexes never reports the end.
        QVERIFY(walk.size() < 100);
        found = dmx::FindNewIndexes(devices, &d, &u, &f);
    }
    QCOMPARE(walk.join(' '), expectedWalk);
}

QTEST_GUILESS_MAIN(TestLedSampler)
#include "tst_ledsampler.moc"
