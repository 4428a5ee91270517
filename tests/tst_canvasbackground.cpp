// Background pictures on the patch canvas: adding pictures of any format,
// locking them into the background layer with their true colours, unlocking
// without damage to the others, brightness, deletion from the panel's own menu,
// the panel gestures with real mouse events, panels that stay where they were
// dragged or unlocked when the view is zoomed or fitted, and locks at the layers'
// growth ceiling.
#include "engine/files/backgroundpictures.h"
#include "Patch/graphviewpatch.h"
#include "canvasfixture.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <functional>
#include <memory>

// A hover without a button lets a panel pick its grip.
using mousetest::hover;

namespace {

using Rgb = cv::Vec3b; // layer order: c0 red, c1 green, c2 blue

cv::Vec3b bg(const LabelPatchDisplay_optimized& canvas, int x, int y)
{
    return canvas.img_BgImages.at<cv::Vec3b>(y, x);
}

// What the widget shows at view pixel (x, y).
QRgb shown(const LabelPatchDisplay_optimized& canvas, int x, int y)
{
    return canvas.pixmap().toImage().pixel(x, y);
}

int nonBlackPixels(const cv::Mat& layer)
{
    cv::Mat grey;
    cv::cvtColor(layer, grey, cv::COLOR_BGR2GRAY);
    return cv::countNonZero(grey);
}

// A picture of width x height whose left half is `left` and right half `right`.
QImage halves(int width, int height, QColor left, QColor right, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, x < width / 2 ? left : right);
    return image.convertToFormat(format);
}

QImage filled(int width, int height, QColor colour)
{
    return halves(width, height, colour, colour);
}

// A zoom or fit of the view.
using Reframe = std::function<void(LabelPatchDisplay_optimized&)>;

// A 24-bit BMP stating width x height (a negative height is a top-down picture);
// pixel rows follow only when `rows` gives them, each row one colour.
QByteArray bmpFile(int width, int height, const QVector<QColor>& rows = {})
{
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray bmp(54, '\0');
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xff);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(54 + stride * rows.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    bmp[26] = 1;
    bmp[28] = 24;
    for (const QColor& c : rows) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            row[3 * x] = char(c.blue());
            row[3 * x + 1] = char(c.green());
            row[3 * x + 2] = char(c.red());
        }
        bmp += row;
    }
    return bmp;
}

} // namespace

Q_DECLARE_METATYPE(Rgb)
Q_DECLARE_METATYPE(Reframe)

class TestCanvasBackground : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addedPictureGetsNumberedPanel();
    void picturesBeyondTheSizeLimitAreRefused();
    void headerSizeIsCheckedBeforeDecoding_data();
    void headerSizeIsCheckedBeforeDecoding();
    void panelImageStaysWithinItsBudget_data();
    void panelImageStaysWithinItsBudget();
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
    void pressSelectsPicture_data();
    void pressSelectsPicture();
    void dragMovesRecordedPosition();
    void draggedPanelStaysAfterZoom_data();
    void draggedPanelStaysAfterZoom();
    void unlockedPanelStaysAfterZoom();
    void gripResizeKeepsBrightnessAndZoomRestoresSize();
    void deleteFromOwnMenu();
    void deleteShiftsSelection_data();
    void deleteShiftsSelection();
    void deleteLeavesNothingSelected_data();
    void deleteLeavesNothingSelected();
    void channelMatching_data();
    void channelMatching();

private:
    LabelPatchDisplay_optimized* makeCanvas(QSize size = QSize(300, 200));
    QPoint dragPanelInSteps(int step);
    QImage deleteOneOfThree(int selected, int deleted);
    void checkTwoLeft(int deleted);
    GraphViewPatch* panel(int i) const { return m_canvas->images.at(i).img_Label; }

    std::unique_ptr<PelkCore> m_pelkcore;
    std::unique_ptr<LabelPatchDisplay_optimized> m_canvas;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestCanvasBackground::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_pelkcore = std::make_unique<PelkCore>();
}

void TestCanvasBackground::cleanup()
{
    m_canvas.reset();
    m_pelkcore.reset();
    m_prompter.reset();
}

LabelPatchDisplay_optimized* TestCanvasBackground::makeCanvas(QSize size)
{
    m_canvas = std::make_unique<LabelPatchDisplay_optimized>(m_pelkcore.get(), size);
    m_canvas->show();
    if (!QTest::qWaitForWindowExposed(m_canvas.get()))
        return nullptr;
    return m_canvas.get();
}

void TestCanvasBackground::picturesBeyondTheSizeLimitAreRefused()
{
    // A 55-byte BMP whose header claims 16 x 524300 pixels: refused from the header.
    QByteArray bmp(55, '\0');
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xff);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 55);
    put32(10, 54);      // pixel data offset
    put32(14, 40);      // info header size
    put32(18, 16);      // width
    put32(22, 524300);  // height
    bmp[26] = 1;        // planes
    bmp[28] = 24;       // bits per pixel
    QString error;
    QVERIFY(bgpictures::pictureFromData(bmp, &error).isNull());
    QCOMPARE(error, bgpictures::tooLargeMessage());

    QTemporaryDir dir;
    const QString fifo = testenv::makeFifo(dir, "pipe.png");
    QVERIFY(!fifo.isEmpty());
    QVERIFY(bgpictures::readPicture(fifo, &error).isNull());

    // A decoded picture beyond the limit is refused with the message and gets no panel.
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    QImage wide(bgpictures::MaxPictureSide + 1, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    canvas->addBackGroundImageOnTable(wide);
    QVERIFY(canvas->images.isEmpty());
    QCOMPARE(m_prompter->messages, QStringList{bgpictures::tooLargeMessage()});
}

void TestCanvasBackground::headerSizeIsCheckedBeforeDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("stated");
    QTest::addColumn<bool>("accepted");
    QFile sample(QFINDTESTDATA("data/media/picturebutton-timeout-bmp-topdown.bmp"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    // 63 bytes stating 2 x 50331656, top-down: refused before its rows are allocated.
    QTest::newRow("top-down 2 x 50331656 (63 bytes)") << sample.readAll() << QSize(2, 50331656) << false;
    QTest::newRow("bottom-up 2 x 50331656") << bmpFile(2, 50331656) << QSize(2, 50331656) << false;
    QTest::newRow("top-down 3 x 8193") << bmpFile(3, -8193) << QSize(3, 8193) << false;
    QTest::newRow("top-down 3 x 2") << bmpFile(3, -2, {QColor(200, 10, 20), QColor(5, 150, 250)}) << QSize(3, 2)
                                    << true;
}

void TestCanvasBackground::headerSizeIsCheckedBeforeDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, stated);
    QFETCH(bool, accepted);
    QCOMPARE(bgpictures::statedSize(bytes), stated);
    QTemporaryDir dir;
    const QString path = testenv::writeFile(dir, QStringLiteral("picture.bmp"), bytes);
    QString error;
    const QImage picture = bgpictures::readPicture(path, &error);
    if (!accepted) {
        QVERIFY(picture.isNull());
        QCOMPARE(error, bgpictures::tooLargeMessage());
        return;
    }
    QCOMPARE(picture.size(), stated);
    // The first row stated is the top one.
    QCOMPARE(picture.pixelColor(2, 0), QColor(200, 10, 20));
    QCOMPARE(picture.pixelColor(0, 1), QColor(5, 150, 250));
}

void TestCanvasBackground::panelImageStaysWithinItsBudget_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("zoom");
    QTest::newRow("1000 x 1000 at zoom 60") << QSize(1000, 1000) << 60.0;
    QTest::newRow("16 x 8000 at zoom 7.3") << QSize(16, 8000) << 7.3;
}

void TestCanvasBackground::panelImageStaysWithinItsBudget()
{
    QFETCH(QSize, picture);
    QFETCH(double, zoom);
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    canvas->scale = zoom;
    QImage image = filled(picture.width(), picture.height(), QColor(90, 90, 90));
    canvas->addBackGroundImageOnTable(image);
    QCOMPARE(canvas->images.size(), 1);
    GraphViewPatch* p = panel(0);
    // The panel covers the zoomed picture; its image is a coarser copy stretched over it.
    QCOMPARE(p->size(), QSize(int(picture.width() * zoom), int(picture.height() * zoom)));
    auto within = [](const QImage& shown) {
        return !shown.isNull() && qint64(shown.width()) * shown.height() <= bgpictures::PanelPixelBudget;
    };
    QVERIFY(within(p->image()));
    canvas->selectedBgIndex = 0;
    QVERIFY(canvas->setSelectedBgImageBrightness(40));
    QVERIFY(within(p->image()));
}

void TestCanvasBackground::addedPictureGetsNumberedPanel()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    canvas->scale = 2.0;
    QImage first = filled(30, 20, QColor(10, 20, 30)).convertToFormat(QImage::Format_Indexed8);
    QImage second = filled(8, 4, QColor(200, 0, 0));
    canvas->addBackGroundImageOnTable(first);
    canvas->addBackGroundImageOnTable(second);

    QCOMPARE(canvas->images.size(), 2);
    const Background_Image& record = canvas->images.at(0);
    QCOMPARE(record.posInTableX, 0);
    QCOMPARE(record.posInTableY, 0);
    QCOMPARE(record.defWidth, 30);
    QCOMPARE(record.defHeight, 20);
    QCOMPARE(record.brightness, 0);
    QCOMPARE(record.embeddedRoi, cv::Rect());
    // Kept in a format whose pixels can be written and baked.
    QCOMPARE(record.qimage.format(), QImage::Format_RGB32);

    for (int i = 0; i < 2; ++i) {
        GraphViewPatch* p = panel(i);
        QCOMPARE(p->parentWidget(), static_cast<QWidget*>(canvas));
        QCOMPARE(p->objectName(), QStringLiteral("lblBack_%1").arg(i));
        QVERIFY(p->btn);
        QCOMPARE(p->btn->objectName(), QStringLiteral("btnBack_%1").arg(i));
        QVERIFY(p->btn->isHidden());
        QVERIFY(p->lbl_ObjName);
        QCOMPARE(p->lbl_ObjName->text(), QStringLiteral("Bg %1").arg(i + 1));
        QVERIFY(p->isVisible());
        QVERIFY(p->mSceneUpdated);
    }
    // At the view's corner, at the current zoom; the panel shows the picture at its size.
    QCOMPARE(panel(0)->geometry(), QRect(0, 0, 60, 40));
    QCOMPARE(panel(1)->geometry(), QRect(0, 0, 16, 8));
    QCOMPARE(panel(0)->image().size(), QSize(60, 40));
    QCOMPARE(panel(0)->image().pixelColor(59, 39), QColor(10, 20, 30));
    QVERIFY(!panel(0)->pixmap.isNull());

    // A picture that failed to load adds nothing.
    QImage none;
    canvas->addBackGroundImageOnTable(none);
    QCOMPARE(canvas->images.size(), 2);
}

void TestCanvasBackground::lockBakesTrueColours_data()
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
    QTest::newRow("Mono") << halves(20, 10, Qt::black, Qt::white).convertToFormat(QImage::Format_Mono)
                          << Rgb(1, 1, 1) << Rgb(255, 255, 255);
    QTest::newRow("ARGB32, translucent")
        << halves(20, 10, QColor(12, 34, 56), QColor(100, 150, 200, 128), QImage::Format_ARGB32) << Rgb(12, 34, 56)
        << Rgb(100, 150, 200);
    QTest::newRow("RGB16") << halves(20, 10, QColor(255, 0, 0), QColor(0, 255, 0), QImage::Format_RGB16)
                           << Rgb(255, 1, 1) << Rgb(1, 255, 1);
}

void TestCanvasBackground::lockBakesTrueColours()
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
    for (int y = 20; y < 30; ++y) {
        QCOMPARE(bg(*canvas, 30, y), left);
        QCOMPARE(bg(*canvas, 39, y), left);
        QCOMPARE(bg(*canvas, 40, y), right);
        QCOMPARE(bg(*canvas, 49, y), right);
    }
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 200);
    // Every baked channel is at least 1: black means "no background".
    // The view shows the layer's first channel as red: true colours on screen.
    QCOMPARE(shown(*canvas, 35, 25), qRgb(left[0], left[1], left[2]));
    QCOMPARE(shown(*canvas, 45, 25), qRgb(right[0], right[1], right[2]));
}

void TestCanvasBackground::lockRefusedOutsideThePatch_data()
{
    QTest::addColumn<QPoint>("panelPos");
    QTest::addColumn<QPoint>("tablePos");
    QTest::newRow("left of the grid") << QPoint(-5, 10) << QPoint(0, 0);
    QTest::newRow("above the grid") << QPoint(10, -1) << QPoint(0, 0);
    QTest::newRow("panned, corner left of the grid") << QPoint(20, 0) << QPoint(-50, 0);
}

void TestCanvasBackground::lockRefusedOutsideThePatch()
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
    QCOMPARE(m_prompter->messages, QStringList{QStringLiteral("Plase stay in patch area!")});
    QVERIFY(panel(0)->isVisible());
    QCOMPARE(panel(0)->pos(), panelPos);
    QCOMPARE(canvas->images.at(0).embeddedRoi, cv::Rect());
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 0);
    QCOMPARE(canvas->img_Base.size(), before);
}

void TestCanvasBackground::lockGrowsTheGrid()
{
    auto* canvas = makeCanvas(QSize(200, 100));
    QVERIFY(canvas);
    QImage picture = filled(40, 20, QColor(0, 128, 255));
    canvas->addBackGroundImageOnTable(picture);
    panel(0)->move(190, 5);
    panel(0)->embedLabelAction->trigger();

    // 190 + 40 + 1 + 2 * 10 / 1
    QCOMPARE(canvas->img_Base.cols, 251);
    QCOMPARE(canvas->img_Base.rows, 100);
    QCOMPARE(canvas->img_BgImages.size(), canvas->img_Base.size());
    QCOMPARE(canvas->img_Line.size(), canvas->img_Base.size());
    QCOMPARE(canvas->img_Selection.size(), canvas->img_Base.size());
    QCOMPARE(canvas->img_Number.size(), cv::Size(5 * 251, 5 * 100));
    QCOMPARE(canvas->images.at(0).embeddedRoi, cv::Rect(190, 5, 40, 20));
    QCOMPARE(bg(*canvas, 229, 24), Rgb(1, 128, 255)); // no baked channel is 0
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 800);

    // Zoomed in, the picture covers panel size / scale base pixels.
    QImage second = filled(40, 40, QColor(5, 6, 7));
    canvas->scale = 2.0;
    canvas->addBackGroundImageOnTable(second);
    QCOMPARE(panel(1)->size(), QSize(80, 80));
    panel(1)->move(20, 100); // base (10, 50)
    panel(1)->embedLabelAction->trigger();
    QCOMPARE(canvas->images.at(1).embeddedRoi, cv::Rect(10, 50, 40, 40));
    QCOMPARE(canvas->img_Base.rows, 100); // 50 + 80 / 2 = 90 fits
    QCOMPARE(bg(*canvas, 49, 89), Rgb(5, 6, 7));
}

void TestCanvasBackground::lockAtTheCeiling_data()
{
    QTest::addColumn<int>("panelX");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("width");
    // The picture covers 640 base pixels from 32 * panelX.
    QTest::newRow("ends before the ceiling, margin cut") << 100 << true << 4000;
    QTest::newRow("ends exactly at the ceiling") << 105 << true << 4000;
    QTest::newRow("reaches past the ceiling") << 106 << false << 200;
}

// The layers grow up to 4000 base pixels for a locked picture, and no further.
void TestCanvasBackground::lockAtTheCeiling()
{
    QFETCH(int, panelX);
    QFETCH(bool, locked);
    QFETCH(int, width);

    canvasedit::makePatch(*m_pelkcore, pelk::ArtNet);
    auto* canvas = makeCanvas(QSize(200, 100));
    QVERIFY(canvas);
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
    QCOMPARE(cv::countNonZero(canvas->img_BgImages.reshape(1)) > 0, locked);
}

void TestCanvasBackground::unlockKeepsOverlappingPictures_data()
{
    QTest::addColumn<int>("unlocked");
    QTest::newRow("the earlier picture") << 0;
    QTest::newRow("the later picture") << 1;
}

void TestCanvasBackground::unlockKeepsOverlappingPictures()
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

void TestCanvasBackground::unlockDoesNotBakeFloatingPictures()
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
    canvas->raiseBgImageAction->trigger(); // floating again, still remembering where it was
    panel(1)->move(30, 30);
    panel(1)->embedLabelAction->trigger();

    canvas->selectedImage = &canvas->images[1];
    canvas->raiseBgImageAction->trigger();
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 0);

    // Without a chosen picture "Unlock Image" does nothing.
    panel(1)->move(30, 30);
    panel(1)->embedLabelAction->trigger();
    canvas->selectedImage = nullptr;
    canvas->raiseBgImageAction->trigger();
    QCOMPARE(nonBlackPixels(canvas->img_BgImages), 1600);
}

void TestCanvasBackground::brightnessOnPanelAndWhenLocked()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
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
    QCOMPARE(bg(*canvas, 27, 12), Rgb(1, 1, 1)); // baked black stays visible as background

    // -255 darkens the panel to black; 0 gives the picture back.
    canvas->selectedImage = &canvas->images[0];
    canvas->raiseBgImageAction->trigger();
    QVERIFY(canvas->setSelectedBgImageBrightness(-255));
    QCOMPARE(panel(0)->image().pixelColor(2, 2), QColor(0, 0, 0));
    QVERIFY(canvas->setSelectedBgImageBrightness(0));
    QCOMPARE(panel(0)->image().pixelColor(2, 2), QColor(100, 50, 255));
}

void TestCanvasBackground::brightnessNeedsASelectedPicture()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    QImage picture = filled(20, 20, QColor(100, 100, 100));
    canvas->addBackGroundImageOnTable(picture);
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

void TestCanvasBackground::pressSelectsPicture_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestCanvasBackground::pressSelectsPicture()
{
    QFETCH(int, button);
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    QImage a = filled(60, 60, QColor(1, 2, 3));
    QImage b = filled(60, 60, QColor(4, 5, 6));
    canvas->addBackGroundImageOnTable(a);
    canvas->addBackGroundImageOnTable(b);
    panel(1)->move(100, 50);
    QSignalSpy selected(canvas, &LabelPatchDisplay_optimized::BgImageSelected);

    QWidget* vp = panel(1)->viewport();
    hover(*vp, QPoint(30, 30));
    QTest::mousePress(vp, Qt::MouseButton(button), {}, QPoint(30, 30));
    QTest::mouseRelease(vp, Qt::MouseButton(button), {}, QPoint(30, 30));
    QCOMPARE(canvas->selectedBgIndex, 1);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 1);
}

void TestCanvasBackground::dragMovesRecordedPosition()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    canvas->scale = 2.0;
    QImage picture = filled(40, 30, QColor(9, 9, 9));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* p = panel(0);
    QCOMPARE(p->size(), QSize(80, 60));

    QWidget* vp = p->viewport();
    hover(*vp, QPoint(40, 30));
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(40, 30));
    QTest::mouseMove(vp, QPoint(40 + 21, 30 + 10)); // the panel moves by (21, 10) view pixels
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(40, 30));
    QCOMPARE(p->pos(), QPoint(21, 10));
    // trunc(21 / 2), trunc(10 / 2)
    QCOMPARE(canvas->images.at(0).posInTableX, 10);
    QCOMPARE(canvas->images.at(0).posInTableY, 5);

    // A zoom places the panel from its recorded position and the picture's own size.
    canvas->ZoomPatch(-1);
    QCOMPARE(canvas->tablePos, QPoint(0, 0));
    const double s = canvas->scale;
    QCOMPARE(p->geometry(), QRect(int(10 * s), int(5 * s), int(40 * s), int(30 * s)));

    // Locked where the panel is, in base pixels.
    p->move(20, 40);
    p->embedLabelAction->trigger();
    QCOMPARE(canvas->images.at(0).embeddedRoi,
             cv::Rect(int(20 / s), int(40 / s), int(p->width() / s), int(p->height() / s)));
}

// A picture of 40 x 30 at zoom 2, its panel dragged by real mouse moves: one long
// step first, to have room on the left, then 21 steps of `step` view pixels.
// Gives where the panel was dropped.
QPoint TestCanvasBackground::dragPanelInSteps(int step)
{
    canvasedit::makePatch(*m_pelkcore, pelk::ArtNet);
    auto* canvas = makeCanvas(QSize(300, 200));
    if (!canvas)
        return QPoint(-1, -1);
    canvas->scale = 2.0;
    QImage picture = filled(40, 30, QColor(9, 9, 9));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* p = panel(0);
    [&] { QCOMPARE(p->geometry(), QRect(0, 0, 80, 60)); }();

    QWidget* vp = p->viewport();
    const QPoint grab(40, 30);
    hover(*vp, grab);
    QTest::mousePress(vp, Qt::LeftButton, {}, grab);
    mousetest::moveHolding(*vp, grab + QPoint(40, 10), Qt::LeftButton);
    for (int i = 0; i < 21; ++i)
        mousetest::moveHolding(*vp, grab + QPoint(step, 0), Qt::LeftButton);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, grab);
    return p->pos();
}

void TestCanvasBackground::draggedPanelStaysAfterZoom_data()
{
    QTest::addColumn<int>("step"); // view pixels per mouse move
    QTest::addColumn<Reframe>("reframe");
    const Reframe zoom = [](LabelPatchDisplay_optimized& canvas) { canvas.ZoomPatch(1); };
    const Reframe fit = [](LabelPatchDisplay_optimized& canvas) { canvas.FitToWindow(); };
    QTest::newRow("rightward, zoom") << 1 << zoom;
    QTest::newRow("leftward, zoom") << -1 << zoom;
    QTest::newRow("rightward, fit") << 1 << fit;
    QTest::newRow("leftward, fit") << -1 << fit;
}

void TestCanvasBackground::draggedPanelStaysAfterZoom()
{
    QFETCH(int, step);
    QFETCH(Reframe, reframe);
    const QPoint dragged = dragPanelInSteps(step);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(dragged, QPoint(40 + 21 * step, 10));
    // The base pixel under the panel's corner.
    QCOMPARE(m_canvas->images.at(0).posInTableX, dragged.x() / 2);
    QCOMPARE(m_canvas->images.at(0).posInTableY, 5);

    reframe(*m_canvas);
    const double s = m_canvas->scale;
    QVERIFY(s != 2.0);
    // Within one base pixel of where it was dragged, at the new zoom.
    const double wantX = dragged.x() / 2.0 * s - m_canvas->tablePos.x();
    const double wantY = dragged.y() / 2.0 * s - m_canvas->tablePos.y();
    QVERIFY2(std::abs(panel(0)->x() - wantX) <= s + 1 && std::abs(panel(0)->y() - wantY) <= s + 1,
             qPrintable(QStringLiteral("panel at (%1, %2), dragged to (%3, %4)")
                            .arg(panel(0)->x()).arg(panel(0)->y()).arg(wantX).arg(wantY)));
}

void TestCanvasBackground::unlockedPanelStaysAfterZoom()
{
    canvasedit::makePatch(*m_pelkcore, pelk::ArtNet);
    auto* canvas = makeCanvas(QSize(300, 200));
    QVERIFY(canvas);
    canvas->scale = 2.0;
    QImage picture = filled(40, 30, QColor(90, 60, 30));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* p = panel(0);
    p->embedLabelAction->trigger();
    QVERIFY(p->isHidden());

    canvas->selectedImage = canvas->images.data();
    canvas->currCursorPoint = QPoint(61, 41);
    canvas->PerformRaiseBgImage(false);
    QVERIFY(!p->isHidden());
    QCOMPARE(p->pos(), QPoint(61, 41));
    QCOMPARE(canvas->images.at(0).posInTableX, 30);
    QCOMPARE(canvas->images.at(0).posInTableY, 20);

    canvas->FitToWindow();
    const double s = canvas->scale;
    QCOMPARE(p->pos(), QPoint(int(30 * s - canvas->tablePos.x()), int(20 * s - canvas->tablePos.y())));
}

void TestCanvasBackground::gripResizeKeepsBrightnessAndZoomRestoresSize()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    QImage picture = filled(100, 60, QColor(60, 30, 10));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* p = panel(0);
    p->move(20, 20);
    canvas->selectedBgIndex = 0;
    QVERIFY(canvas->setSelectedBgImageBrightness(255));

    // Grab the left edge (panel x 5; the viewport sits inside the 1-pixel frame) and pull it left.
    QWidget* vp = p->viewport();
    const QPoint grab = vp->mapFrom(p, QPoint(5, 30));
    hover(*vp, grab);
    QCOMPARE(p->resizeDir, GraphViewPatch::Left);
    QTest::mousePress(vp, Qt::LeftButton, {}, grab);
    QTest::mouseMove(vp, grab + QPoint(-10, 0));
    QCOMPARE(p->geometry(), QRect(10, 20, 110, 60));
    QVERIFY(p->pressed); // still held, after the canvas showed the new picture
    QTest::mouseRelease(vp, Qt::LeftButton, {}, grab + QPoint(-10, 0));

    // The recorded position is where the panel now stands (view x 10 is base x 10 at
    // scale 1); the picture shows at the new size, brightened.
    QCOMPARE(canvas->images.at(0).posInTableX, 10);
    QCOMPARE(p->image().size(), QSize(110, 60));
    QCOMPARE(p->image().pixelColor(100, 50), QColor(120, 60, 20));
    QCOMPARE(canvas->images.at(0).defWidth, 100);

    canvas->ZoomPatch(1);
    QCOMPARE(p->size(), QSize(int(1.1 * 100), int(1.1 * 60)));
}

void TestCanvasBackground::deleteFromOwnMenu()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    for (int i = 0; i < 3; ++i) {
        QImage picture = filled(60, 60, QColor(10 * (i + 1), 0, 0));
        canvas->addBackGroundImageOnTable(picture);
        panel(i)->move(70 * i, 0);
    }
    QPointer<GraphViewPatch> doomed(panel(1));
    GraphViewPatch* third = panel(2);

    // The real menu, run modally inside the right press on the panel.
    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            entries << action->text();
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mousePress(doomed->viewport(), Qt::RightButton, {}, QPoint(30, 30));
    QCOMPARE(entries, (QStringList{"Lock Image", "Delete Image"}));

    QCOMPARE(canvas->images.size(), 2);
    QVERIFY(doomed); // still there until control is back in the event loop
    QVERIFY(doomed->isHidden());
    QTRY_VERIFY(doomed.isNull());
    // The press selected the deleted picture: the slider must not address anything now.
    QCOMPARE(canvas->selectedBgIndex, -1);
    QVERIFY(!canvas->setSelectedBgImageBrightness(10));

    // The later picture takes the freed place and caption; its panel and button keep their names.
    QCOMPARE(panel(1), third);
    QCOMPARE(third->objectName(), QStringLiteral("lblBack_2"));
    QCOMPARE(third->btn->objectName(), QStringLiteral("btnBack_2"));
    QCOMPARE(third->lbl_ObjName->text(), QStringLiteral("Bg 2"));
    QCOMPARE(panel(0)->objectName(), QStringLiteral("lblBack_0"));

    // Its signals now address the new index.
    QSignalSpy selected(canvas, &LabelPatchDisplay_optimized::BgImageSelected);
    hover(*third->viewport(), QPoint(30, 30));
    QTest::mousePress(third->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(third->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 1);
    third->embedLabelAction->trigger();
    QCOMPARE(canvas->images.at(1).embeddedRoi, cv::Rect(140, 0, 60, 60));
    QCOMPARE(bg(*canvas, 150, 10), Rgb(30, 1, 1));
    QCOMPARE(canvas->images.at(0).embeddedRoi, cv::Rect());

    // A name that matches nothing is ignored.
    canvas->onDeleteBgImage(QStringLiteral("lblBack_7"));
    canvas->onDeleteBgImage(QString());
    QCOMPARE(canvas->images.size(), 2);
}

// Three pictures, one of them selected (-1: none) and the panel's own selection
// set, then one deleted from its panel's menu. Gives the selected picture.
QImage TestCanvasBackground::deleteOneOfThree(int selected, int deleted)
{
    auto* canvas = makeCanvas();
    if (!canvas)
        return QImage();
    for (int i = 0; i < 3; ++i) {
        QImage picture = filled(20, 20, QColor(40 * (i + 1), 0, 0));
        canvas->addBackGroundImageOnTable(picture);
    }
    canvas->selectedBgIndex = selected;
    const QImage selectedPicture = selected >= 0 ? canvas->images.at(selected).qimage : QImage();
    canvas->selectedImage = &canvas->images[0];
    canvas->onDeleteBgImage(QStringLiteral("lblBack_%1").arg(deleted));
    return selectedPicture;
}

// Two panels are left, each keeping the name it was made with, and none is the
// panel's selection.
void TestCanvasBackground::checkTwoLeft(int deleted)
{
    QCOMPARE(m_canvas->images.size(), 2);
    QVERIFY(!m_canvas->selectedImage);
    for (int i = 0; i < 2; ++i) {
        const int made = i < deleted ? i : i + 1;
        QCOMPARE(panel(i)->objectName(), bgpictures::panelName(made));
    }
}

void TestCanvasBackground::deleteShiftsSelection_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("after");
    QTest::newRow("an earlier picture") << 2 << 0 << 1;
    QTest::newRow("a later picture") << 0 << 2 << 0;
}

void TestCanvasBackground::deleteShiftsSelection()
{
    QFETCH(int, selected);
    QFETCH(int, deleted);
    QFETCH(int, after);
    const QImage selectedPicture = deleteOneOfThree(selected, deleted);
    QVERIFY(m_canvas);

    checkTwoLeft(deleted);
    QCOMPARE(m_canvas->selectedBgIndex, after);
    // Still the same picture.
    QCOMPARE(m_canvas->images.at(after).qimage, selectedPicture);
    QVERIFY(m_canvas->setSelectedBgImageBrightness(100));
    QCOMPARE(m_canvas->images.at(after).brightness, 100);
}

void TestCanvasBackground::deleteLeavesNothingSelected_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("deleted");
    QTest::newRow("the selected picture") << 1 << 1;
    QTest::newRow("nothing selected") << -1 << 0;
}

void TestCanvasBackground::deleteLeavesNothingSelected()
{
    QFETCH(int, selected);
    QFETCH(int, deleted);
    deleteOneOfThree(selected, deleted);
    QVERIFY(m_canvas);

    checkTwoLeft(deleted);
    QCOMPARE(m_canvas->selectedBgIndex, -1);
}

void TestCanvasBackground::channelMatching_data()
{
    QTest::addColumn<int>("baseType");
    QTest::addColumn<int>("overlayType");
    QTest::addColumn<int>("resultType");
    QTest::addColumn<QList<int>>("pixel"); // the first pixel's channels afterwards
    // From (10, 20, 30, 255); between three and four channels the first and third
    // change places; one channel is the grey of the first three read as blue, green, red.
    QTest::newRow("4 into 3") << CV_8UC3 << CV_8UC4 << CV_8UC3 << QList<int>{30, 20, 10};
    QTest::newRow("1 into 3") << CV_8UC3 << CV_8UC1 << CV_8UC3 << QList<int>{10, 10, 10};
    QTest::newRow("3 into 1") << CV_8UC1 << CV_8UC3 << CV_8UC1 << QList<int>{22};
    QTest::newRow("4 into 1") << CV_8UC1 << CV_8UC4 << CV_8UC1 << QList<int>{22};
    QTest::newRow("1 into 4") << CV_8UC4 << CV_8UC1 << CV_8UC4 << QList<int>{10, 10, 10, 255};
    QTest::newRow("3 into 4") << CV_8UC4 << CV_8UC3 << CV_8UC4 << QList<int>{30, 20, 10, 255};
    QTest::newRow("same") << CV_8UC3 << CV_8UC3 << CV_8UC3 << QList<int>{10, 20, 30};
    QTest::newRow("2 into 3 left alone") << CV_8UC3 << CV_8UC2 << CV_8UC2 << QList<int>{10, 20};
}

void TestCanvasBackground::channelMatching()
{
    QFETCH(int, baseType);
    QFETCH(int, overlayType);
    QFETCH(int, resultType);
    QFETCH(QList<int>, pixel);
    const cv::Mat base = cv::Mat::zeros(2, 2, baseType);
    cv::Mat overlay(2, 2, overlayType, cv::Scalar(10, 20, 30, 255));
    bgpictures::matchChannels(base, overlay);
    QCOMPARE(overlay.type(), resultType);
    const uchar* p = overlay.ptr<uchar>(0);
    QCOMPARE(QList<int>(p, p + overlay.channels()), pixel);
}

QTEST_MAIN(TestCanvasBackground)
#include "tst_canvasbackground.moc"
