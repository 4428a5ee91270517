// The axes view rendered with a real OpenGL context (Mesa's software renderer on
// a virtual X server the test starts when none is there): the red, green and blue
// axes where they must be at start, after a left drag and after a middle drag.
#include "3DAnimation/openglwidgetdisplay.h"
#include "virtualdisplay.h"

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtTest>

#include <memory>

#include <dlfcn.h>

namespace {

// True when a pixel within radius of (x, y) is exactly colour.
bool colourNear(const QImage& image, int x, int y, QRgb colour, int radius = 2)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (image.rect().contains(p) && (image.pixel(p) & 0xffffff) == (colour & 0xffffff))
                return true;
        }
    return false;
}

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kBlack = qRgb(0, 0, 0);

} // namespace

class TestAxesRender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void axesAtStart();
    void leftDragTurnsTheBlueAxisIntoView();
    void middleDragMovesTheAxesDown();

private:
    // A 200 x 200 view, shown and rendered once.
    std::unique_ptr<OpenGLWidgetDisplay> shownView();
};

void TestAxesRender::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("No virtual X server: the offscreen platform cannot show an OpenGL widget");
    QOpenGLContext context;
    context.setFormat(OpenGLWidgetDisplay::requiredFormat());
    if (!context.create())
        QSKIP("No OpenGL context can be made on the virtual X server");
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    QVERIFY(context.makeCurrent(&surface));
    qInfo() << "OpenGL renderer:" << reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
}

std::unique_ptr<OpenGLWidgetDisplay> TestAxesRender::shownView()
{
    auto view = std::make_unique<OpenGLWidgetDisplay>();
    view->resize(200, 200);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    view->grabFramebuffer(); // initialises the context
    return view;
}

void TestAxesRender::axesAtStart()
{
    auto view = shownView();
    QVERIFY(view);
    QVERIFY(view->hasFixedFunctions());
    const QImage image = view->grabFramebuffer();
    QCOMPARE(image.size(), QSize(200, 200));
    // X across the whole width, Y the whole height, crossing at the centre.
    for (int x : {3, 50, 150, 196})
        QVERIFY2(colourNear(image, x, 100, kRed), qPrintable(QString::number(x)));
    for (int y : {3, 50, 150, 196})
        QVERIFY2(colourNear(image, 100, y, kGreen), qPrintable(QString::number(y)));
    QCOMPARE(image.pixel(40, 40) & 0xffffff, kBlack & 0xffffff);
    // Z runs along the line of sight: no blue line anywhere off the centre.
    for (int y : {60, 140})
        QVERIFY(!colourNear(image, 100, y, kBlue));
}

void TestAxesRender::leftDragTurnsTheBlueAxisIntoView()
{
    auto view = shownView();
    QVERIFY(view);
    // 720 pixels upwards: 45 degrees about X. Y tilts away (up, shorter), Z comes down.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(100, 150));
    QTest::mouseMove(view.get(), QPoint(100, 150 - 720));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(100, 150 - 720));
    QCOMPARE(view->navigation().rotationX(), 45.f);
    const QImage image = view->grabFramebuffer();
    QVERIFY(colourNear(image, 150, 100, kRed));
    QVERIFY(colourNear(image, 100, 60, kGreen));
    QVERIFY(colourNear(image, 100, 140, kBlue));
    // Both now end about 71 pixels from the centre.
    QVERIFY(!colourNear(image, 100, 10, kGreen));
    QVERIFY(!colourNear(image, 100, 190, kBlue));
}

void TestAxesRender::middleDragMovesTheAxesDown()
{
    auto view = shownView();
    QVERIFY(view);
    // 16 pixels of middle drag: 0.125 units, 12.5 pixels in a 200-pixel view.
    QTest::mousePress(view.get(), Qt::MiddleButton, {}, QPoint(50, 50));
    QTest::mouseMove(view.get(), QPoint(50, 66));
    QTest::mouseRelease(view.get(), Qt::MiddleButton, {}, QPoint(50, 66));
    QTest::qWait(1);
    const QImage image = view->grabFramebuffer();
    QVERIFY(colourNear(image, 150, 112, kRed, 1));
    QVERIFY(!colourNear(image, 150, 100, kRed, 1));
}

int main(int argc, char** argv)
{
    // The offscreen platform cannot host an OpenGL widget: the view is shown on a
    // virtual X server of the test's own, where Mesa renders in software.
    VirtualDisplay display;
    // Kept loaded to the end, so that the leak checker can name the driver's frames.
    dlopen("swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    if (display.start())
        qputenv("QT_QPA_PLATFORM", "xcb");
    else
        qWarning("Xvfb could not be started");
    QApplication app(argc, argv);
    TestAxesRender test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_axesrender.moc"
