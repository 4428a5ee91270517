// Background pictures on the patch canvas: adding pictures of any format, each on a
// numbered panel; pictures beyond the size limit refused, from the header before any
// decoding; the panel's image no larger than the picture and within its budget at
// any zoom, stretched by the panel to look as the picture scaled to the panel; the
// channels of a picture matched to the layer's.
#include "canvasbackgroundrig.h"

#include <QFile>
#include <QTemporaryDir>

using namespace canvasbgtest;

class TestCanvasBackground : public QObject, private CanvasBackgroundRig {
    Q_OBJECT

private slots:
    void init() { startTest(); }
    void cleanup() { endTest(); }

    void addedPictureGetsNumberedPanel();
    void picturesBeyondTheSizeLimitAreRefused();
    void headerSizeIsCheckedBeforeDecoding_data();
    void headerSizeIsCheckedBeforeDecoding();
    void panelImageStaysWithinItsBudget_data();
    void panelImageStaysWithinItsBudget();
    void panelStretchesThePicture_data();
    void panelStretchesThePicture();
    void channelMatching_data();
    void channelMatching();
};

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
    QTest::addColumn<QSize>("held");
    // The panel's image holds what the picture holds, whatever the zoom: its cost does
    // not grow with the zoom. A smaller panel gets the picture scaled down.
    QTest::newRow("1000 x 1000 at zoom 60") << QSize(1000, 1000) << 60.0 << QSize(1000, 1000);
    QTest::newRow("16 x 8000 at zoom 7.3") << QSize(16, 8000) << 7.3 << QSize(16, 8000);
    QTest::newRow("1920 x 1080 at zoom 4") << QSize(1920, 1080) << 4.0 << QSize(1920, 1080);
    QTest::newRow("1920 x 1080 at zoom 60") << QSize(1920, 1080) << 60.0 << QSize(1920, 1080);
    QTest::newRow("4098 x 2 at zoom 60") << QSize(4098, 2) << 60.0 << QSize(4098, 2);
    QTest::newRow("1920 x 1080 at zoom 0.5") << QSize(1920, 1080) << 0.5 << QSize(960, 540);
}

void TestCanvasBackground::panelImageStaysWithinItsBudget()
{
    QFETCH(QSize, picture);
    QFETCH(double, zoom);
    QFETCH(QSize, held);
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    canvas->scale = zoom;
    QImage image(picture, QImage::Format_RGB32);
    image.fill(QColor(90, 90, 90));
    canvas->addBackGroundImageOnTable(image);
    QCOMPARE(canvas->images.size(), 1);
    GraphViewPatch* p = panel(0);
    // The panel covers the zoomed picture; its image is stretched over it.
    QCOMPARE(p->size(), QSize(int(picture.width() * zoom), int(picture.height() * zoom)));
    auto check = [&](const QImage& shown) {
        QVERIFY(!shown.isNull());
        QVERIFY(qint64(shown.width()) * shown.height() <= bgpictures::PanelPixelBudget);
        QCOMPARE(shown.size(), held);
    };
    check(p->image());
    if (QTest::currentTestFailed())
        return;
    canvas->selectedBgIndex = 0;
    QVERIFY(canvas->setSelectedBgImageBrightness(40));
    check(p->image());
    QCOMPARE(p->image().pixelColor(0, 0), bgpictures::brightened(image, 40, false).pixelColor(0, 0));

    // Past its budget the image keeps the proportions of what it would hold, within a
    // pixel a side (a side of one pixel or two cannot keep them).
    const QSize full = p->size().boundedTo(picture);
    if (qMin(full.width(), full.height()) >= 100) {
        const QImage within = bgpictures::panelImage(image, p->size(), 1000);
        QVERIFY(!within.isNull() && qint64(within.width()) * within.height() <= 1000);
        QVERIFY(qAbs(qint64(within.width()) * full.height() - qint64(within.height()) * full.width())
                <= full.width() + full.height());
    }
}

void TestCanvasBackground::panelStretchesThePicture_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 0.6") << 0.6;
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 2.5") << 2.5;
    QTest::newRow("zoom 4") << 4.0;
    QTest::newRow("zoom 13") << 13.0;
}

void TestCanvasBackground::panelStretchesThePicture()
{
    // The panel shows the picture as the picture scaled to the panel's size, nearest
    // pixel, placed at its corner, as an image of the panel's own size would show.
    QFETCH(double, zoom);
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    canvas->scale = zoom;
    QImage picture(19, 13, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor(13 * x + 7, 19 * y + 3, (x * 7 + y * 13) % 5 * 50));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* p = panel(0);
    p->lbl_ObjName->hide();
    auto looksScaled = [&](const QImage& from) {
        const QImage scaled = from.scaled(p->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The view shows its scene from the panel's corner inside the frame.
        const QRect inside(QPoint(0, 0), p->viewport()->size());
        QCoreApplication::processEvents();
        const QImage grabbed = p->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(grabbed, scaled.copy(inside));
    };
    looksScaled(picture);
    if (QTest::currentTestFailed())
        return;
    canvas->selectedBgIndex = 0;
    QVERIFY(canvas->setSelectedBgImageBrightness(60));
    looksScaled(bgpictures::brightened(picture, 60, false));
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
    // At the view's corner, at the current zoom; the panel stretches the picture, which
    // it is given at the picture's own size.
    QCOMPARE(panel(0)->geometry(), QRect(0, 0, 60, 40));
    QCOMPARE(panel(1)->geometry(), QRect(0, 0, 16, 8));
    QCOMPARE(panel(0)->image().size(), QSize(30, 20));
    QCOMPARE(panel(0)->image().pixelColor(29, 19), QColor(10, 20, 30));
    QVERIFY(!panel(0)->pixmap.isNull());

    // A picture that failed to load adds nothing.
    QImage none;
    canvas->addBackGroundImageOnTable(none);
    QCOMPARE(canvas->images.size(), 2);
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
