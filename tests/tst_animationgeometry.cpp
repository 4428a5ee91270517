// Radar, colour wave, sine and cosine graph and test pattern: reference frames
// from the drawing formulas, the kept picture, and wrap-around.
#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationrandom.h"

#include <QtTest>

#include "animationframes.h"

#include <set>

using namespace pelk;
using animtest::blackFrame;
using animtest::px;

class TstAnimationGeometry : public QObject {
    Q_OBJECT
private slots:
    void radarWorkedExample();
    void radarBeams_data();
    void radarBeams();
    void radarAngleWraps();
    void colorWaveStripsAndFade_data();
    void colorWaveStripsAndFade();
    void colorWaveKeepsItsPicture();
    void colorWaveStateCopiesOwnTheirPicture();
    void colorWaveStripWiderThanFrame();
    void sinCosColumnZero();
    void sinCosThickCurves_data();
    void sinCosThickCurves();
    void sinCosThickestCurvesFillTheFrame();
    void testPatternCycle();
};

void TstAnimationGeometry::radarWorkedExample()
{
    // Defaults on 800 × 600: tip (599, 310), d = 674.46; rings 337, 137, 474, 674, 948
    // with their inner circles; only the radii below 400 reach the right half of the centre row.
    AnimationSettings s;
    AnimationDynamicParams state;
    cv::Mat frame = blackFrame(800, 600);
    AnimationAlgorithms::drawRadarCircle(s, &frame, &state);
    QCOMPARE(state.angle, 6.f);

    std::set<int> radii;
    for (int x = 450; x < 800; ++x) { // right of where the beam leaves the centre row
        if (px(frame, x, 300) != cv::Vec3b(0, 0, 0))
            radii.insert(x - 400);
    }
    // Ring 1: 337 and 270, 203, 135, 68; ring 2: 137, 110, 83, 55, 28; ring 3: 474, 380, 285, 190, 95;
    // ring 4: 674, 540, 405, 270, 135; ring 5: 948, 759, 569, 380, 190.
    QCOMPARE(radii, (std::set<int>{55, 68, 83, 95, 110, 135, 137, 190, 203, 270, 285, 337, 380}));

    // The beam at phase 0: t = 0.526 from red to blue, (120.8, 0, 134.2), drawn blue-green-red.
    QCOMPARE(px(frame, 499, 305), cv::Vec3b(134, 0, 121));
    // Ring 1 at phase 20: t = (sin 23° + 1) / 2 = 0.695.
    QCOMPARE(px(frame, 400 + 337, 300), cv::Vec3b(177, 0, 78));

    // inverse: the same colour in red-green-blue order.
    s.inverse = true;
    state = AnimationDynamicParams();
    frame = blackFrame(800, 600);
    AnimationAlgorithms::drawRadarCircle(s, &frame, &state);
    QCOMPARE(px(frame, 499, 305), cv::Vec3b(121, 0, 134));
}

void TstAnimationGeometry::radarBeams_data()
{
    QTest::addColumn<int>("beams");
    QTest::addColumn<QList<QPoint>>("tips");
    QTest::newRow("none") << 0 << QList<QPoint>{};
    QTest::newRow("three") << 3 << QList<QPoint>{{599, 310}, {584, 378}, {546, 436}};
}

void TstAnimationGeometry::radarBeams()
{
    QFETCH(int, beams);
    QFETCH(QList<QPoint>, tips);
    AnimationSettings s;
    s.radarCircleSetting.beamNumb = beams;
    s.radarCircleSetting.intermediateCircleNumb = 1; // each ring a single circle
    AnimationDynamicParams state;
    cv::Mat frame = blackFrame(800, 600);
    AnimationAlgorithms::drawRadarCircle(s, &frame, &state);
    const cv::Vec3b beam(134, 0, 121);
    for (const QPoint& tip : tips) {
        // The point 90 % of the way out along each beam.
        const int x = 400 + (tip.x() - 400) * 9 / 10, y = 300 + (tip.y() - 300) * 9 / 10;
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                found = found || px(frame, x + dx, y + dy) == beam;
        QVERIFY2(found, qPrintable(QString("beam to %1,%2").arg(tip.x()).arg(tip.y())));
    }
    if (beams == 0)
        QCOMPARE(px(frame, 499, 305), cv::Vec3b(0, 0, 0));
    // With one circle per ring, nothing lies between the centre and ring 2 (137) on the centre row.
    for (int x = 460; x < 400 + 137; ++x)
        QCOMPARE(px(frame, x, 300), cv::Vec3b(0, 0, 0));
}

void TstAnimationGeometry::radarAngleWraps()
{
    AnimationSettings s;
    s.radarCircleSetting.rotationSpeed = 7;
    AnimationDynamicParams state;
    state.angle = 348.f;
    cv::Mat frame = blackFrame(40, 40);
    AnimationAlgorithms::drawRadarCircle(s, &frame, &state);
    QCOMPARE(state.angle, 355.f);
    AnimationAlgorithms::drawRadarCircle(s, &frame, &state);
    QCOMPARE(state.angle, 0.f); // not 2
    QCOMPARE(QSize(frame.cols, frame.rows), QSize(40, 40)); // the radar never rotates
}

void TstAnimationGeometry::colorWaveStripsAndFade_data()
{
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<cv::Vec3b>("strip");
    QTest::newRow("red") << false << cv::Vec3b(0, 0, 255);
    QTest::newRow("red inverse is blue") << true << cv::Vec3b(255, 0, 0);
}

void TstAnimationGeometry::colorWaveStripsAndFade()
{
    QFETCH(bool, inverse);
    QFETCH(cv::Vec3b, strip);
    AnimationSettings s;
    s.colorWaveSetting.RandomColor = false;
    s.colorWaveSetting.waveColor = QColor(255, 0, 0);
    s.colorWaveSetting.ZoomVal = 2;
    s.inverse = inverse;
    AnimationDynamicParams state;
    cv::Mat frame = blackFrame(20, 6);
    AnimationAlgorithms::drawColorWave(s, &frame, &state);
    QCOMPARE(px(frame, 18, 3), strip);
    QCOMPARE(px(frame, 19, 3), strip);
    QCOMPARE(px(frame, 17, 3), cv::Vec3b(0, 0, 0));

    // Playback hands a new black frame every time; the picture goes on: the first strip
    // moved left by 2, the second (faded to 229.5) entered at the right.
    frame = blackFrame(20, 6);
    AnimationAlgorithms::drawColorWave(s, &frame, &state);
    QCOMPARE(px(frame, 16, 3), strip);
    const int channel = inverse ? 0 : 2;
    QVERIFY(std::abs(int(px(frame, 19, 3)[channel]) - 230) <= 1);

    // 31 strips of one colour (the last at 10.8), then the colour starts again at full strength.
    for (int i = 2; i < 31; ++i)
        AnimationAlgorithms::drawColorWave(s, &frame, &state);
    QCOMPARE(state.currLineColor, cv::Scalar(inverse ? 255 : 0, 0, inverse ? 0 : 255, 0));
    QVERIFY(std::abs(int(px(frame, 19, 3)[channel]) - 11) <= 1);
}

void TstAnimationGeometry::colorWaveKeepsItsPicture()
{
    AnimationSettings s;
    AnimationDynamicParams state;
    cv::Mat first = blackFrame(20, 6);
    AnimationRandom::Scope scope([](quint32) { return 100u; });
    AnimationAlgorithms::drawColorWave(s, &first, &state);
    QCOMPARE(px(first, 19, 0), cv::Vec3b(100, 100, 100));
    // A frame of another size (the editor resized its preview) still draws the kept picture.
    cv::Mat bigger = blackFrame(50, 30);
    AnimationAlgorithms::drawColorWave(s, &bigger, &state);
    QCOMPARE(QSize(bigger.cols, bigger.rows), QSize(20, 6));
    QCOMPARE(px(bigger, 18, 0), cv::Vec3b(100, 100, 100));
    // A rotation gives the frame new pixels; the kept picture stays upright.
    s.dirAngle = 90;
    cv::Mat turned = blackFrame(20, 6);
    AnimationAlgorithms::drawColorWave(s, &turned, &state);
    QVERIFY(turned.rows > turned.cols);
    QCOMPARE(QSize(state.oldImg.cols, state.oldImg.rows), QSize(20, 6));
}

void TstAnimationGeometry::colorWaveStateCopiesOwnTheirPicture()
{
    // A clip stored from the editor copies the editor's running state: drawing the clip
    // (or exchanging red and blue of its icon) must not touch the editor's picture.
    AnimationSettings s;
    AnimationDynamicParams editor;
    AnimationRandom::Scope scope([](quint32) { return 50u; });
    cv::Mat frame = blackFrame(10, 4);
    AnimationAlgorithms::drawColorWave(s, &frame, &editor);
    const cv::Mat before = editor.oldImg.clone();

    AnimationDynamicParams clip = editor;
    QVERIFY(clip.oldImg.data != editor.oldImg.data);
    cv::Mat icon = blackFrame(10, 4);
    AnimationAlgorithms::drawColorWave(s, &icon, &clip);
    icon.setTo(cv::Scalar(1, 2, 3)); // the icon maker's own changes to the drawn frame
    QCOMPARE(cv::norm(editor.oldImg, before, cv::NORM_INF), 0.0);
    AnimationDynamicParams assigned;
    assigned = editor;
    QVERIFY(assigned.oldImg.data != editor.oldImg.data);
}

void TstAnimationGeometry::colorWaveStripWiderThanFrame()
{
    AnimationSettings s;
    s.colorWaveSetting.ZoomVal = 150;
    s.colorWaveSetting.RandomColor = false;
    AnimationDynamicParams state;
    cv::Mat frame = blackFrame(20, 20);
    AnimationAlgorithms::drawColorWave(s, &frame, &state);
    // The strip is cut to the frame: the whole frame takes the colour.
    QCOMPARE(px(frame, 0, 0), cv::Vec3b(0, 0, 255));
    QCOMPARE(px(frame, 19, 19), cv::Vec3b(0, 0, 255));
}

void TstAnimationGeometry::sinCosColumnZero()
{
    // Defaults on 600 rows: sine at row 300 and cosine at row 322 in column 0; the fill
    // (green here) runs between them.
    AnimationSettings s;
    s.sinCosGraphSetting.fillColor = QColor(0, 255, 0);
    AnimationDynamicParams state;
    cv::Mat frame = blackFrame(60, 600);
    AnimationAlgorithms::drawSinCosGraph(s, &frame, &state);
    QCOMPARE(state.shift, 5.f);
    int top = -1, bottom = -1;
    for (int y = 0; y < 600; ++y) {
        if (px(frame, 0, y) == cv::Vec3b(0, 255, 0)) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    // The fill's edges towards column 1 (sine 298, cosine 324) may take a pixel beyond.
    QVERIFY2(top >= 298 && top <= 300, qPrintable(QString::number(top)));
    QVERIFY2(bottom >= 322 && bottom <= 324, qPrintable(QString::number(bottom)));
    QCOMPARE(px(frame, 0, 311), cv::Vec3b(0, 255, 0));
    QCOMPARE(px(frame, 0, 290), cv::Vec3b(0, 0, 0));
    // Column 30: sine at 243, cosine at 373, the fill between them.
    QCOMPARE(px(frame, 30, 250), cv::Vec3b(0, 255, 0));
    QCOMPARE(px(frame, 30, 370), cv::Vec3b(0, 255, 0));
    QCOMPARE(px(frame, 30, 235), cv::Vec3b(0, 0, 0));
    QCOMPARE(px(frame, 30, 380), cv::Vec3b(0, 0, 0));

    // No sine: the fill runs from the (0, 0) points down to the cosine.
    s.sinCosGraphSetting.NumbofSin = 0;
    frame = blackFrame(60, 600);
    AnimationAlgorithms::drawSinCosGraph(s, &frame, &state);
    QCOMPARE(px(frame, 0, 0), cv::Vec3b(0, 255, 0));
    QCOMPARE(px(frame, 0, 150), cv::Vec3b(0, 255, 0));
}

void TstAnimationGeometry::sinCosThickCurves_data()
{
    // A flat sine (scale 0) at row 300 of 600, the fill drawn black so only the band
    // below the curve shows: it reaches half the thickness, drawn segment by segment
    // up to 16 and from the distance map beyond.
    QTest::addColumn<int>("thickness");
    QTest::newRow("segments, 16") << 16;
    QTest::newRow("distance map, 17") << 17;
    QTest::newRow("distance map, 40") << 40;
    QTest::newRow("distance map, 400") << 400;
}

void TstAnimationGeometry::sinCosThickCurves()
{
    QFETCH(int, thickness);
    AnimationSettings s;
    auto& r = s.sinCosGraphSetting;
    r.scaleFactor = 0;
    r.NumbofSin = 3;
    r.NumbofCos = 0;
    r.SinThickness = thickness;
    r.fillColor = QColor(0, 0, 0);
    AnimationDynamicParams state;
    cv::Mat frame = blackFrame(60, 600);
    AnimationAlgorithms::drawSinCosGraph(s, &frame, &state);

    const cv::Vec3b red(0, 0, 255);
    int last = -1;
    for (int y = 301; y < 600 && px(frame, 30, y) == red; ++y)
        last = y;
    const int reach = last - 300;
    QVERIFY2(std::abs(reach - thickness / 2) <= 1, qPrintable(QString::number(reach)));
    // The band is as deep at the frame's edge columns as in the middle.
    QCOMPARE(px(frame, 0, 300 + reach), red);
    QCOMPARE(px(frame, 59, 300 + reach), red);
    if (300 + reach + 1 < 600)
        QCOMPARE(px(frame, 30, 300 + reach + 1), cv::Vec3b(0, 0, 0));
}

void TstAnimationGeometry::sinCosThickestCurvesFillTheFrame()
{
    // The largest counts and thicknesses the window takes: one pass per colour, and the
    // cosines, drawn last, cover the whole frame (the fill between the curves is drawn
    // in their colour here).
    AnimationSettings s;
    auto& r = s.sinCosGraphSetting;
    r.NumbofSin = r.NumbofCos = 100;
    r.SinThickness = r.CosThickness = 32767;
    r.fillColor = r.cosColor;
    AnimationDynamicParams state;
    cv::Mat frame = blackFrame(800, 600);
    AnimationAlgorithms::drawSinCosGraph(s, &frame, &state);
    cv::Mat cosine;
    cv::inRange(frame, cv::Scalar(255, 0, 0), cv::Scalar(255, 0, 0), cosine);
    QCOMPARE(cv::countNonZero(cosine), int(frame.total()));
}

void TstAnimationGeometry::testPatternCycle()
{
    // From a running state at the end of an upward sweep of white: the next sweep is blue
    // (the first colour), 60 frames down and 60 frames up on 600 rows, then green.
    AnimationDynamicParams state;
    state.currRow = -1;
    state.currColor = cv::Scalar(255, 255, 255, 0);
    cv::Mat frame;
    for (int i = 0; i < 60; ++i) {
        frame = blackFrame(8, 600);
        AnimationAlgorithms::drawTest(&frame, &state);
    }
    QCOMPARE(state.currRow, 600);
    QCOMPARE(px(frame, 4, 0), cv::Vec3b(255, 0, 0));
    QCOMPARE(px(frame, 4, 594), cv::Vec3b(255, 0, 0));
    QCOMPARE(px(frame, 4, 597), cv::Vec3b(0, 0, 0));
    for (int i = 0; i < 60; ++i)
        AnimationAlgorithms::drawTest(&frame, &state);
    QCOMPARE(state.currRow, -1);
    // Erased from row 599 up to the line at row 9; the top rows of the first line remain.
    QCOMPARE(cv::countNonZero(frame.rowRange(5, 600).reshape(1)), 0);
    QCOMPARE(px(frame, 4, 0), cv::Vec3b(255, 0, 0));
    AnimationAlgorithms::drawTest(&frame, &state);
    QCOMPARE(state.currColor, cv::Scalar(0, 255, 0, 0));
    QCOMPARE(px(frame, 4, 0), cv::Vec3b(0, 255, 0));
    QCOMPARE(state.currRow, 10);
}

QTEST_MAIN(TstAnimationGeometry)
#include "tst_animationgeometry.moc"
