// The audio spectrum: MP3 windows read at a position, the bin mapping of the
// transform, the bars drawn from it, and the three-colour bar painter.
#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/mp3decoder.h"
#include "mp3frames.h"
#include "Patch/graphviewpatch.h"
#include "engine/model/pelkcore.h"
#include "testenv.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

constexpr int kRate = 48000;
constexpr int kChunk = 1440;

// A 48 kHz mono sine of amplitude 8000.
std::vector<qint16> sine(double hz, int count = kChunk)
{
    std::vector<qint16> samples(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        samples[size_t(i)] = qint16(std::lround(8000.0 * std::sin(2.0 * M_PI * hz * i / kRate)));
    return samples;
}

int loudest(const std::vector<double>& bars, int from, int to)
{
    int best = from;
    for (int i = from; i < to; ++i)
        if (bars[size_t(i)] > bars[size_t(best)])
            best = i;
    return best;
}

// Top row reached by the white bar whose centre column is x; -1 when none.
int barTop(const cv::Mat& frame, int x)
{
    for (int y = 0; y < frame.rows; ++y)
        if (frame.at<cv::Vec3b>(y, x) == cv::Vec3b(255, 255, 255))
            return y;
    return -1;
}

pelk::AnimationSettings audioSettings(const QString& file, int bars)
{
    pelk::AnimationSettings s;
    s.audioSetting.fileName = file;
    s.audioSetting.fountainNumb = bars;
    s.audioSetting.play = true;
    return s;
}

} // namespace

class TestAudioSpectrum : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loudestBarAtToneFrequency_data();
    void loudestBarAtToneFrequency();
    void fftEdgeCases();
    void decodedToneLandsOnItsBin();
    void chunkReadsAtPosition();
    void spectrumFrameOfTone();
    void spectrumGeometry_data();
    void spectrumGeometry();
    void spectrumDrawsBlack_data();
    void spectrumDrawsBlack();
    void valuesThatWouldCrash_data();
    void valuesThatWouldCrash();
    void barParts_data();
    void barParts();
    void barDirections_data();
    void barDirections();
    void barsHandedToPanels();

private:
    QTemporaryDir m_dir;
    QString m_tone;   // 40 frames of a tone in subband 3 at 48 kHz
    QString m_silent; // 10 silent frames at 48 kHz
    static constexpr int kToneSubband = 3;
};

void TestAudioSpectrum::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tone = testenv::writeFile(m_dir, "tone.mp3", mp3frames::tone(kRate, kToneSubband, 40));
    mp3frames::Frame quiet;
    quiet.sampleRate = kRate;
    QByteArray silent;
    for (int i = 0; i < 10; ++i)
        silent += mp3frames::frame(quiet);
    m_silent = testenv::writeFile(m_dir, "silent.mp3", silent);
}

void TestAudioSpectrum::loudestBarAtToneFrequency_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("expectedBar");
    // 1440 points at 48 kHz: bins 33.3 Hz apart; 60 bars take every 24th bin (800 Hz).
    QTest::newRow("800 Hz, 60 bars") << 800.0 << 60 << 1;
    QTest::newRow("5600 Hz, 60 bars") << 5600.0 << 60 << 7;
    QTest::newRow("16 kHz, 60 bars") << 16000.0 << 60 << 20;
    QTest::newRow("1000 Hz, every bin") << 1000.0 << 1440 << 30;
    QTest::newRow("3200 Hz, 90 bars") << 3200.0 << 90 << 6;
}

void TestAudioSpectrum::loudestBarAtToneFrequency()
{
    QFETCH(double, hz);
    QFETCH(int, bars);
    QFETCH(int, expectedBar);
    double maxBar = 0.0;
    const std::vector<double> result = AnimationAlgorithms::computeFFT(sine(hz), bars, &maxBar);
    QCOMPARE(int(result.size()), bars);
    // The lower half is the spectrum, the upper half its mirror.
    QCOMPARE(loudest(result, 0, bars / 2), expectedBar);
    QCOMPARE(loudest(result, bars / 2 + 1, bars), bars - expectedBar);
    QCOMPARE(maxBar, result[size_t(expectedBar)]);
    // A full-period sine of amplitude A gives A × N / 2 in its bin.
    QVERIFY(std::abs(maxBar - 8000.0 * kChunk / 2) < 8000.0 * kChunk / 2 * 0.01);
}

void TestAudioSpectrum::fftEdgeCases()
{
    // The running maximum is only ever raised.
    double maxBar = 1e12;
    std::vector<double> bars = AnimationAlgorithms::computeFFT(sine(800), 60, &maxBar);
    QCOMPARE(maxBar, 1e12);
    QVERIFY(bars[1] > 0);

    // No samples, no bars: zeros, nothing raised.
    maxBar = 0;
    bars = AnimationAlgorithms::computeFFT({}, 60, &maxBar);
    QCOMPARE(int(bars.size()), 60);
    QCOMPARE(maxBar, 0.0);
    QVERIFY(AnimationAlgorithms::computeFFT(sine(800), 0, &maxBar).empty());

    // More bars than samples: every bar reads bin 0 (the constant part).
    std::vector<qint16> constant(8, 100);
    bars = AnimationAlgorithms::computeFFT(constant, 16, &maxBar);
    QCOMPARE(int(bars.size()), 16);
    QCOMPARE(bars[15], 800.0);
    QCOMPARE(maxBar, 800.0);
}

void TestAudioSpectrum::decodedToneLandsOnItsBin()
{
    Mp3Decoder decoder;
    QVERIFY(decoder.open(m_tone));
    QCOMPARE(decoder.sampleRate(), kRate);
    // 100 ms in: past the decoder's start-up, well inside the tone.
    const std::vector<qint16> samples = AnimationAlgorithms::readMP3Chunk(&decoder, 4800, kChunk);
    QCOMPARE(int(samples.size()), kChunk);
    double maxBar = 0;
    const std::vector<double> bins = AnimationAlgorithms::computeFFT(samples, kChunk, &maxBar);
    const double expectedBin = mp3frames::toneFrequency(kRate, kToneSubband) / (double(kRate) / kChunk);
    const int found = loudest(bins, 0, kChunk / 2);
    QVERIFY2(std::abs(found - expectedBin) <= 1.0,
             qPrintable(QStringLiteral("loudest bin %1, tone at %2").arg(found).arg(expectedBin)));
}

void TestAudioSpectrum::chunkReadsAtPosition()
{
    Mp3Decoder decoder;
    QVERIFY(decoder.open(m_tone));
    // Two reads of the same position give the same window: the read seeks first.
    const std::vector<qint16> first = AnimationAlgorithms::readMP3Chunk(&decoder, 9600, kChunk);
    const std::vector<qint16> again = AnimationAlgorithms::readMP3Chunk(&decoder, 9600, kChunk);
    QCOMPARE(int(first.size()), kChunk);
    QVERIFY(first == again);
    // Past the end, no decoder, or a closed decoder: nothing.
    QVERIFY(AnimationAlgorithms::readMP3Chunk(&decoder, 40 * mp3frames::kFrameSamples + 10, kChunk).empty());
    QVERIFY(AnimationAlgorithms::readMP3Chunk(nullptr, 0, kChunk).empty());
    Mp3Decoder closed;
    QVERIFY(AnimationAlgorithms::readMP3Chunk(&closed, 0, kChunk).empty());
}

void TestAudioSpectrum::spectrumFrameOfTone()
{
    // 288 bars take every 5th bin: bar 16 (bin 80, 2667 Hz) sits on the tone.
    pelk::AnimationSettings s = audioSettings(m_tone, 288);
    pelk::AnimationDynamicParams state;
    state.currMsec = 100.0;
    cv::Mat frame(300, 1440, CV_8UC3, cv::Scalar(9, 9, 9));
    AnimationAlgorithms::drawAudioSpectrum(s, &frame, &state);
    QCOMPARE(frame.cols, 1440);
    QCOMPARE(state.currMsec, 100.0); // the drawing only reads the position
    // Bars are 5 wide at a pitch of 5; the loudest reaches the top row.
    QCOMPARE(barTop(frame, 16 * 5), 0);
    QCOMPARE(barTop(frame, (288 - 16) * 5), 0);
    for (int bar : {1, 8, 30, 100, 144})
        QVERIFY2(barTop(frame, bar * 5) > 150, qPrintable(QString::number(bar)));
    // Everything else is black: the background was replaced.
    QCOMPARE(frame.at<cv::Vec3b>(0, 2), cv::Vec3b(0, 0, 0));
    // The decoder of this context stays open for the next frame.
    QVERIFY(state.audioDecoder.get() && state.audioDecoder.get()->isOpen());
}

void TestAudioSpectrum::spectrumGeometry_data()
{
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("lastCentre");
    QTest::addColumn<int>("rightMargin");
    // 60 bars on 800 columns: width 13 (or 10 with a gap of 3), pitch 13,
    // centres 0, 13, ..., 767.
    QTest::newRow("no gap") << 0 << 767 << 775;
    QTest::newRow("gap 3") << 3 << 767 << 773;
}

void TestAudioSpectrum::spectrumGeometry()
{
    QFETCH(int, gap);
    QFETCH(int, lastCentre);
    QFETCH(int, rightMargin);
    pelk::AnimationSettings s = audioSettings(m_tone, 60);
    s.audioSetting.distBtwFountain = gap;
    pelk::AnimationDynamicParams state;
    state.currMsec = 100.0;
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawAudioSpectrum(s, &frame, &state);
    // Every bar stands at least on the bottom row, nothing lies right of the last.
    for (int i = 0; i <= lastCentre; i += 13)
        QVERIFY2(frame.at<cv::Vec3b>(599, i) == cv::Vec3b(255, 255, 255), qPrintable(QString::number(i)));
    for (int x = rightMargin; x < 800; ++x)
        QVERIFY2(frame.at<cv::Vec3b>(599, x) == cv::Vec3b(0, 0, 0), qPrintable(QString::number(x)));
}

void TestAudioSpectrum::spectrumDrawsBlack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("msec");
    QTest::newRow("no file") << QString() << 100.0;
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/a.mp3") << 100.0;
    QTest::newRow("past the end") << QStringLiteral("tone") << 60000.0;
    QTest::newRow("negative position") << QStringLiteral("tone") << -5.0;
    QTest::newRow("not a number") << QStringLiteral("tone") << std::nan("");
}

void TestAudioSpectrum::spectrumDrawsBlack()
{
    QFETCH(QString, file);
    QFETCH(double, msec);
    pelk::AnimationSettings s = audioSettings(file == "tone" ? m_tone : file, 60);
    pelk::AnimationDynamicParams state;
    state.currMsec = msec;
    cv::Mat frame(600, 800, CV_8UC3, cv::Scalar(50, 60, 70));
    AnimationAlgorithms::drawAudioSpectrum(s, &frame, &state);
    QCOMPARE(frame.size(), cv::Size(800, 600));
    QCOMPARE(cv::countNonZero(frame.reshape(1)), 0);
}

void TestAudioSpectrum::valuesThatWouldCrash_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("gap");
    QTest::addColumn<double>("gain");
    QTest::addColumn<int>("bottomWhite"); // white pixels expected on the bottom row
    // Digital silence: every bar at height 0, a dot of the bar's width.
    QTest::newRow("silence") << QStringLiteral("silent") << 60 << 0 << 1.0 << 775;
    // No bars asked for: one bar across the frame.
    QTest::newRow("0 bars") << QStringLiteral("tone") << 0 << 0 << 1.0 << -1;
    // Gap wider than the pitch: one-pixel bars.
    QTest::newRow("gap wider than bar") << QStringLiteral("tone") << 60 << 40 << 1.0 << 20;
    QTest::newRow("negative gain") << QStringLiteral("tone") << 60 << 0 << -3.0 << 775;
    QTest::newRow("huge gain") << QStringLiteral("tone") << 60 << 0 << 1e300 << -1;
}

void TestAudioSpectrum::valuesThatWouldCrash()
{
    QFETCH(QString, file);
    QFETCH(int, bars);
    QFETCH(int, gap);
    QFETCH(double, gain);
    QFETCH(int, bottomWhite);
    pelk::AnimationSettings s = audioSettings(file == "tone" ? m_tone : m_silent, bars);
    s.audioSetting.distBtwFountain = gap;
    s.audioSetting.gainFactor = gain;
    pelk::AnimationDynamicParams state;
    state.currMsec = 100.0;
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawAudioSpectrum(s, &frame, &state);
    QCOMPARE(frame.size(), cv::Size(800, 600));
    if (bottomWhite >= 0) {
        cv::Mat bottom;
        cv::extractChannel(frame.row(599), bottom, 0);
        QCOMPARE(cv::countNonZero(bottom), bottomWhite);
    }
}

void TestAudioSpectrum::barParts_data()
{
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<cv::Vec3b>("base");
    QTest::addColumn<cv::Vec3b>("middle");
    QTest::addColumn<cv::Vec3b>("peak");
    // This painter writes red to channel 0 unless inverse is set.
    QTest::newRow("as chosen") << false << cv::Vec3b(0, 255, 0) << cv::Vec3b(255, 255, 0) << cv::Vec3b(255, 0, 0);
    QTest::newRow("inverse") << true << cv::Vec3b(0, 255, 0) << cv::Vec3b(0, 255, 255) << cv::Vec3b(0, 0, 255);
}

void TestAudioSpectrum::barParts()
{
    QFETCH(bool, inverse);
    QFETCH(cv::Vec3b, base);
    QFETCH(cv::Vec3b, middle);
    QFETCH(cv::Vec3b, peak);
    PelkCore pelkcore;
    pelk::AnimationSettings s;
    s.inverse = inverse;
    // 640 rows: the scaled height equals the given one. 33 % and 66 % of 300
    // give a lower part of 99 rows, a middle one of 99 and a top one of 102.
    std::vector<float> heights{300.f, 150.f};
    cv::Mat frame(640, 20, CV_8UC3, cv::Scalar(7, 7, 7));
    AnimationAlgorithms::drawBars(&pelkcore, s, nullptr, &frame, heights, {});
    QCOMPARE(frame.size(), cv::Size(20, 640));
    const struct { int row; cv::Vec3b colour; } column0[] = {
        {639, base}, {541, base}, {540, middle}, {442, middle}, {441, peak}, {340, peak}, {339, cv::Vec3b(0, 0, 0)}};
    for (const auto& c : column0)
        QVERIFY2(frame.at<cv::Vec3b>(c.row, 0) == c.colour && frame.at<cv::Vec3b>(c.row, 4) == c.colour,
                 qPrintable(QString::number(c.row)));
    // Bars are bandWidth (5) wide at a pitch of 6: column 5 stays black.
    QCOMPARE(frame.at<cv::Vec3b>(639, 5), cv::Vec3b(0, 0, 0));
    // The second bar: 150 rows, its top part from row 640 - 150.
    QCOMPARE(frame.at<cv::Vec3b>(490, 6), peak);
    QCOMPARE(frame.at<cv::Vec3b>(489, 6), cv::Vec3b(0, 0, 0));
}

void TestAudioSpectrum::barDirections_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("dirAngle");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("lit");  // a pixel of the first bar's lower part
    QTest::addColumn<QPoint>("dark"); // the opposite edge
    QTest::newRow("bottom") << 0 << 0 << QSize(800, 600) << QPoint(0, 599) << QPoint(0, 0);
    QTest::newRow("left") << 1 << 0 << QSize(600, 800) << QPoint(0, 0) << QPoint(599, 0);
    QTest::newRow("top") << 2 << 0 << QSize(800, 600) << QPoint(799, 0) << QPoint(799, 599);
    QTest::newRow("right") << 3 << 0 << QSize(600, 800) << QPoint(599, 799) << QPoint(0, 799);
    QTest::newRow("bottom, half turn") << 0 << 180 << QSize(801, 602) << QPoint(797, 5) << QPoint(797, 596);
}

void TestAudioSpectrum::barDirections()
{
    QFETCH(int, direction);
    QFETCH(int, dirAngle);
    QFETCH(QSize, size);
    QFETCH(QPoint, lit);
    QFETCH(QPoint, dark);
    PelkCore pelkcore;
    pelk::AnimationSettings s;
    s.interSettings.direction = quint8(direction);
    s.dirAngle = dirAngle;
    std::vector<float> heights{400.f};
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawBars(&pelkcore, s, nullptr, &frame, heights, {});
    QCOMPARE(QSize(frame.cols, frame.rows), size);
    QCOMPARE(frame.at<cv::Vec3b>(lit.y(), lit.x()), cv::Vec3b(0, 255, 0));
    QCOMPARE(frame.at<cv::Vec3b>(dark.y(), dark.x()), cv::Vec3b(0, 0, 0));
}

void TestAudioSpectrum::barsHandedToPanels()
{
    PelkCore pelkcore;
    GraphViewPatch preview(QSize(400, 300));
    pelkcore.lbl_AnimationPreview = &preview;
    int sampled = 0;
    AnimationAlgorithms::SamplingFunction sampler = [&](QList<FrameSink*>*, QList<cv::Mat>* frames, double, FrameSink*) {
        ++sampled;
        return QImage();
    };
    pelk::AnimationSettings s;
    std::vector<float> heights{100.f, 200.f};
    cv::Mat frame = cv::Mat::zeros(50, 60, CV_8UC3);
    // Without a patch panel only the preview panel gets the frame.
    AnimationAlgorithms::drawBars(&pelkcore, s, nullptr, &frame, heights, sampler);
    QCOMPARE(preview.image().size(), QSize(60, 50));
    QCOMPARE(sampled, 0);
    GraphViewPatch patchPanel(QSize(400, 300));
    AnimationAlgorithms::drawBars(&pelkcore, s, &patchPanel, &frame, heights, sampler);
    QCOMPARE(sampled, 1);
    // While the stage plays nothing is handed over.
    pelkcore.videoPlay.PlayPause = true;
    preview.setImage(QImage());
    AnimationAlgorithms::drawBars(&pelkcore, s, &patchPanel, &frame, heights, sampler);
    QCOMPARE(sampled, 1);
    QVERIFY(preview.image().isNull());
    pelkcore.lbl_AnimationPreview = nullptr;
}

QTEST_MAIN(TestAudioSpectrum)
#include "tst_audiospectrum.moc"
