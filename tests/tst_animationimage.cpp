// The still-image clip: image files of every pixel format stretched to the frame.
#include "engine/drawing/animationalgorithms.h"

#include <QImage>
#include <QTemporaryDir>
#include "animationframes.h"
#include "testenv.h"

#include <QtTest>

using namespace pelk;
using animtest::px;

// Registers QImage::Format with Qt's meta-type system, so formats_data can declare a column of
// that type and formats can read it back with QFETCH.
Q_DECLARE_METATYPE(QImage::Format)

namespace {

// Left half one colour, right half another.
QImage halves(int w, int h, QImage::Format format, const QColor& left, const QColor& right)
{
    // Pixels are written into an RGB32 image and only then converted, so palette, one-bit, grey
    // and 16-bit targets all get their values from convertToFormat rather than from writes into
    // their own storage.
    QImage rgb(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.setPixelColor(x, y, x < w / 2 ? left : right);
    return rgb.convertToFormat(format);
}

} // namespace

// Each slot writes a picture to disk, points AnimationSettings at it, calls openImageFile on a
// prepared frame, and checks the frame's size, type and sampled pixels.
class TestAnimationImage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void missingFileGivesBlack();
    void greyFrameGetsGreyPicture();
    void followsTheFileOnDisk();
    void filesThatAreNoPictureGiveBlackUnopened_data();
    void filesThatAreNoPictureGiveBlackUnopened();

private:
    // Created once with the test object and shared by every slot, so files written in one slot
    // remain on disk for later ones; initTestCase stops the run if the directory could not be
    // made.
    QTemporaryDir m_dir;
};

void TestAnimationImage::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestAnimationImage::formats_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QImage::Format>("loadedAs");
    QTest::addColumn<cv::Vec3b>("left");
    QTest::addColumn<cv::Vec3b>("right");
    // The expected colours in the Vec3b columns are in OpenCV's BGR order, so red, QColor(255, 0,
    // 0), is expected as Vec3b(0, 0, 255).
    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 200, 0), white(255, 255, 255), black(0, 0, 0);
    // A large picture squeezed into 800 × 600 without keeping the aspect ratio.
    QTest::newRow("32-bit PNG") << "wide.png" << halves(1920, 1080, QImage::Format_RGB32, red, blue)
                                << QImage::Format_RGB32 << cv::Vec3b(0, 0, 255) << cv::Vec3b(255, 0, 0);
    // Palette pictures show their colours, not their palette indices.
    QTest::newRow("palette PNG") << "palette.png" << halves(64, 32, QImage::Format_Indexed8, green, blue)
                                 << QImage::Format_Indexed8 << cv::Vec3b(0, 200, 0) << cv::Vec3b(255, 0, 0);
    // One bit per pixel: unpacked, never read as bytes.
    QTest::newRow("1-bit BMP") << "mono.bmp" << halves(37, 20, QImage::Format_Mono, white, black)
                               << QImage::Format_Mono << cv::Vec3b(255, 255, 255) << cv::Vec3b(0, 0, 0);
    QTest::newRow("grey PNG") << "grey.png"
                              << halves(40, 20, QImage::Format_Grayscale8, QColor(77, 77, 77), QColor(200, 200, 200))
                              << QImage::Format_Grayscale8 << cv::Vec3b(77, 77, 77) << cv::Vec3b(200, 200, 200);
    QTest::newRow("16 bits per channel") << "deep.png" << halves(40, 20, QImage::Format_RGBA64, red, green)
                                         << QImage::Format_RGBA64 << cv::Vec3b(0, 0, 255) << cv::Vec3b(0, 200, 0);
    // The loadedAs column is the format QImage reports on reading the saved file back, which need
    // not match the format written: this row writes RGB888 and expects RGB32.
    QTest::newRow("24-bit BMP") << "rgb.bmp" << halves(40, 20, QImage::Format_RGB888, blue, red)
                                << QImage::Format_RGB32 << cv::Vec3b(255, 0, 0) << cv::Vec3b(0, 0, 255);
}

void TestAnimationImage::formats()
{
    QFETCH(QString, file);
    QFETCH(QImage, image);
    QFETCH(QImage::Format, loadedAs);
    QFETCH(cv::Vec3b, left);
    QFETCH(cv::Vec3b, right);
    const QString path = m_dir.filePath(file);
    QVERIFY(image.save(path));
    // Confirms that the file on disk really has the row's pixel format, so openImageFile is fed a
    // file of that format.
    QCOMPARE(QImage(path).format(), loadedAs);
    AnimationSettings s;
    s.imageSetting.imgFilePath = path;
    s.inverse = true; // ignored
    s.dirAngle = 90;  // ignored
    // The frame's size decides the output size. The samples at x = 100 and x = 700 sit at 1/8 and
    // 7/8 of the width; for the 1920-wide picture that maps to source columns near 240 and 1680,
    // well inside each half.
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::openImageFile(s, &frame);
    QCOMPARE(frame.size(), cv::Size(800, 600));
    QCOMPARE(frame.type(), CV_8UC3);
    QCOMPARE(px(frame, 100, 300), left);
    QCOMPARE(px(frame, 700, 300), right);
}

void TestAnimationImage::missingFileGivesBlack()
{
    AnimationSettings s;
    s.imageSetting.imgFilePath = m_dir.filePath("gone.png");
    // Prefilled with (1, 2, 3) so that a count of zero non-zero bytes afterwards shows every
    // channel was overwritten with black, not left as it was.
    cv::Mat frame(60, 80, CV_8UC3, cv::Scalar(1, 2, 3));
    // Two passes show that the warning and the black frame come on each call; ignoreMessage is set
    // again inside the loop because each expectation covers one message.
    for (int i = 0; i < 2; ++i) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Resim yüklenemedi: .*gone.png"));
        AnimationAlgorithms::openImageFile(s, &frame);
        QCOMPARE(frame.size(), cv::Size(80, 60));
        QCOMPARE(cv::countNonZero(frame.reshape(1)), 0);
    }
    // Not an image at all: the same.
    QFile junk(m_dir.filePath("junk.png"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    s.imageSetting.imgFilePath = junk.fileName();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Resim yüklenemedi: "));
    AnimationAlgorithms::openImageFile(s, &frame);
    QCOMPARE(cv::countNonZero(frame.reshape(1)), 0);
}

void TestAnimationImage::greyFrameGetsGreyPicture()
{
    const QString path = m_dir.filePath("colour.png");
    QVERIFY(halves(20, 10, QImage::Format_RGB32, QColor(255, 0, 0), QColor(0, 0, 255)).save(path));
    AnimationSettings s;
    s.imageSetting.imgFilePath = path;
    // A one-channel frame keeps its CV_8UC1 type and receives grey levels: 76 in the red left half
    // and 29 in the blue right half.
    cv::Mat frame = cv::Mat::zeros(30, 40, CV_8UC1);
    AnimationAlgorithms::openImageFile(s, &frame);
    QCOMPARE(frame.type(), CV_8UC1);
    QCOMPARE(int(frame.at<uchar>(15, 5)), 76); // grey of pure red
    QCOMPARE(int(frame.at<uchar>(15, 35)), 29);
}

void TestAnimationImage::followsTheFileOnDisk()
{
    const QString path = m_dir.filePath("changing.png");
    // Both halves red, so any sample point must show (0, 0, 255) in BGR.
    QVERIFY(halves(40, 20, QImage::Format_RGB32, QColor(255, 0, 0), QColor(255, 0, 0)).save(path));
    AnimationSettings s;
    s.imageSetting.imgFilePath = path;
    cv::Mat frame = cv::Mat::zeros(60, 80, CV_8UC3);
    for (int i = 0; i < 2; ++i) {
        AnimationAlgorithms::openImageFile(s, &frame);
        QCOMPARE(px(frame, 40, 30), cv::Vec3b(0, 0, 255));
    }
    // Another size asked for: the same picture stretched to it.
    cv::Mat other = cv::Mat::zeros(10, 10, CV_8UC3);
    AnimationAlgorithms::openImageFile(s, &other);
    QCOMPARE(px(other, 5, 5), cv::Vec3b(0, 0, 255));
    // Rewritten on disk: the next frame shows the new picture.
    QVERIFY(halves(41, 20, QImage::Format_RGB32, QColor(0, 255, 0), QColor(0, 255, 0)).save(path));
    AnimationAlgorithms::openImageFile(s, &frame);
    QCOMPARE(px(frame, 40, 30), cv::Vec3b(0, 255, 0));
    // Removed: black, with the warning, every frame.
    QVERIFY(QFile::remove(path));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Resim yüklenemedi: .*changing.png"));
    AnimationAlgorithms::openImageFile(s, &frame);
    QCOMPARE(cv::countNonZero(frame.reshape(1)), 0);
}

void TestAnimationImage::filesThatAreNoPictureGiveBlackUnopened_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("why");
    // The names "pipe" and "folder" are replaced in the test body by a real FIFO and a real
    // temporary directory; why is the tail that the warning text must match.
    QTest::newRow("named pipe") << QStringLiteral("pipe") << QStringLiteral("named pipe");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("folder");
    QTest::newRow("header claiming 60000 x 60000") << QFINDTESTDATA("data/media/huge60000.png")
                                                   << QStringLiteral("too large");
}

void TestAnimationImage::filesThatAreNoPictureGiveBlackUnopened()
{
    QFETCH(QString, file);
    QFETCH(QString, why);
    // A fresh QTemporaryDir per row, so the FIFO or folder is removed when the row ends.
    QTemporaryDir dir;
    if (file == QLatin1String("pipe"))
        file = testenv::makeFifo(dir, QStringLiteral("pipe.png"));
    else if (file == QLatin1String("folder"))
        file = dir.path();
    // Fails the row if no usable path was produced.
    QVERIFY(!file.isEmpty());
    AnimationSettings s;
    s.imageSetting.imgFilePath = file;
    cv::Mat frame(60, 80, CV_8UC3, cv::Scalar(1, 2, 3));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Resim yüklenemedi: .*") + why));
    // The call runs inside testenv::returnsWithoutWriter, whose result must be true; the frame
    // must then keep its 80 × 60 size and be entirely black.
    QVERIFY(testenv::returnsWithoutWriter(file, [&] { AnimationAlgorithms::openImageFile(s, &frame); }));
    QCOMPARE(frame.size(), cv::Size(80, 60));
    QCOMPARE(cv::countNonZero(frame.reshape(1)), 0);
}

// Runs the tests under QCoreApplication, with no GUI application created.
QTEST_GUILESS_MAIN(TestAnimationImage)
#include "tst_animationimage.moc"
