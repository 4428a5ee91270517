// The drawing framework: rotation, colour interpolation, the radar's inner
// circles, the random source, the kind table, frame preparation and the hand-over
// of a preview frame to the patch panel.
#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationrandom.h"
#include "Animations/panelgeometry.h"
#include "Patch/graphviewpatch.h"
#include "engine/model/pelkcore.h"

#include <QtTest>

#include <thread>

#include <QApplication>
#include <opencv2/imgproc.hpp>

#include <set>

using namespace pelk;

// Registers cv::Mat and cv::Vec3b with Qt's meta-type system. Without this, the data tables below
// could not hold these types in addColumn, newRow or QFETCH.
Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(cv::Vec3b)

namespace {

// A frame whose top-left quarter is white, so the turn can be read from where the white lies.
cv::Mat markedFrame(int w, int h)
{
    // Rows come first in the cv::Mat constructor, so this is h rows by w columns. For 800 × 600,
    // the white block covers x 0..399 and y 0..299.
    cv::Mat m(h, w, CV_8UC3, cv::Scalar::all(0));
    m(cv::Rect(0, 0, w / 2, h / 2)).setTo(cv::Scalar::all(255));
    return m;
}

bool isWhite(const cv::Mat& m, int x, int y)
{
    // at() takes (row, column), so the caller's x and y are swapped here.
    const cv::Vec3b p = m.at<cv::Vec3b>(y, x);
    // All three channels must be above 200. A pixel that is only partly white counts as not white.
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

// The columns right of the centre on the centre row that hold a drawn pixel.
std::set<int> radiiOnCentreRow(const cv::Mat& m)
{
    std::set<int> radii;
    // For the 401 × 401 frame used below, the centre is column 200 of row 200, and a radius is
    // read as x − 200.
    const int cx = m.cols / 2, cy = m.rows / 2;
    for (int x = cx; x < m.cols; ++x) {
        // Any non-black pixel counts. Because the set sorts and merges, a radius that is hit more
        // than once appears only once.
        if (m.at<cv::Vec3b>(cy, x) != cv::Vec3b(0, 0, 0))
            radii.insert(x - cx);
    }
    return radii;
}

} // namespace

// Each private slot is one test. A slot with a _data companion runs once per row that its
// companion adds.
class TstAnimationFramework : public QObject {
    Q_OBJECT
private slots:
    void rotateImage_data();
    void rotateImage();
    void rotateImageTurnsCounterClockwise();
    void interpolateColor();
    void intermediateCircles_data();
    void intermediateCircles();
    void randomSourceIsPerThreadAndScripted();
    void kindTableMatchesKinds();
    void unusableFramesBecomeDrawable_data();
    void unusableFramesBecomeDrawable();
    void simpleColor_data();
    void simpleColor();
    void patchFrameHandOver();
    void patchFrameScalingMode_data();
    void patchFrameScalingMode();
};

void TstAnimationFramework::rotateImage_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QVector<QPoint>>("white"); // points of the turned frame in the white quarter
    QTest::addColumn<QVector<QPoint>>("dark");  // and points outside it
    // A quarter turn of 800 × 600 is expected to give 601 × 801, one pixel more each way. No
    // points are checked for this row; the next test reads the quarter turn.
    QTest::newRow("quarter") << 90 << QSize(601, 801) << QVector<QPoint>{} << QVector<QPoint>{};
    // Upside down: the white quarter is now bottom right, top left is black.
    QTest::newRow("half") << 180 << QSize(801, 602) << QVector<QPoint>{QPoint(701, 502)}
                          << QVector<QPoint>{QPoint(100, 100)};
    // A full turn keeps the white block at the top left, although the frame gains a column and a
    // row.
    QTest::newRow("full") << 360 << QSize(801, 601) << QVector<QPoint>{QPoint(100, 100)} << QVector<QPoint>{};
    // The bounding box of 800 × 600 at 45° is (800 + 600) × cos 45° ≈ 990 on each side, and 991 is
    // expected.
    QTest::newRow("45") << 45 << QSize(991, 991) << QVector<QPoint>{} << QVector<QPoint>{};
}

void TstAnimationFramework::rotateImage()
{
    QFETCH(int, angle);
    QFETCH(QSize, size);
    QFETCH(QVector<QPoint>, white);
    QFETCH(QVector<QPoint>, dark);
    cv::Mat frame = markedFrame(800, 600);
    // RotateImage takes the Mat by pointer and may replace it with a frame of a new size.
    AnimationAlgorithms::RotateImage(&frame, angle);
    QCOMPARE(QSize(frame.cols, frame.rows), size);
    QCOMPARE(frame.type(), CV_8UC3);
    for (const QPoint& p : white)
        QVERIFY(isWhite(frame, p.x(), p.y()));
    for (const QPoint& p : dark)
        QVERIFY(!isWhite(frame, p.x(), p.y()));
}

void TstAnimationFramework::rotateImageTurnsCounterClockwise()
{
    // A quarter turn counter-clockwise takes the top-left quarter to the bottom left.
    cv::Mat frame = markedFrame(800, 600);
    // Copying a cv::Mat shares its pixels. So before keeps the old picture only if RotateImage
    // assigns a new buffer instead of writing in place.
    cv::Mat before = frame;
    AnimationAlgorithms::RotateImage(&frame, 90);
    // After the turn the frame is 601 wide and 801 tall. The white block, once the top left, now
    // lies in the lower rows at the left, so (100, 700) is inside it.
    QVERIFY(isWhite(frame, 100, 700));
    QVERIFY(!isWhite(frame, 100, 100));
    QVERIFY(!isWhite(frame, 500, 700));
    // The caller's earlier header keeps the unturned picture: the rotation drew into new pixels.
    QVERIFY(isWhite(before, 100, 100));
    QCOMPARE(before.cols, 800);
}

void TstAnimationFramework::interpolateColor()
{
    const cv::Scalar a(10, 20, 30, 7), b(110, 220, 0, 9);
    // The fourth channel comes out 0 at every t, whatever the inputs hold (7 and 9 here).
    QCOMPARE(AnimationAlgorithms::interpolateColor(a, b, 0.f), cv::Scalar(10, 20, 30, 0));
    QCOMPARE(AnimationAlgorithms::interpolateColor(a, b, 1.f), cv::Scalar(110, 220, 0, 0));
    // Halfway: (10 + 110) / 2 = 60, (20 + 220) / 2 = 120 and (30 + 0) / 2 = 15.
    QCOMPARE(AnimationAlgorithms::interpolateColor(a, b, 0.5f), cv::Scalar(60, 120, 15, 0));
    // Not clamped: beyond the end it extrapolates.
    QCOMPARE(AnimationAlgorithms::interpolateColor(a, b, 2.f), cv::Scalar(210, 420, -30, 0));
}

void TstAnimationFramework::intermediateCircles_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("radii");
    // A radius of 200 with a count of 5 gives steps of 40. Only the inner circles are drawn, so
    // 200 itself is absent.
    QTest::newRow("200 in 5") << 200 << 5 << QList<int>{40, 80, 120, 160};
    QTest::newRow("3 in 5 (2 twice)") << 3 << 5 << QList<int>{1, 2, 3};
    QTest::newRow("single circle") << 200 << 1 << QList<int>{};
    QTest::newRow("zero count") << 200 << 0 << QList<int>{};
    QTest::newRow("radius 0") << 0 << 5 << QList<int>{};
    QTest::newRow("negative radius") << -50 << 5 << QList<int>{};
}

void TstAnimationFramework::intermediateCircles()
{
    QFETCH(int, r);
    QFETCH(int, count);
    QFETCH(QList<int>, radii);
    // 401 pixels square puts the centre at 200, so every expected radius fits right of the centre.
    cv::Mat frame(401, 401, CV_8UC3, cv::Scalar::all(0));
    AnimationAlgorithms::DrawIntermeidateCircles(&frame, r, count, 1, cv::Scalar(0, 0, 255));
    const std::set<int> drawn = radiiOnCentreRow(frame);
    QCOMPARE(QList<int>(drawn.begin(), drawn.end()), radii);
}

void TstAnimationFramework::randomSourceIsPerThreadAndScripted()
{
    {
        QList<quint32> bounds;
        // The scripted source always answers with the largest allowed value, so each of the three
        // channel draws of bound 256 gives 255.
        AnimationRandom::Scope scope([&](quint32 bound) {
            bounds << bound;
            return bound - 1;
        });
        QCOMPARE(AnimationAlgorithms::getRandomColor(), cv::Scalar(255, 255, 255, 0));
        QCOMPARE(bounds, (QList<quint32>{256, 256, 256}));
        // A bound below 1 is taken as 1.
        QCOMPARE(AnimationRandom::bounded(0), 0);
        QCOMPARE(AnimationRandom::bounded(-7), 0);
        {
            AnimationRandom::Scope inner([](quint32) { return 3u; });
            QCOMPARE(AnimationRandom::bounded(10), 3);
            // The scope covers this thread only.
            // A plain thread: its join is visible to the thread sanitizer.
            int other = -1;
            // The loop stops early on 9, the outer script's answer. The check only asks that the
            // draws stay in 0..9.
            std::thread t([&] {
                for (int i = 0; i < 50 && other != 9; ++i)
                    other = AnimationRandom::bounded(10);
            });
            t.join();
            QVERIFY(other >= 0 && other < 10);
        }
        QCOMPARE(AnimationRandom::bounded(10), 9);
    }
    // Two seeded sources give the same sequence.
    QList<int> first, second;
    {
        // Both runs interleave bounded and stdRand calls in the same order from seed 42, so equal
        // lists show that both draws come from the seeded source.
        AnimationRandom::Scope scope(AnimationRandom::seeded(42));
        for (int i = 0; i < 20; ++i)
            first << AnimationRandom::bounded(1000) << AnimationRandom::stdRand();
    }
    {
        AnimationRandom::Scope scope(AnimationRandom::seeded(42));
        for (int i = 0; i < 20; ++i)
            second << AnimationRandom::bounded(1000) << AnimationRandom::stdRand();
    }
    QCOMPARE(first, second);
}

void TstAnimationFramework::kindTableMatchesKinds()
{
    // The list's index is the kind's integer value, so the order must match the enum.
    const QStringList keys{"None", "InteractiveSpectrum", "SimpleColor", "ColorBreath", "ScanLine", "RandomColor",
                           "ScrollingText", "CaptureScreen", "BubbleImage", "RainImage", "BallImage", "RadarCircle",
                           "ColorWave", "SinCosGraph", "TestAnimation", "Wave", "Stepper", "RandomHeights",
                           "AudioSpectrum", "CrossLine", "SmoothLine", "Ray", "ShootingStar", "Plasma", "Rainbow",
                           "NightSky", "Image", "Camera"};
    // kVideoAnimationTypeCount must equal the 28 keys listed.
    QCOMPARE(keys.size(), kVideoAnimationTypeCount);
    for (int k = 0; k < kVideoAnimationTypeCount; ++k) {
        const auto* info = AnimationAlgorithms::kindInfo(VideoAnimationType(k));
        QVERIFY(info);
        QCOMPARE(int(info->kind), k);
        QCOMPARE(QString::fromLatin1(info->key), keys[k]);
        QCOMPARE(AnimationAlgorithms::kindFromKey(keys[k]), k);
    }
    // One past the last kind and −1 both lie outside the table and give a null entry. An unknown
    // key gives −1.
    QVERIFY(!AnimationAlgorithms::kindInfo(VideoAnimationType(kVideoAnimationTypeCount)));
    QVERIFY(!AnimationAlgorithms::kindInfo(VideoAnimationType(-1)));
    QCOMPARE(AnimationAlgorithms::kindFromKey("Bubbles"), -1);

    // Kinds without a drawing here leave the frame alone.
    cv::Mat frame(4, 4, CV_8UC3, cv::Scalar(1, 2, 3));
    AnimationDynamicParams state;
    // A null core is passed, and neither drawing reads it. Camera reports false and leaves the (1,
    // 2, 3) pixels alone.
    QVERIFY(!AnimationAlgorithms::drawKind(nullptr, Camera, AnimationSettings(), &frame, &state));
    QCOMPARE(frame.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
    QVERIFY(AnimationAlgorithms::drawKind(nullptr, SimpleColor, AnimationSettings(), &frame, &state));
    // The default plain colour is white, so the frame turns all 255.
    QCOMPARE(frame.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
}

void TstAnimationFramework::unusableFramesBecomeDrawable_data()
{
    QTest::addColumn<cv::Mat>("frame");
    QTest::addColumn<QSize>("size");
    // An empty frame becomes 1 × 1. A frame with 0 rows and 30 columns keeps its 30 columns and
    // gets one row.
    QTest::newRow("empty") << cv::Mat() << QSize(1, 1);
    QTest::newRow("zero wide") << cv::Mat(0, 30, CV_8UC3) << QSize(30, 1);
    // One- and four-channel frames are converted to three channels at the same 7 × 5 size.
    QTest::newRow("grey") << cv::Mat(5, 7, CV_8UC1, cv::Scalar(9)) << QSize(7, 5);
    QTest::newRow("four channels") << cv::Mat(5, 7, CV_8UC4, cv::Scalar::all(9)) << QSize(7, 5);
}

void TstAnimationFramework::unusableFramesBecomeDrawable()
{
    QFETCH(cv::Mat, frame);
    QFETCH(QSize, size);
    AnimationSettings s;
    s.simpleSettings.color = QColor(255, 0, 0);
    AnimationAlgorithms::drawSimpleImage(s, &frame);
    QCOMPARE(frame.type(), CV_8UC3);
    QCOMPARE(QSize(frame.cols, frame.rows), size);
    // QColor red is stored blue-green-red, so the pixel is (0, 0, 255).
    QCOMPARE(frame.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 255));
    // A null target must return without drawing or crashing.
    AnimationAlgorithms::drawSimpleImage(s, nullptr); // ignored
}

void TstAnimationFramework::simpleColor_data()
{
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<int>("dirAngle");
    QTest::addColumn<cv::Vec3b>("pixel");
    QTest::addColumn<QSize>("size");
    QTest::newRow("red") << false << 0 << cv::Vec3b(0, 0, 255) << QSize(40, 30);
    QTest::newRow("red inverse is blue") << true << 0 << cv::Vec3b(255, 0, 0) << QSize(40, 30);
    // A quarter turn of 40 × 30 gives 31 × 41, one more each way, as in the rotation test.
    QTest::newRow("rotated") << false << 90 << cv::Vec3b(0, 0, 255) << QSize(31, 41);
}

void TstAnimationFramework::simpleColor()
{
    QFETCH(bool, inverse);
    QFETCH(int, dirAngle);
    QFETCH(cv::Vec3b, pixel);
    QFETCH(QSize, size);
    AnimationSettings s;
    s.simpleSettings.color = QColor(255, 0, 0);
    s.inverse = inverse;
    s.dirAngle = dirAngle;
    cv::Mat frame(30, 40, CV_8UC3, cv::Scalar::all(0));
    AnimationAlgorithms::drawSimpleImage(s, &frame);
    QCOMPARE(QSize(frame.cols, frame.rows), size);
    // The centre pixel is read so the rotation's border is never sampled.
    QCOMPARE(frame.at<cv::Vec3b>(size.height() / 2, size.width() / 2), pixel);
}

namespace {

// The fixture wires a core, a preview and a shown, watched panel. The sampler it hands out records
// its arguments and returns answer.
struct HandOver {
    PelkCore pelkcore;
    GraphViewPatch preview{QSize(800, 600)};
    GraphViewPatch panel{QSize(800, 600)};
    int calls = 0;
    QImage answer;
    double seenScale = -1;
    FrameSink* seenTarget = nullptr;
    FrameSink* seenSource = nullptr;
    const uchar* seenPixels = nullptr;

    HandOver()
    {
        pelkcore.lbl_AnimationPreview = &preview;
        // A 100 × 50 design with points 10 apart makes 10 × 5 cells, the size of answer.
        pelkcore.patchInfo.def_Size = QSize(100, 50);
        pelkcore.patchInfo.def_PointSpacing = 10;
        pelkcore.publishPatch();
        pelkcore.videoScale = 0.5;
        panel.resize(200, 100);
        PanelGeometry::watch(&panel);
        panel.show();
        answer = QImage(10, 5, QImage::Format_ARGB32);
        answer.fill(Qt::red);
    }

    AnimationAlgorithms::SamplingFunction sampler()
    {
        return [this](QList<FrameSink*>* panels, QList<cv::Mat>* frames, double scale, FrameSink* target) {
            ++calls;
            seenScale = scale;
            seenTarget = target;
            seenSource = panels->value(0);
            // The data pointer is kept so the test can show the sampler got the caller's pixels
            // and not a copy.
            seenPixels = frames->value(0).data;
            return answer;
        };
    }
};

} // namespace

void TstAnimationFramework::patchFrameHandOver()
{
    HandOver h;
    cv::Mat frame(20, 20, CV_8UC3, cv::Scalar::all(7));

    AnimationAlgorithms::SET_PATCHFrame(&h.pelkcore, &h.panel, &frame, h.sampler());
    QCOMPARE(h.calls, 1);
    QCOMPARE(h.seenScale, 0.5);
    QCOMPARE(h.seenTarget, &h.panel);
    QCOMPARE(h.seenSource, &h.preview);
    QCOMPARE(h.seenPixels, frame.data); // the sampler sees the frame itself, not a copy
    // The shown image takes the panel's widget size (200 × 100), while the core keeps the
    // sampler's 10 × 5 answer.
    QCOMPARE(h.panel.image().size(), QSize(200, 100));
    QCOMPARE(h.pelkcore.currPatchImage.size(), QSize(10, 5));

    // Pressed: nothing is sampled.
    h.panel.pressed = true;
    AnimationAlgorithms::SET_PATCHFrame(&h.pelkcore, &h.panel, &frame, h.sampler());
    QCOMPARE(h.calls, 1);
    h.panel.pressed = false;

    // A null answer (a scene being exported) keeps the panel and the patch image.
    h.answer = QImage();
    // The sampler runs (calls becomes 2), but its null answer leaves the core's patch image at 10
    // × 5.
    AnimationAlgorithms::SET_PATCHFrame(&h.pelkcore, &h.panel, &frame, h.sampler());
    QCOMPARE(h.calls, 2);
    QCOMPARE(h.pelkcore.currPatchImage.size(), QSize(10, 5));

    // Hidden: sampled (the LEDs get the frame) but not shown.
    h.answer = QImage(3, 3, QImage::Format_ARGB32);
    h.answer.fill(Qt::green);
    h.panel.hide();
    // The hidden panel is still sampled, yet the 3 × 3 answer does not replace the 10 × 5 patch
    // image.
    AnimationAlgorithms::SET_PATCHFrame(&h.pelkcore, &h.panel, &frame, h.sampler());
    QCOMPARE(h.calls, 3);
    QCOMPARE(h.pelkcore.currPatchImage.size(), QSize(10, 5));

    // An unwatched panel is sampled but never shown.
    GraphViewPatch unwatched(QSize(800, 600));
    unwatched.resize(50, 50);
    unwatched.show();
    // A panel that PanelGeometry never watched is sampled, but its image stays null.
    AnimationAlgorithms::SET_PATCHFrame(&h.pelkcore, &unwatched, &frame, h.sampler());
    QCOMPARE(h.calls, 4);
    QVERIFY(unwatched.image().isNull());
}

void TstAnimationFramework::patchFrameScalingMode_data()
{
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<bool>("sharp");
    // Design 100 × 50 with cells of 10: a 20-pixel-wide panel shows a cell 2 pixels wide.
    QTest::newRow("2 pixels per cell: smooth") << 20 << false;
    // 25 / 100 × 10 gives 2.5 pixels per cell, a fraction, which is expected to be drawn sharp.
    QTest::newRow("2.5 pixels per cell: sharp") << 25 << true;
}

void TstAnimationFramework::patchFrameScalingMode()
{
    QFETCH(int, panelWidth);
    QFETCH(bool, sharp);
    HandOver h;
    // A tall design, so the width alone decides the scale.
    h.pelkcore.patchInfo.def_Size = QSize(100, 1000);
    h.pelkcore.publishPatch();
    h.panel.resize(panelWidth, 20);
    // Two cells, black and white: smoothing leaves grey between them.
    h.answer = QImage(2, 1, QImage::Format_ARGB32);
    // One black and one white cell side by side. Any red value from 21 to 234 between them shows
    // that smoothing happened.
    h.answer.setPixel(0, 0, qRgb(0, 0, 0));
    h.answer.setPixel(1, 0, qRgb(255, 255, 255));
    cv::Mat frame(20, 20, CV_8UC3, cv::Scalar::all(0));
    AnimationAlgorithms::SET_PATCHFrame(&h.pelkcore, &h.panel, &frame, h.sampler());
    const QImage shown = h.panel.image();
    QCOMPARE(shown.width(), panelWidth);
    bool grey = false;
    for (int x = 0; x < shown.width(); ++x) {
        const int v = qRed(shown.pixel(x, 5));
        grey = grey || (v > 20 && v < 235);
    }
    // Grey must appear exactly when smoothing is expected, and never in sharp mode.
    QCOMPARE(grey, !sharp);
}

// QTEST_MAIN creates the application object, which the shown GraphViewPatch widgets need, and then
// runs every slot.
QTEST_MAIN(TstAnimationFramework)
#include "tst_animationframework.moc"
