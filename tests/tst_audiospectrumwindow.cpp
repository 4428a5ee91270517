// The audio spectrum's settings window: choosing MP3 files (generated ones,
// refused ones), the hand-over of a new file to the running preview, and
// switching files while the spectrum plays.
#include "Animations/animationpreviewkinds.h"
#include "Animations/animationpreviewthread.h"
#include "Animations/audiospectrumwindow.h"
#include "engine/drawing/mp3decoder.h"
#include "Patch/graphviewpatch.h"
#include "engine/drawing/animationsettingsjson.h"
#include "mp3frames.h"
#include "engine/model/pelkcore.h"
#include "previewrig.h"
#include "recordingprompter.h"
#include "settingswindowdriver.h"
#include "testenv.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRate = 48000;
// 288 bars on 1440 columns: every 5th transform bin, one bar every 5 columns.
// A tone in subband s sits on bin 22.5 s + 11.875, so subbands 3 and 11 sit
// next to bins 80 and 260: bars 16 and 52.
constexpr int kBars = 288;
constexpr int kLowSubband = 3;
constexpr int kLowBar = 16;
constexpr int kHighSubband = 11;
constexpr int kHighBar = 52;

// The audio kind's preview as the editor runs it, into a preview panel.
class AudioPreview {
public:
    explicit AudioPreview(PelkCore* pelkcore)
        : m_pelkcore(pelkcore), m_panel(QSize(400, 300))
    {
        for (const PreviewKind& k : animationPreviewKinds())
            if (k.kind == pelk::AudioSpectrum)
                m_thread = std::make_unique<AnimationPreviewThread>(pelkcore, nullptr, AnimationAlgorithms::SamplingFunction(), k);
        pelkcore->lbl_AnimationPreview = &m_panel;
    }
    ~AudioPreview()
    {
        m_thread->stop();
        m_thread->wait();
        // The sanitizer does not see QThread::wait(); a second stop() takes the
        // lock the loop released last, after its last hand-over to the panel.
        m_thread->stop();
        m_pelkcore->lbl_AnimationPreview = nullptr;
    }
    bool start() { return m_thread->startPreview(); }
    QImage shown() const { return m_panel.image(); }

private:
    PelkCore* m_pelkcore;
    GraphViewPatch m_panel;
    std::unique_ptr<AnimationPreviewThread> m_thread;
};

// Whether the white bar of number bar reaches the top row of the picture.
bool barAtTop(const QImage& image, int bar)
{
    return !image.isNull() && image.pixelColor(bar * 5, 0) == QColor(Qt::white);
}

// The spectrum of one tone: its bar (and the mirrored one) at the top, the other tone's bar not.
bool showsTone(const QImage& image, int bar, int otherBar)
{
    return barAtTop(image, bar) && barAtTop(image, kBars - bar) && !barAtTop(image, otherBar);
}

struct Snapshot {
    QString fileName;
    bool play;
    int bufferSize;
    double currMsec;
    QString shownPath;
};

Snapshot snapshot(PelkCore& pelkcore, AudioSpectrumWindow& window)
{
    const pelk::AnimationSettings s = pelkcore.animationSettingsCopy();
    std::lock_guard<std::mutex> lock(pelkcore.dynamicParamsMutex);
    return {s.audioSetting.fileName, s.audioSetting.play, s.audioSetting.bufferSize,
            pelkcore.animationDynamicParams.currMsec, window.findChild<QLineEdit*>(QStringLiteral("lineEdit"))->text()};
}

// A frame on which the spectrum's bars are 5 columns apart.
void spectrumFrame(PelkCore& pelkcore)
{
    pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) {
        s.width = 1440;
        s.height = 300;
        s.delay = 0;
    });
}

void chooseFile(AudioSpectrumWindow& window, RecordingPrompter& prompter, const QString& answer)
{
    if (!answer.isNull())
        prompter.fileAnswers.enqueue(answer);
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("btn_selectFile")), Qt::LeftButton);
}

} // namespace

class TestAudioSpectrumWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void openingHandsTheFileOver();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void barControls_data();
    void barControls();
    void playsIntoThePreview();
    void switchingFilesWhilePlaying();

private:
    QTemporaryDir m_dir;
    QString m_low;  // a tone on bar 16
    QString m_high; // a tone on bar 52
};

void TestAudioSpectrumWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 200 frames: 4.8 s, longer than any wait below.
    m_low = testenv::writeFile(m_dir, "low.mp3", mp3frames::tone(kRate, kLowSubband, 200));
    m_high = testenv::writeFile(m_dir, "high tone é.mp3", mp3frames::tone(kRate, kHighSubband, 200));
}

void TestAudioSpectrumWindow::openingHandsTheFileOver()
{
    PelkCore pelkcore;
    RecordingPrompter prompter;
    AudioSpectrumWindow window(&pelkcore);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A preview that played the first file for a while.
    {
        std::lock_guard<std::mutex> lock(pelkcore.dynamicParamsMutex);
        pelkcore.animationDynamicParams.currMsec = 2500.0;
        QVERIFY(Mp3Decoder::openIn(pelkcore.animationDynamicParams.audioDecoder, m_low));
    }
    QVERIFY(!pelkcore.animationSettings.audioSetting.play);

    chooseFile(window, prompter, m_high);
    QCOMPARE(prompter.dialogCaptions, QStringList{QStringLiteral("Select MP3 File")});
    QVERIFY(prompter.messages.isEmpty());
    const Snapshot after = snapshot(pelkcore, window);
    QCOMPARE(after.fileName, m_high);
    QVERIFY(after.play);
    Mp3Decoder reference;
    QVERIFY(reference.open(m_high));
    QCOMPARE(after.bufferSize, reference.outputBlockSize());
    // The spectrum starts at the beginning of the new file; the old decoder is closed.
    QCOMPARE(after.currMsec, 0.0);
    QCOMPARE(after.shownPath, m_high);
    std::lock_guard<std::mutex> lock(pelkcore.dynamicParamsMutex);
    QVERIFY(pelkcore.animationDynamicParams.audioDecoder.isEmpty());
}

void TestAudioSpectrumWindow::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << QString() << QString();
    QTest::newRow("missing") << QStringLiteral("/nonexistent/song.mp3") << QStringLiteral("Unable to open MP3 file");
    QTest::newRow("folder") << QStringLiteral("dir") << QStringLiteral("Unable to open MP3 file");
    QTest::newRow("named pipe") << QStringLiteral("fifo") << QStringLiteral("Unable to open MP3 file");
    QTest::newRow("text") << QStringLiteral("text") << QStringLiteral("Unable to get MP3 format information");
    QTest::newRow("empty") << QStringLiteral("empty") << QStringLiteral("Unable to get MP3 format information");
}

void TestAudioSpectrumWindow::refusedFilesChangeNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    if (file == QLatin1String("dir"))
        file = m_dir.path();
    else if (file == QLatin1String("fifo"))
        file = testenv::makeFifo(m_dir, QStringLiteral("pipe.mp3"));
    else if (file == QLatin1String("text"))
        file = testenv::writeFile(m_dir, "notes.mp3", QByteArray("These are not MPEG frames.\n").repeated(200));
    else if (file == QLatin1String("empty"))
        file = testenv::writeFile(m_dir, "empty.mp3", QByteArray());

    PelkCore pelkcore;
    RecordingPrompter prompter;
    AudioSpectrumWindow window(&pelkcore);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    chooseFile(window, prompter, m_low);
    {
        std::lock_guard<std::mutex> lock(pelkcore.dynamicParamsMutex);
        pelkcore.animationDynamicParams.currMsec = 900.0; // the first file plays on
    }
    const Snapshot before = snapshot(pelkcore, window);
    const QByteArray settingsBefore = AnimationSettingsJson::toText(pelkcore.animationSettings, 0);

    // A named pipe is refused unopened: it would block the window.
    chooseFile(window, prompter, file);
    QCOMPARE(prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
    const Snapshot after = snapshot(pelkcore, window);
    QCOMPARE(after.fileName, before.fileName);
    QCOMPARE(after.play, true);
    QCOMPARE(after.bufferSize, before.bufferSize);
    QCOMPARE(after.currMsec, 900.0);
    QCOMPARE(after.shownPath, m_low);
    QCOMPARE(AnimationSettingsJson::toText(pelkcore.animationSettings, 0), settingsBefore);
}

void TestAudioSpectrumWindow::barControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("bars") << "s_boxFountainNumb" << "288" << 288.0 << "288";
    QTest::newRow("no bars refused") << "s_boxFountainNumb" << "0" << 60.0 << "60";
    QTest::newRow("gap") << "s_boxDist" << "1000" << 1000.0 << "1000";
    QTest::newRow("gain 1") << "s_boxGain" << "1" << 0.1 << "1";
    QTest::newRow("gain 100") << "s_boxGain" << "100" << 10.0 << "100";
    QTest::newRow("speed") << "sld_speed" << "250" << 250.0 << "250";
    QTest::newRow("volume 50") << "sld_speed_2" << "50" << 5.0 << "50";
    QTest::newRow("volume 0") << "sld_speed_2" << "0" << 0.0 << "0";
}

void TestAudioSpectrumWindow::barControls()
{
    QFETCH(QString, control);
    QFETCH(QString, input);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    PelkCore pelkcore;
    AudioSpectrumWindow window(&pelkcore);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* widget = window.findChild<QWidget*>(control);
    QVERIFY(widget);
    windowdriver::operate(widget, input);
    const pelk::AudioSpectrumS& a = pelkcore.animationSettings.audioSetting;
    const QMap<QString, double> fields{{"s_boxFountainNumb", a.fountainNumb}, {"s_boxDist", a.distBtwFountain},
                                       {"s_boxGain", a.gainFactor},           {"sld_speed", a.delayForSpeed},
                                       {"sld_speed_2", a.volume}};
    QCOMPARE(fields.value(control), stored);
    QCOMPARE(windowdriver::shown(widget), shown);
}

void TestAudioSpectrumWindow::playsIntoThePreview()
{
    PelkCore pelkcore;
    spectrumFrame(pelkcore);
    RecordingPrompter prompter;
    AudioSpectrumWindow window(&pelkcore);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    windowdriver::operate(window.findChild<QSpinBox*>(QStringLiteral("s_boxFountainNumb")), QString::number(kBars));
    AudioPreview preview(&pelkcore);
    QVERIFY(preview.start());
    // Nothing plays before a file is chosen.
    QTest::qWait(300);
    QVERIFY(preview.shown().isNull());

    chooseFile(window, prompter, m_low);
    QVERIFY(QTest::qWaitFor([&] { return showsTone(preview.shown(), kLowBar, kHighBar); }, 20000));
    QCOMPARE(preview.shown().size(), QSize(1440, 300));
}

void TestAudioSpectrumWindow::switchingFilesWhilePlaying()
{
    PelkCore pelkcore;
    spectrumFrame(pelkcore);
    pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.audioSetting.fountainNumb = kBars; });
    RecordingPrompter prompter;
    AudioSpectrumWindow window(&pelkcore);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    AudioPreview preview(&pelkcore);
    QVERIFY(preview.start());
    for (int i = 0; i < 6; ++i) {
        const bool low = i % 2 == 0;
        chooseFile(window, prompter, low ? m_low : m_high);
        // Each file's own spectrum follows: the new file reached the preview.
        QVERIFY2(QTest::qWaitFor([&] { return showsTone(preview.shown(), low ? kLowBar : kHighBar,
                                                        low ? kHighBar : kLowBar); }, 20000),
                 qPrintable(QString::number(i)));
        // A bad choice in between leaves the file playing.
        if (i == 3)
            chooseFile(window, prompter, QStringLiteral("/nonexistent/x.mp3"));
    }
    // Quick changes with no wait between them: the preview ends on the last file.
    for (int i = 0; i < 10; ++i)
        chooseFile(window, prompter, i % 2 ? m_high : m_low);
    auto decodes = [&](const QString& file) {
        std::lock_guard<std::mutex> lock(pelkcore.dynamicParamsMutex);
        const Mp3Decoder* decoder = pelkcore.animationDynamicParams.audioDecoder.get();
        return decoder && decoder->isOpen() && decoder->fileName() == file;
    };
    QVERIFY(QTest::qWaitFor([&] { return decodes(m_high); }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return showsTone(preview.shown(), kHighBar, kLowBar); }, 20000));
    QCOMPARE(prompter.messages, QStringList{QStringLiteral("Unable to open MP3 file")});
    QCOMPARE(pelkcore.animationSettingsCopy().audioSetting.fileName, m_high);
}

QTEST_MAIN(TestAudioSpectrumWindow)
#include "tst_audiospectrumwindow.moc"
