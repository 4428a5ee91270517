// Sampling a frame on two threads: the pass and the helper take chunks of LEDs in
// turn, and the colours and the LED picture come out as one thread makes them, frame
// after frame, also when two LEDs share a cell. Runs under ThreadSanitizer as well.
#include "engine/output/sharedsampling.h"

#include <QtTest>

#include <opencv2/core.hpp>

using Patch = PelkCore::PatchSnapshot;

class TestSharedSampling : public QObject {
    Q_OBJECT
private slots:
    void twoThreadsSampleAsOne_data();
    void twoThreadsSampleAsOne();
};

void TestSharedSampling::twoThreadsSampleAsOne_data()
{
    QTest::addColumn<int>("leds");
    QTest::addColumn<int>("step");      // LEDs asked for at a time, as universes are
    QTest::addColumn<bool>("sameCell"); // every 97th LED repeats a cell of another chunk

    QTest::newRow("shared, universe by universe") << 30000 << 170 << false;
    QTest::newRow("shared, all at the end") << 30000 << 0 << false;
    QTest::newRow("shared, LEDs in one cell") << 30000 << 170 << true;
    QTest::newRow("too small to share") << 3000 << 170 << false;
}

void TestSharedSampling::twoThreadsSampleAsOne()
{
    QFETCH(int, leds);
    QFETCH(int, step);
    QFETCH(bool, sameCell);

    constexpr int kCols = 200;
    auto patch = std::make_shared<Patch>();
    patch->pointSpacing = 10;
    patch->designSize = QSize(kCols * 10, (leds / kCols + 1) * 10);
    for (int k = 0; k < leds; ++k) {
        const int cell = sameCell && k % 97 == 96 && k >= 3000 ? k - 3000 : k;
        patch->pixelPositions << QPoint(cell % kCols, cell / kCols);
    }
    StageSnapshot stage;
    stage.scenes = {StageSnapshot::Scene{QStringLiteral("Display 0"), QRect(0, 0, 800, 600), false}};
    stage.stacking = {0};
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(0, 0, 800, 600);

    LedSampler shared;
    SharedSampling sharing(shared);
    LedSampler alone;
    const QSize size = LedSampler::imageSize(*patch);
    QImage sharedPicture(size, QImage::Format_ARGB32), alonePicture(size, QImage::Format_ARGB32);
    for (int frame = 0; frame < 6; ++frame) {
        cv::Mat picture(600, 800, CV_8UC3);
        cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
        const QVector<cv::Mat> frames{picture};
        shared.begin(patch, stage, frames, {}, &sharedPicture);
        sharing.start(shared.ledCount());
        for (int end = step; step > 0 && end < leds; end += step) {
            sharing.ensure(end);
            // What was asked for is there already.
            const LedColour expected = shared.colours()[size_t(end - 1)];
            QVERIFY(expected.scene == 0);
        }
        sharing.finish();
        alone.sample(patch, stage, frames, {}, &alonePicture);

        QCOMPARE(int(shared.colours().size()), leds);
        for (int k = 0; k < leds; ++k) {
            if (!(shared.colours()[size_t(k)] == alone.colours()[size_t(k)]))
                QFAIL(qPrintable(QStringLiteral("frame %1, LED %2 differs").arg(frame).arg(k)));
        }
        QCOMPARE(sharedPicture, alonePicture);
    }
}

QTEST_GUILESS_MAIN(TestSharedSampling)
#include "tst_sharedsampling.moc"
