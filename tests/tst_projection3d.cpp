// The 3-D window without OpenGL: axis images and the point projection, the
// projected patch image, the mouse rules of the axes view, and the angle
// sliders and fields of the real window.
#include "3DAnimation/Animations/_3danimationalgorithms.h"
#include "3DAnimation/Animations/waveanimationthread.h"
#include "3DAnimation/_3dengine_test.h"
#include "3DAnimation/axesnavigation.h"
#include "3DAnimation/projectionangles.h"
#include "3DAnimation/window3dscreen.h"
#include "engine/model/pelkcore.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

namespace {

// One recorded mouse event to replay on AxesNavigation: kind picks the call, press and release use
// button and pos, move uses only pos, and wheel uses only delta.
struct MouseStep {
    enum Kind { Press, Release, Move, Wheel } kind;
    Qt::MouseButton button = Qt::NoButton;
    QPoint pos;
    int delta = 0;
};
using MouseScript = QVector<MouseStep>;

// Each helper fills only the fields its kind uses and leaves the rest NoButton, a null point or 0.
MouseStep press(Qt::MouseButton b, int x, int y) { return {MouseStep::Press, b, {x, y}, 0}; }
MouseStep release(Qt::MouseButton b, int x, int y) { return {MouseStep::Release, b, {x, y}, 0}; }
MouseStep moveTo(int x, int y) { return {MouseStep::Move, Qt::NoButton, {x, y}, 0}; }
MouseStep wheel(int delta) { return {MouseStep::Wheel, Qt::NoButton, {}, delta}; }

// Three columns by two rows, each pixel its own colour.
QImage sixColours()
{
    // Pixel i goes to column i % 3 and row i / 3, so i = 4 lands at (1, 1) as (40, 50, 60), and
    // row 1 holds the last three colours.
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[6] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                             qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90)};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);
    return image;
}

// findChild looks the widget up by object name and gives nullptr when none matches; the tests
// dereference the result without checking.
QLineEdit* field(Window3DScreen& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
QSlider* slider(Window3DScreen& w, const char* name) { return w.findChild<QSlider*>(QString::fromLatin1(name)); }

// A quarter turn in radians as a float, used to turn one of the three angles.
constexpr float kHalfPi = 1.5707964f;

} // namespace

// Registers the vector so QTest::addColumn<MouseScript> and QFETCH can hold a whole script in one
// data row.
Q_DECLARE_METATYPE(MouseScript)

class TestProjection3D : public QObject {
    Q_OBJECT
private slots:
    void axisImages_data();
    void axisImages();
    void pointTransform();
    void projectionOfSmallImages_data();
    void projectionOfSmallImages();
    void projectionNeedsImageAndPanel();
    void mouse_data();
    void mouse();
    void sliderWritesAngleAndField_data();
    void sliderWritesAngleAndField();
    void fieldMovesSlider_data();
    void fieldMovesSlider();
    void waveStartsOnceAndNoneStops();
};

// Each row gives the angles a, b, c and the expected 2-D images of the unit X, Y and Z axes; with
// all angles zero X maps to (1, 0), Z to (0, 1), and Y to the origin.
void TestProjection3D::axisImages_data()
{
    QTest::addColumn<float>("a");
    QTest::addColumn<float>("b");
    QTest::addColumn<float>("c");
    QTest::addColumn<QPointF>("x");
    QTest::addColumn<QPointF>("y");
    QTest::addColumn<QPointF>("z");
    QTest::newRow("flat: y collapses") << 0.f << 0.f << 0.f << QPointF(1, 0) << QPointF(0, 0) << QPointF(0, 1);
    QTest::newRow("a quarter turn") << kHalfPi << 0.f << 0.f << QPointF(0, 0) << QPointF(-1, 0) << QPointF(0, 1);
    QTest::newRow("b quarter turn") << 0.f << kHalfPi << 0.f << QPointF(1, 0) << QPointF(0, 1) << QPointF(0, 0);
    QTest::newRow("c quarter turn") << 0.f << 0.f << kHalfPi << QPointF(0, 1) << QPointF(0, 0) << QPointF(-1, 0);
}

void TestProjection3D::axisImages()
{
    QFETCH(float, a);
    QFETCH(float, b);
    QFETCH(float, c);
    QFETCH(QPointF, x);
    QFETCH(QPointF, y);
    QFETCH(QPointF, z);
    // Both coordinates must agree within 1e-6; on a failure the messages below print the
    // coordinates actually computed.
    const auto near = [](cv::Point2f p, QPointF q) { return std::abs(p.x - q.x()) < 1e-6 && std::abs(p.y - q.y()) < 1e-6; };
    const cv::Point2f X = _3DEngine_test::XAxisPos(a, b, c), Y = _3DEngine_test::YAxisPos(a, b, c),
                      Z = _3DEngine_test::ZAxisPos(a, b, c);
    QVERIFY2(near(X, x), qPrintable(QStringLiteral("X %1,%2").arg(X.x).arg(X.y)));
    QVERIFY2(near(Y, y), qPrintable(QStringLiteral("Y %1,%2").arg(Y.x).arg(Y.y)));
    QVERIFY2(near(Z, z), qPrintable(QStringLiteral("Z %1,%2").arg(Z.x).arg(Z.y)));
}

void TestProjection3D::pointTransform()
{
    // Seen with b a quarter turn, x and y pass straight through and z vanishes.
    const cv::Point2f p = _3DEngine_test::_3dTo2dTransform(2, 3, 4, 0, kHalfPi, 0, 10, 20);
    QCOMPARE(p.x, 12.0f);
    QVERIFY(std::abs(p.y - 23.0f) < 1e-5);
    // The model's start angles: the sum of the three axis images, weighted.
    const float a = -1.2f, b = -0.25f, c = 0.f;
    // Z is 0 in the point, so only the X and Y axis images matter: with zero offset, (5, 7, 0)
    // must map to 5·X + 7·Y.
    const cv::Point2f X = _3DEngine_test::XAxisPos(a, b, c), Y = _3DEngine_test::YAxisPos(a, b, c);
    const cv::Point2f q = _3DEngine_test::_3dTo2dTransform(5, 7, 0, a, b, c, 0, 0);
    QVERIFY(std::abs(q.x - (5 * X.x + 7 * Y.x)) < 1e-5 && std::abs(q.y - (5 * X.y + 7 * Y.y)) < 1e-5);
}

// Rows give the source image, angle b (a and c are always 0 in the project call below), the panel
// size and the expected image.
void TestProjection3D::projectionOfSmallImages_data()
{
    QTest::addColumn<QImage>("source");
    QTest::addColumn<float>("b");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QImage>("expected");

    // Flat angles: every row lands on the bottom row of a canvas one row taller
    // than the source; the last source row wins, the rest stays transparent.
    QImage flat(3, 3, QImage::Format_RGBA8888);
    flat.fill(Qt::transparent);
    for (int x = 0; x < 3; ++x)
        flat.setPixelColor(x, 2, sixColours().pixelColor(x, 1));
    QTest::newRow("flat 3x2") << sixColours() << 0.f << QSize(3, 3) << flat;

    // b a quarter turn shows the image as it is, flipped so that up is up.
    QImage flipped = sixColours().mirrored(false, true).convertToFormat(QImage::Format_RGBA8888);
    QTest::newRow("upright 3x2") << sixColours() << kHalfPi << QSize(3, 2) << flipped;

    QImage one(1, 1, QImage::Format_RGB32);
    one.setPixel(0, 0, qRgb(12, 34, 56));
    // A single source pixel must fill the whole 4×3 panel.
    QImage oneScaled(4, 3, QImage::Format_RGBA8888);
    oneScaled.fill(QColor(12, 34, 56));
    QTest::newRow("1x1 scaled to the panel") << one << 0.f << QSize(4, 3) << oneScaled;

    // A transparent pixel is painted with its colour, opaque.
    QImage clear(1, 1, QImage::Format_ARGB32);
    clear.setPixel(0, 0, qRgba(10, 20, 30, 0));
    QImage clearExpected(1, 1, QImage::Format_RGBA8888);
    clearExpected.fill(QColor(10, 20, 30));
    QTest::newRow("transparent painted opaque") << clear << 0.f << QSize(1, 1) << clearExpected;

    // A panel of zero width expects a null image, which the test checks before anything else.
    QTest::newRow("empty panel") << sixColours() << 0.f << QSize(0, 5) << QImage();
}

void TestProjection3D::projectionOfSmallImages()
{
    QFETCH(QImage, source);
    QFETCH(float, b);
    QFETCH(QSize, target);
    QFETCH(QImage, expected);
    const QImage result = _3dAnimationAlgorithms::project(source, 0.f, b, 0.f, target);
    // Nullity is compared first, so a null expectation ends the row before the size and pixel
    // checks.
    QCOMPARE(result.isNull(), expected.isNull());
    if (expected.isNull())
        return;
    QCOMPARE(result.size(), expected.size());
    // Each pixel is compared, and the first mismatch is reported with both colours as #AARRGGBB.
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            QVERIFY2(result.pixelColor(x, y) == expected.pixelColor(x, y),
                     qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                    .arg(x).arg(y).arg(result.pixelColor(x, y).name(QColor::HexArgb),
                                                       expected.pixelColor(x, y).name(QColor::HexArgb))));
}

// CreateVideoBase gives a null image until the core has both a patch image and a stage with a
// patch panel; the result takes the panel rect's size (30×20), not the image's 3×2.
void TestProjection3D::projectionNeedsImageAndPanel()
{
    PelkCore pelkcore;
    QVERIFY(_3dAnimationAlgorithms::CreateVideoBase(&pelkcore).isNull());
    {
        // The block ends the lock before publishStage and CreateVideoBase run, so the mutex is
        // free again by then.
        std::lock_guard<std::mutex> lock(pelkcore.patchImageMutex);
        pelkcore.currPatchImage = sixColours();
    }
    QVERIFY(_3dAnimationAlgorithms::CreateVideoBase(&pelkcore).isNull()); // no patch panel on the stage
    StageSnapshot stage;
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(40, 50, 30, 20);
    pelkcore.publishStage(stage);
    const QImage projected = _3dAnimationAlgorithms::CreateVideoBase(&pelkcore);
    QCOMPARE(projected.size(), QSize(30, 20));
}

// Scripts and their outcomes: a 16 px drag is one degree or 0.125 units, and each 120 of wheel
// delta moves depth by 0.0625.
void TestProjection3D::mouse_data()
{
    QTest::addColumn<MouseScript>("script");
    QTest::addColumn<float>("rotX"); // degrees
    QTest::addColumn<float>("rotY");
    QTest::addColumn<float>("panX"); // units
    QTest::addColumn<float>("panY");
    QTest::addColumn<float>("depth");
    const Qt::MouseButton L = Qt::LeftButton, M = Qt::MiddleButton;
    QTest::newRow("start") << MouseScript{} << 0.f << 0.f << 0.f << 0.f << -0.625f;
    // Left drag 16 px to the right turns rotY by −1; a drag down turns rotX by −1 (see the row
    // after a middle drag).
    QTest::newRow("left drag 16 right") << MouseScript{press(L, 10, 10), moveTo(26, 10)} << 0.f << -1.f << 0.f << 0.f
                                        << -0.625f;
    QTest::newRow("middle drag 16 down") << MouseScript{press(M, 10, 10), moveTo(10, 26)} << 0.f << 0.f << 0.f
                                         << -0.125f << -0.625f;
    // Moves count from the press point: y goes up 16 in two steps (rotX +1), then x goes left 16
    // (rotY +1).
    QTest::newRow("drag in steps adds up") << MouseScript{press(L, 0, 0), moveTo(0, -8), moveTo(0, -16), moveTo(-16, -16)}
                                           << 1.f << 1.f << 0.f << 0.f << -0.625f;
    QTest::newRow("after a middle drag the left rotates")
        << MouseScript{press(M, 0, 0), moveTo(16, 0), release(M, 16, 0), press(L, 100, 100), moveTo(100, 116)} << -1.f
        << 0.f << 0.125f << 0.f << -0.625f;
    // With both buttons down, the move pans only: right 16 gives panX 0.125, down 16 gives panY
    // −0.125.
    QTest::newRow("pan wins over rotation") << MouseScript{press(L, 0, 0), press(M, 0, 0), moveTo(16, 16)} << 0.f << 0.f
                                            << 0.125f << -0.125f << -0.625f;
    QTest::newRow("left release ends both") << MouseScript{press(M, 0, 0), press(L, 0, 0), release(L, 0, 0), moveTo(50, 50)}
                                            << 0.f << 0.f << 0.f << 0.f << -0.625f;
    QTest::newRow("move without a button") << MouseScript{moveTo(50, 50)} << 0.f << 0.f << 0.f << 0.f << -0.625f;
    QTest::newRow("right button does nothing") << MouseScript{press(Qt::RightButton, 0, 0), moveTo(30, 30)} << 0.f << 0.f
                                               << 0.f << 0.f << -0.625f;
    // Each delta is taken alone: 60 and 119 are each below 120, so neither zooms even though they
    // add up to more.
    QTest::newRow("fine wheel deltas do not zoom") << MouseScript{wheel(60), wheel(119), wheel(-119)} << 0.f << 0.f << 0.f
                                                   << 0.f << -0.625f;
    QTest::newRow("wheel -240 moves two sixteenths away") << MouseScript{wheel(-240)} << 0.f << 0.f << 0.f << 0.f << -0.75f;
    // 120 is one notch and 250 is two: −0.625 + 0.0625 + 0.125 = −0.4375.
    QTest::newRow("wheel notch toward") << MouseScript{wheel(120), wheel(250)} << 0.f << 0.f << 0.f << 0.f << -0.4375f;
}

void TestProjection3D::mouse()
{
    QFETCH(MouseScript, script);
    AxesNavigation nav;
    // Replays the script in order on a fresh navigation; each QTEST compares against the data
    // column of the same name.
    for (const MouseStep& s : script) {
        switch (s.kind) {
        case MouseStep::Press: nav.press(s.button, s.pos); break;
        case MouseStep::Release: nav.release(s.button, s.pos); break;
        case MouseStep::Move: nav.move(s.pos); break;
        case MouseStep::Wheel: nav.wheel(s.delta); break;
        }
    }
    QTEST(nav.rotationX(), "rotX");
    QTEST(nav.rotationY(), "rotY");
    QTEST(nav.translateX(), "panX");
    QTEST(nav.translateY(), "panY");
    QTEST(nav.translateZ(), "depth");
}

// The slider counts hundredths of a radian: −120 gives −1.2 rad, shown as "-68.755" degrees, and
// 1000 gives 10 rad.
void TestProjection3D::sliderWritesAngleAndField_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<float>("radians");
    QTest::addColumn<QString>("text");
    QTest::newRow("-120") << -120 << -1.2f << "-68.755";
    QTest::newRow("-25") << -25 << -0.25f << "-14.3239";
    QTest::newRow("1000") << 1000 << 10.f << "572.958";
    QTest::newRow("-119") << -119 << -1.19f << "-68.182";
    QTest::newRow("1") << 1 << 0.01f << "0.572958";
}

void TestProjection3D::sliderWritesAngleAndField()
{
    QFETCH(int, value);
    QFETCH(float, radians);
    QFETCH(QString, text);
    QCOMPARE(projectionangles::sliderToRadians(value), radians);
    QCOMPARE(projectionangles::degreesText(radians), text);

    PelkCore pelkcore;
    Window3DScreen window(&pelkcore);
    // Each slider writes its own angle and field only.
    for (const char* name : {"a", "b", "c"}) {
        QSlider* s = slider(window, qPrintable(QStringLiteral("sld_%1").arg(QLatin1String(name))));
        // QSlider signals only on a change, so setting 0 first makes setting value a change even
        // when the slider already holds it.
        s->setValue(0);
        s->setValue(value);
        QCOMPARE(field(window, qPrintable(QStringLiteral("txt_%1").arg(QLatin1String(name))))->text(), text);
    }
    // Every slider was moved to the same value, so all three core angles match.
    QCOMPARE(pelkcore.a.load(), radians);
    QCOMPARE(pelkcore.b.load(), radians);
    QCOMPARE(pelkcore.c.load(), radians);
}

// Typed degrees are turned to slider steps by truncation: −68.75° is about −119.99 hundredths and
// so gives −119; 90° gives 157; out-of-range values clamp to 1000; text that is not a number gives
// 0.
void TestProjection3D::fieldMovesSlider_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("slider");
    QTest::addColumn<float>("angle");
    QTest::addColumn<QString>("shown");
    QTest::newRow("truncated, not rounded") << "-68.75" << -119 << -1.19f << "-68.182";
    QTest::newRow("90") << "90" << 157 << 1.57f << "89.9544";
    QTest::newRow("clamped to the range") << "600" << 1000 << 10.f << "572.958";
    QTest::newRow("huge") << "1e30" << 1000 << 10.f << "572.958";
    QTest::newRow("not a number") << "abc" << 0 << 0.f << "0";
    // −68.8° truncates to −120, the slider's starting value (a = −1.2), so nothing changes and the
    // typed text stays.
    QTest::newRow("same value keeps the typed text") << "-68.8" << -120 << -1.2f << "-68.8";
}

void TestProjection3D::fieldMovesSlider()
{
    QFETCH(QString, typed);
    PelkCore pelkcore;
    Window3DScreen window(&pelkcore);
    QLineEdit* txt = field(window, "txt_a");
    // Clearing first makes the typed text replace the field's starting text; Return commits it.
    txt->clear();
    QTest::keyClicks(txt, typed);
    QTest::keyClick(txt, Qt::Key_Return);
    QTEST(slider(window, "sld_a")->value(), "slider");
    QTEST(pelkcore.a.load(), "angle");
    QTEST(txt->text(), "shown");
    // sld_b keeps its start of −25, matching b = −0.25 rad.
    QCOMPARE(slider(window, "sld_b")->value(), -25); // the others untouched
}

// The list has two rows and none selected; row 1 starts the wave worker and row 0 stops it, and
// closing the window stops it and selects row 0.
void TestProjection3D::waveStartsOnceAndNoneStops()
{
    PelkCore pelkcore;
    Window3DScreen window(&pelkcore);
    auto* list = window.findChild<QListWidget*>(QStringLiteral("list_3DAnimation"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentRow(), -1);
    WaveAnimationThread* worker = window.projectionWorker();
    // Counted on this thread: started is emitted on the worker's.
    int starts = 0;
    QObject counter;
    // The queued connection to an object on this thread delivers the count only while events are
    // processed, which QTRY_COMPARE and qWait do.
    connect(worker, &QThread::started, &counter, [&starts] { ++starts; }, Qt::QueuedConnection);
    QVERIFY(!worker->isRunning());

    list->setCurrentRow(1);
    QTRY_COMPARE(starts, 1);
    QVERIFY(worker->isRunning());
    // Calls the row-changed slot again for row 1 while the worker runs; the wait gives any queued
    // started signal time to arrive.
    QMetaObject::invokeMethod(&window, "on_list_3DAnimation_currentRowChanged", Q_ARG(int, 1));
    QTest::qWait(20);
    QCOMPARE(starts, 1); // already running: not started again

    list->setCurrentRow(0);
    // Checked at once, without waiting, so the stop must finish before setCurrentRow returns.
    QVERIFY(worker->isFinished());
    list->setCurrentRow(1);
    QTRY_COMPARE(starts, 2);

    // Closing the shown window must stop the worker and put the list back on row 0.
    window.show();
    window.close();
    QVERIFY(worker->isFinished());
    QCOMPARE(list->currentRow(), 0);
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestProjection3D)
#include "tst_projection3d.moc"
