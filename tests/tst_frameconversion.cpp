// Conversions between OpenCV frames and Qt images.
#include "engine/model/pelkcore.h"

#include <QtTest>

#include <sys/mman.h>
#include <unistd.h>
#include <opencv2/imgproc.hpp>

// Data-driven cases for PelkCore::matToQImage and PelkCore::QImageToMat. Each non-data slot builds
// its own input and its own PelkCore, so no state carries from one case to the next.
class TestFrameConversion : public QObject {
    Q_OBJECT
private slots:
    void matToImageFormats_data();
    void matToImageFormats();
    void matToImageRejects_data();
    void matToImageRejects();
    void regionHonoursRowStep();
    void resultOwnsItsPixels();
    void imageToMatTypes_data();
    void imageToMatTypes();
    void matrixNeverWritesTheImage();
    void pictureOverReadOnlyMemory();
    void paletteGivesColours();
};

// Each row maps an 8-bit matrix type to the QImage format the conversion must pick, and to the
// first pixel as QImage::pixel reports it. The matrix is filled from the scalar (10, 20, 30, 40),
// and a type takes as many of those values as it has channels.
void TestFrameConversion::matToImageFormats_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("format");
    QTest::addColumn<QRgb>("firstPixel"); // as Qt reads it
    // Grey takes only the first scalar value, 10, so Qt reports a grey of 10 in all three
    // components.
    QTest::newRow("grey") << CV_8UC1 << int(QImage::Format_Grayscale8) << qRgb(10, 10, 10);
    // The three bytes 10, 20, 30 are blue, green and red, so Qt reads red 30, green 20 and blue
    // 10.
    QTest::newRow("bgr true colours") << CV_8UC3 << int(QImage::Format_BGR888) << qRgb(30, 20, 10);
    // The first byte is read as red, so a BGRA frame shows red and blue exchanged.
    QTest::newRow("four channels first byte red") << CV_8UC4 << int(QImage::Format_RGBA8888) << qRgba(10, 20, 30, 40);
}

// Builds a matrix 2 rows high and 3 columns wide, then checks the format, the size and the first
// pixel. QSize takes the width first, hence (3, 2).
void TestFrameConversion::matToImageFormats()
{
    QFETCH(int, type);
    QFETCH(int, format);
    QFETCH(QRgb, firstPixel);
    cv::Mat m(2, 3, type, cv::Scalar(10, 20, 30, 40));
    PelkCore pelkcore;
    const QImage img = pelkcore.matToQImage(m);
    QCOMPARE(int(img.format()), format);
    QCOMPARE(img.size(), QSize(3, 2));
    // Alpha is compared only for the four-channel type. For the opaque formats the mask drops the
    // alpha byte, which pixel() reports as fully opaque, so only red, green and blue are compared.
    QCOMPARE(img.pixel(0, 0) & (type == CV_8UC4 ? 0xffffffffu : 0x00ffffffu),
             firstPixel & (type == CV_8UC4 ? 0xffffffffu : 0x00ffffffu));
}

// These inputs must be refused: an empty matrix, and types other than 8-bit with one, three or
// four channels. The empty column selects which debug message the case expects.
void TestFrameConversion::matToImageRejects_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("empty");
    QTest::newRow("empty") << CV_8UC3 << true;
    QTest::newRow("16-bit") << CV_16UC3 << false;
    QTest::newRow("float") << CV_32FC1 << false;
    QTest::newRow("two channels") << CV_8UC2 << false;
}

void TestFrameConversion::matToImageRejects()
{
    QFETCH(int, type);
    QFETCH(bool, empty);
    // Outside the empty row the size plays no part, because only the type is refused.
    const cv::Mat m = empty ? cv::Mat() : cv::Mat(4, 4, type, cv::Scalar::all(1));
    // ignoreMessage requires this exact debug line and also keeps it out of the log. If the text
    // differs or the message never comes, the case fails.
    QTest::ignoreMessage(QtDebugMsg, empty ? "Error: MatToQImage - Input image is empty"
                                           : "Error: MatToQImage - Unsupported image type.");
    PelkCore pelkcore;
    const QImage img = pelkcore.matToQImage(m);
    // A refusal is recognised by its placeholder result, a 1 by 1 RGB888 image, rather than by a
    // null QImage.
    QCOMPARE(img.size(), QSize(1, 1));
    QCOMPARE(img.format(), QImage::Format_RGB888);
}

// A region of interest shares its parent's buffer. Its rows are 30 bytes apart (10 columns of 3
// bytes) but it is only 15 bytes wide, so the conversion must step by the matrix's row stride
// rather than by its width.
void TestFrameConversion::regionHonoursRowStep()
{
    cv::Mat big(10, 10, CV_8UC3, cv::Scalar(0, 0, 0));
    // Every pixel stores its own column in blue and its own row in green. A wrong offset or row
    // step then shows up as wrong green or blue values.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            big.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x), uchar(y), 200); // B=x, G=y, R=200
    // The rectangle starts at column 3, row 4, and is 5 wide and 2 high, so it covers columns 3 to
    // 7 and rows 4 to 5 of the parent.
    const cv::Mat roi = big(cv::Rect(3, 4, 5, 2));
    PelkCore pelkcore;
    const QImage img = pelkcore.matToQImage(roi);
    QCOMPARE(img.size(), QSize(5, 2));
    // Region pixel (0,0) is parent pixel (3,4), which holds B=3, G=4, R=200, so Qt reports
    // qRgb(200, 4, 3).
    QCOMPARE(img.pixel(0, 0), qRgb(200, 4, 3));
    // Region pixel (4,1) is parent pixel (7,5), giving qRgb(200, 5, 7). Reading it correctly needs
    // the stride once, to reach row 1.
    QCOMPARE(img.pixel(4, 1), qRgb(200, 5, 7));
}

// The image must not depend on the matrix's memory. After the matrix is overwritten and released,
// the image must still show the original BGR scalar (1, 2, 3), which Qt reads as qRgb(3, 2, 1).
void TestFrameConversion::resultOwnsItsPixels()
{
    cv::Mat m(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    PelkCore pelkcore;
    const QImage img = pelkcore.matToQImage(m);
    m.setTo(cv::Scalar(9, 9, 9));
    m.release();
    QCOMPARE(img.pixel(1, 1), qRgb(3, 2, 1));
}

// The 32-bit formats must give four-channel matrices, and RGB888 and Indexed8 three-channel ones.
// Every other format listed is refused with an empty matrix.
void TestFrameConversion::imageToMatTypes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("type"); // -1: empty matrix
    QTest::newRow("RGB32") << int(QImage::Format_RGB32) << CV_8UC4;
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << CV_8UC4;
    QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << CV_8UC4;
    QTest::newRow("RGB888") << int(QImage::Format_RGB888) << CV_8UC3;
    QTest::newRow("Indexed8") << int(QImage::Format_Indexed8) << CV_8UC3;
    QTest::newRow("RGBA8888 unsupported") << int(QImage::Format_RGBA8888) << -1;
    QTest::newRow("Grayscale8 unsupported") << int(QImage::Format_Grayscale8) << -1;
    QTest::newRow("Mono unsupported") << int(QImage::Format_Mono) << -1;
}

void TestFrameConversion::imageToMatTypes()
{
    QFETCH(int, format);
    QFETCH(int, type);
    QImage img(7, 5, QImage::Format(format));
    // Gives the Indexed8 image a two-entry colour table, so the indices written by fill(0) have
    // table entries to resolve through.
    if (img.format() == QImage::Format_Indexed8)
        img.setColorCount(2);
    img.fill(0);
    PelkCore pelkcore;
    const cv::Mat m = pelkcore.QImageToMat(img);
    if (type < 0) {
        QVERIFY(m.empty());
        return;
    }
    QCOMPARE(m.type(), type);
    QCOMPARE(m.cols, 7);
    QCOMPARE(m.rows, 5);
    // cv::Mat leaves u null when it wraps memory supplied by the caller. A non-null u therefore
    // shows that OpenCV allocated this data itself.
    QVERIFY(m.u != nullptr); // its own buffer, never the image's pixels
}

// QImageToMat must never write through to the image, including when the image's pixels are shared
// with another QImage handle. Changing one matrix pixel must leave both handles unchanged.
void TestFrameConversion::matrixNeverWritesTheImage()
{
    QImage argb(2, 2, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 20, 30, 40));
    // argbCopy shares argb's pixel data. Checking both images covers a matrix built over the
    // shared buffer as well as over a detached one.
    const QImage argbCopy = argb; // shares the pixels
    PelkCore pelkcore;
    cv::Mat m = pelkcore.QImageToMat(argb);
    // qRgba(10, 20, 30, 40) becomes (30, 20, 10, 40) in the matrix: red and blue trade places and
    // alpha stays last.
    QCOMPARE(m.at<cv::Vec4b>(0, 0), cv::Vec4b(30, 20, 10, 40)); // blue, green, red, alpha
    // The write goes to pixel (1,1), the one checked in both images below.
    m.at<cv::Vec4b>(1, 1) = cv::Vec4b(1, 2, 3, 255);
    QCOMPARE(argb.pixel(1, 1), qRgba(10, 20, 30, 40));
    QCOMPARE(argbCopy.pixel(1, 1), qRgba(10, 20, 30, 40));

    // RGB888 stores red first in memory. The matrix must come out in OpenCV's blue-first order, so
    // pixel (0,2) reads (50, 100, 200).
    QImage rgb(3, 1, QImage::Format_RGB888);
    rgb.fill(qRgb(200, 100, 50));
    const QImage rgbCopy = rgb;
    const cv::Mat b = pelkcore.QImageToMat(rgb);
    QCOMPARE(b.at<cv::Vec3b>(0, 2), cv::Vec3b(50, 100, 200));
    // The first byte of the shared buffer is still red 200. The channel swap therefore happened in
    // the matrix's own data, not in place.
    QCOMPARE(rgbCopy.constBits()[0], uchar(200));
    QCOMPARE(rgb.pixel(0, 0), qRgb(200, 100, 50));
}

// Runs the conversion over a page made read-only with mprotect. Any write into the source pixels
// then faults at once instead of passing unnoticed.
void TestFrameConversion::pictureOverReadOnlyMemory()
{
    // A picture over pages that cannot be written: converting it must only read.
    const long page = sysconf(_SC_PAGESIZE);
    // Maps one private anonymous page. It stays writable only long enough to store the pixels.
    void* mem = mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(mem != MAP_FAILED);
    auto* bytes = static_cast<uchar*>(mem);
    // Four RGB888 pixels of (200, 100, 50) take 12 bytes. That is also the row stride the QImage
    // below is given.
    for (int i = 0; i < 12; i += 3) {
        bytes[i] = 200;
        bytes[i + 1] = 100;
        bytes[i + 2] = 50;
    }
    // From here on, a write into the page raises a segmentation fault and ends the test run.
    QVERIFY(mprotect(mem, size_t(page), PROT_READ) == 0);
    {
        // This QImage constructor wraps the buffer without copying it, so QImageToMat reads the
        // protected page itself.
        const QImage picture(bytes, 4, 1, 12, QImage::Format_RGB888);
        PelkCore pelkcore;
        const cv::Mat m = pelkcore.QImageToMat(picture);
        // The last of the four pixels must come out in BGR order.
        QCOMPARE(m.at<cv::Vec3b>(0, 3), cv::Vec3b(50, 100, 200));
    }
    // The inner scope destroys the image and the matrix before the page is unmapped, so nothing
    // still refers to the page when munmap runs.
    munmap(mem, size_t(page));
}

// Indexed8 pixels must be resolved through the colour table into three-channel BGR colours.
void TestFrameConversion::paletteGivesColours()
{
    QImage img(2, 1, QImage::Format_Indexed8);
    // Index 0 is red and index 1 is blue.
    img.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    // Pixel 0 uses index 1 and pixel 1 uses index 0. A conversion that went by position instead of
    // by index would give the opposite colours.
    img.setPixel(0, 0, 1);
    img.setPixel(1, 0, 0);
    PelkCore pelkcore;
    const cv::Mat m = pelkcore.QImageToMat(img);
    QCOMPARE(m.type(), CV_8UC3);
    // Qt's blue (0, 0, 255) appears as (255, 0, 0) in BGR order.
    QCOMPARE(m.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 0, 0)); // blue
    QCOMPARE(m.at<cv::Vec3b>(0, 1), cv::Vec3b(0, 0, 255)); // red
}

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, since none of them shows a widget.
QTEST_GUILESS_MAIN(TestFrameConversion)
#include "tst_frameconversion.moc"
