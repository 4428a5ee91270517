// The screen-capture frame: hides instead of closing, keeps its place, hands the
// grabbed rectangle (device pixels) to the model, and never keeps the program
// running. The screen runs at a device-pixel ratio of 1.5.
#include "Animations/capturewindow.h"
#include "engine/model/pelkcore.h"
#include "eventloopcheck.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QtTest>


class TestCaptureWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void grabRegionScalesByThePixelRatio_data();
    void grabRegionScalesByThePixelRatio();
    void movingAndResizingPublishTheRegion();
    void closingOnlyHidesAndKeepsThePlace();
    void aShownFrameKeepsNoProgramRunning();
};

void TestCaptureWindow::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
}

void TestCaptureWindow::grabRegionScalesByThePixelRatio_data()
{
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("ratio 1") << QPoint(10, 20) << QSize(200, 200) << 1.0 << QRect(10, 20, 200, 200);
    QTest::newRow("ratio 1.5") << QPoint(100, 40) << QSize(400, 300) << 1.5 << QRect(150, 60, 600, 450);
    QTest::newRow("ratio 2, left screen") << QPoint(-300, 0) << QSize(50, 20) << 2.0 << QRect(-600, 0, 100, 40);
}

void TestCaptureWindow::grabRegionScalesByThePixelRatio()
{
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    QFETCH(QRect, expected);
    QCOMPARE(CaptureWindow::grabRegion(topLeft, size, ratio), expected);
}

void TestCaptureWindow::movingAndResizingPublishTheRegion()
{
    PelkCore pelkcore;
    CaptureWindow frame(nullptr, &pelkcore);
    frame.resize(200, 200);
    frame.move(100, 60);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QPoint client = frame.mapToGlobal(QPoint(0, 0));
    QCOMPARE(pelkcore.captureRegionCopy(), QRect(qRound(client.x() * 1.5), qRound(client.y() * 1.5), 300, 300));

    frame.resize(400, 300);
    QTRY_COMPARE(pelkcore.captureRegionCopy().size(), QSize(600, 450));

    frame.move(180, 90);
    QTRY_COMPARE(pelkcore.captureRegionCopy().topLeft(), frame.mapToGlobal(QPoint(0, 0)) * 1.5);
    QCOMPARE(pelkcore.captureRegionCopy(), frame.grabRegion());
}

void TestCaptureWindow::closingOnlyHidesAndKeepsThePlace()
{
    PelkCore pelkcore;
    CaptureWindow frame(nullptr, &pelkcore);
    frame.resize(240, 160);
    frame.move(70, 50);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QRect region = pelkcore.captureRegionCopy();
    const QRect geometry = frame.geometry();

    QVERIFY(!frame.close()); // refused: the frame is only hidden
    QVERIFY(frame.isHidden());
    // The capture goes on grabbing the same area while the frame is hidden.
    QCOMPARE(pelkcore.captureRegionCopy(), region);

    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.geometry(), geometry);
    QCOMPARE(pelkcore.captureRegionCopy(), region);
}

// The frame left shown when the program's one window closes: the program's event loop
// ends all the same.
void TestCaptureWindow::aShownFrameKeepsNoProgramRunning()
{
    QMainWindow window;
    window.show();
    CaptureWindow frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(eventloopcheck::endsAfter([&window] { window.close(); }));
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    TestCaptureWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_capturewindow.moc"
