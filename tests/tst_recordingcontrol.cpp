// Live recording and scene export through the real playback thread and LED output
// into real files, read back byte for byte: refusals and filters per device kind, the
// location choice, append on restart, start and stop while playback runs, an export of
// N seconds at F frames per second holding exactly N x F frames, cancel, and a write
// failure reaching the user.
#include "AnimationDataSave/animationdatasavewindow.h"
#include "MainWindow/recordingcontrol.h"
#include "recordingprompter.h"
#include "showrig.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

// Registering the device kind with the meta-type system lets it serve as a data column, added with
// QTest::addColumn and read back with QFETCH.
Q_DECLARE_METATYPE(pelk::DeviceType)

using ledrig::fixture;
using ledrig::universe;

namespace {
// Station and expectedRecords share this patch, so the bytes a test expects come from the same
// universes as the live show. The first universe holds fixture(4) at index 0 and the second holds
// fixture(2) at index 1.
const QVector<PelkCore::Universe> kTwoUniverses = {universe({fixture(4)}, 0), universe({fixture(2)}, 1)};

// The controls of the main window around a playing show.
struct Station {
    // Members are built in the order they are declared. The show comes first because dialog and
    // control take pointers into show.rig and show.player. They are destroyed in reverse order, so
    // control goes before the show it points into.
    showrig::Show show;
    AnimationDataSaveWindow dialog{&show.rig.pelkcore};
    // The tests compare this text after every refused or stopped start, so the label is the "not
    // recording" state.
    QPushButton startRecord{QStringLiteral("Start Recording")};
    // The tests compare this starting text after a refused choice to prove that the location did
    // not change.
    QLineEdit location{QStringLiteral("Record Location")};
    // The export hides this window while it runs and shows it again afterwards; the export tests
    // check both.
    QWidget mainWindow;
    // Declared last, so every pointer it receives is already constructed.
    RecordingControl control{&show.rig.pelkcore, &show.player, &show.rig.output, &dialog,
                             RecordingControl::Widgets{&startRecord, &location, &mainWindow}};
    explicit Station(pelk::DeviceType kind, int fps = 5) : show(kTwoUniverses, kind)
    {
        show.rig.output.setRecordSink(nullptr); // the recording file
        // The rate set here must match the fps given to expectedRecords and bytesPerFrame for
        // byte-for-byte comparisons to hold.
        show.rig.pelkcore.FPS = fps;
        // The window has to be visible at the start for the tests to see the export hide it.
        mainWindow.show();
    }
};

// What the output writes for `frames` frames after the frame counter was reset: the
// same patch and picture through a recording sink.
QByteArray expectedRecords(pelk::DeviceType kind, int fps, int frames, bool exportMode)
{
    // A separate rig, so working out the expected bytes never touches the live show's output or
    // frame counter.
    ledrig::Rig rig;
    rig.setPatch(kTwoUniverses, kind);
    rig.pelkcore.FPS = fps;
    // exportMode true gives the flags of an export; false gives those of a live recording, which
    // sets isRecord and wantImage.
    rig.flags.exportMode = exportMode;
    rig.flags.isRecord = !exportMode;
    rig.flags.wantImage = !exportMode;
    // This matches what a recording or export start does, so the expected stamps begin at frame 0.
    rig.output.resetFrameCounter();
    QByteArray all;
    for (int i = 0; i < frames; ++i) {
        // Each frame's records are collected afresh and appended once. Without the clear, frame i
        // would repeat the records of frames 0 to i-1.
        rig.records.records.clear();
        rig.frame();
        for (const QByteArray& r : rig.records.records)
            all += r;
    }
    // The records of all frames joined in order. For frames = 1 this is one frame's size, which is
    // how bytesPerFrame gets its value.
    return all;
}

// Finds a dialog widget by its object name. If the name is absent, qFatal ends the whole run with
// the name instead of a null dereference.
template <class W>
W* part(AnimationDataSaveWindow& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(QLatin1String(name));
    if (!w)
        qFatal("no %s in the dialog", name);
    return w;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // Returns the marker "<missing>" for a file that cannot be opened, so a missing file never
    // compares equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

int bytesPerFrame(pelk::DeviceType kind)
{
    // The size of one live-recording frame at 5 fps. The tests use it to check that file sizes
    // hold only whole frames and to turn sizes into frame counts.
    return expectedRecords(kind, 5, 1, false).size();
}
} // namespace

// QTEST_MAIN runs each private slot as a test in the order declared. A slot ending in _data
// supplies the rows for the slot of the same name.
class TestRecordingControl : public QObject {
    Q_OBJECT
private slots:
    void refusalsAndFilters_data();
    void refusalsAndFilters();
    void locationIsAskedOnce();
    void aChosenFileIsReplacedOnceThenAppendedTo();
    void recordingStartsAndStopsWhilePlaying();
    void openRecordingStopsWhateverPatchCame();
    void exportWritesExactlyDurationTimesFps();
    void exportStampsCountFromStartNotFromTheFileChoice();
    void aNameWithoutSuffixGetsTheFiltersOne_data();
    void aNameWithoutSuffixGetsTheFiltersOne();
    void anExistingFileNamedByTheAddedSuffixIsAskedAbout_data();
    void anExistingFileNamedByTheAddedSuffixIsAskedAbout();
    void exportStopsLiveRecordingAndCancelLeavesEmptyFile();
    void durationDialog();
    void failedWriteStopsAndTells();
};

void TestRecordingControl::refusalsAndFilters_data()
{
    QTest::addColumn<pelk::DeviceType>("kind");
    QTest::addColumn<bool>("withPatch");
    QTest::addColumn<QString>("recordMessage");  // the toggle's and "..."'s message, or empty
    QTest::addColumn<QString>("recordFilter");   // the location dialog's filter
    QTest::addColumn<QString>("exportMessage");  // Export Scene's message when refused
    QTest::addColumn<QString>("exportFilter");

    // The refusal text is taken from the control itself, so these rows follow it if its wording
    // changes.
    const QString refusal = RecordingControl::refusalText();
    // An empty message column means no message is expected. An empty filter column means no file
    // dialog may open.
    QTest::newRow("Art-Net") << pelk::ArtNet << true << refusal << QString() << refusal << QString();
    QTest::newRow("KUPA") << pelk::KUPA << true << refusal << QString() << refusal << QString();
    QTest::newRow("TIVAN") << pelk::TIVAN << true << QString() << "kmx Dosyası (*.kmx)" << QString()
                           << "Talumox TIVAN Dosyası (*.kmx)";
    QTest::newRow("ORNA") << pelk::ORNA << true << QString() << "lkmx Dosyası (*.lkmx)" << QString()
                          << "Talumox ORN/Mardo Dosyası (*.kmx)";
    QTest::newRow("ORNIK") << pelk::ORNIK << true << QString() << "lkmx Dosyası (*.lkmx)" << QString()
                           << "Talumox ORN/Mardo Dosyası (*.kmx)";
    QTest::newRow("MARDO") << pelk::Mardo << true << QString() << "lkmx Dosyası (*.lkmx)" << QString()
                           << "Talumox ORN/Mardo Dosyası (*.kmx)";
    // This row keeps a TIVAN patch kind, but the test clears devices and pixel positions, so the
    // refusal comes from the missing patch and not from the kind.
    QTest::newRow("no patch") << pelk::TIVAN << false << "Project was not found!" << QString()
                              << "Firstly Add min 1 Patch" << QString();
}

void TestRecordingControl::refusalsAndFilters()
{
    QFETCH(pelk::DeviceType, kind);
    QFETCH(bool, withPatch);
    QFETCH(QString, recordMessage);
    QFETCH(QString, recordFilter);
    QFETCH(QString, exportMessage);
    QFETCH(QString, exportFilter);

    Station s(kind);
    if (!withPatch) {
        // Both are emptied because a patch is treated as present when either one holds entries.
        s.show.rig.pelkcore.devices.clear();
        s.show.rig.pelkcore.patchInfo.def_pikselsPos.clear();
    }
    RecordingPrompter prompter; // every dialog cancelled

    // "..." and the toggle (which asks for the location first).
    s.control.on_btn_recordLocation_clicked();
    // With no location chosen, the toggle opens the location dialog first. A refused kind instead
    // gets a second message here.
    s.control.on_btn_StartRecord_clicked();
    if (!recordMessage.isEmpty()) {
        QCOMPARE(prompter.messages, (QStringList{recordMessage, withPatch ? recordMessage : recordMessage}));
        QVERIFY(prompter.dialogFilters.isEmpty());
    } else {
        QCOMPARE(prompter.messages, QStringList());
        // An allowed kind opens the same filtered dialog twice, once from "..." and once from the
        // toggle. Both are cancelled, so nothing is set.
        QCOMPARE(prompter.dialogFilters, (QStringList{recordFilter, recordFilter}));
        QCOMPARE(prompter.dialogCaptions.first(), QStringLiteral("Select Recording Location"));
    }
    QCOMPARE(s.startRecord.text(), QStringLiteral("Start Recording"));
    // An unset recording path reads "NaN".
    QCOMPARE(s.show.rig.pelkcore.recordingPath, QStringLiteral("NaN"));
    QVERIFY(!s.show.player.isRecord);

    prompter.messages.clear();
    prompter.dialogFilters.clear();
    // Export Scene either refuses with a message or opens the save dialog, which the prompter
    // cancels.
    s.control.on_actionSave_Animation_triggered();
    if (!exportMessage.isEmpty()) {
        QCOMPARE(prompter.messages, QStringList{exportMessage});
        QVERIFY(prompter.dialogFilters.isEmpty());
    } else {
        QCOMPARE(prompter.dialogFilters, QStringList{exportFilter});
        QCOMPARE(prompter.dialogCaptions.last(), QStringLiteral("Dosya Kaydet"));
        // The cancelled save dialog leads to exactly this one message and no duration dialog.
        QCOMPARE(prompter.messages, QStringList{"Dosya adı belirtilmedi."});
    }
    // Neither a refusal nor a cancel may open the duration dialog or leave an export half started.
    QVERIFY(!s.dialog.isVisible());
    QVERIFY(!s.control.isExporting());
}

void TestRecordingControl::locationIsAskedOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("show.kmx");
    // The file gets content first so that its truncation at the start of a recording can be seen.
    testenv::writeFile(dir, "show.kmx", QByteArray("earlier"));
    Station s(pelk::TIVAN);
    RecordingPrompter prompter;

    // Cancelled: nothing starts.
    s.control.on_btn_StartRecord_clicked();
    QCOMPARE(s.startRecord.text(), QStringLiteral("Start Recording"));
    // Chosen: the recording starts at once; the field turns black the first time only.
    prompter.fileAnswers << path;
    // The prompter answers the dialog the toggle opens, so one click both chooses the location and
    // starts recording.
    s.control.on_btn_StartRecord_clicked();
    QCOMPARE(s.startRecord.text(), QStringLiteral("Stop Recording"));
    QVERIFY(s.show.player.isRecord);
    QCOMPARE(s.location.text(), path);
    // The colors are set when the first location is accepted.
    QCOMPARE(s.location.styleSheet(), QStringLiteral("color:rgb(0,0,0); background-color:rgb(255,255,255);"));
    // The sheet is cleared so the next check shows whether a second choice sets it again; the test
    // expects it not to.
    s.location.setStyleSheet(QString());
    prompter.fileAnswers << dir.filePath("other.kmx");
    s.control.on_btn_recordLocation_clicked(); // a new location for the next start
    QCOMPARE(s.location.styleSheet(), QString());
    // The toggle is on here, so this click stops the recording and opens no dialog.
    s.control.on_btn_StartRecord_clicked();
    QCOMPARE(s.startRecord.text(), QStringLiteral("Start Recording"));
    QVERIFY(!s.show.player.isRecord);
    // Three dialogs: the cancelled first start, the chosen path, and "...". Stopping opened none.
    QCOMPARE(prompter.dialogCaptions.size(), 3);

    // The user agreed to replace show.kmx: its earlier content is gone, though playback
    // never ran.
    QCOMPARE(readAll(path), QByteArray());
    // Choosing other.kmx through "..." only records the path; the file is created only when a
    // recording starts.
    QVERIFY(!QFile::exists(dir.filePath("other.kmx")));
}

void TestRecordingControl::aChosenFileIsReplacedOnceThenAppendedTo()
{
    QTemporaryDir dir;
    // 21 bytes × 40 = 840 bytes that can be recognized, so a leftover can be found in the file
    // later.
    const QByteArray earlier = QByteArray("an earlier recording ").repeated(40);
    const QString path = testenv::writeFile(dir, "show.lkmx", earlier);
    Station s(pelk::ORNA, 5);
    RecordingPrompter prompter;
    const int perFrame = bytesPerFrame(pelk::ORNA);
    // Records until the file holds `bytes` or more.
    const auto recordUntil = [&](qint64 bytes) {
        s.control.on_btn_StartRecord_clicked();
        QVERIFY(s.control.isRecording());
        QVERIFY(testenv::waitUntil([&] { return QFileInfo(path).size() >= bytes; }));
        s.control.on_btn_StartRecord_clicked();
        QVERIFY(!s.control.isRecording());
    };
    // Playback runs in its own thread for the whole test, so frames keep arriving while recordings
    // start and stop.
    s.show.rig.pelkcore.videoPlay.PlayPause = true;
    s.show.player.start();

    // The existing file chosen in the dialog (which asked, and the user said Yes):
    // the first recording replaces it.
    prompter.fileAnswers << path;
    s.control.on_btn_recordLocation_clicked();
    QCOMPARE(readAll(path), earlier); // choosing alone writes nothing
    // Three frames are enough to show the old content was replaced and not written after.
    recordUntil(3 * perFrame);
    const QByteArray first = readAll(path);
    // On failure, the first 32 bytes are printed as hex.
    QVERIFY2(!first.contains("earlier"), qPrintable(testenv::hex(first.left(32))));
    QCOMPARE(first.size() % perFrame, 0);

    // Started again in the same run: added after the first one.
    recordUntil(first.size() + 3 * perFrame);
    const QByteArray both = readAll(path);
    QVERIFY(both.startsWith(first));
    QCOMPARE(both.size() % perFrame, 0);

    // Chosen again: the user agreed again, so it is replaced again.
    const QByteArray mark("marked after the second recording");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
        QCOMPARE(file.write(mark), qint64(mark.size()));
    }
    prompter.fileAnswers << path;
    // Choosing the same path again re-arms the replacement, so the next start truncates once more.
    s.control.on_btn_recordLocation_clicked();
    recordUntil(3 * perFrame);
    const QByteArray again = readAll(path);
    QVERIFY(!again.contains(mark));
    QCOMPARE(again.size() % perFrame, 0);
    // Playback is stopped before the temporary directory is removed at the end of the test.
    s.show.player.stopAndWait();
    QVERIFY(prompter.messages.isEmpty());
}

void TestRecordingControl::recordingStartsAndStopsWhilePlaying()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("live.kmx");
    Station s(pelk::TIVAN, 5);
    RecordingPrompter prompter;
    const int perFrame = bytesPerFrame(pelk::TIVAN);

    // Started while the show is paused: the records follow the reset counter exactly.
    s.show.rig.pelkcore.videoPlay.PlayPause = false;
    s.show.player.start();
    QVERIFY(testenv::waitUntil([&] { return s.show.player.isIdleInPause(); }));
    prompter.fileAnswers << path;
    s.control.on_btn_StartRecord_clicked();
    QVERIFY(s.show.player.isRecord);
    s.show.player.resumePlayback();
    // 40 frames is 8 s at 5 fps.
    QVERIFY(testenv::waitUntil([&] { return QFileInfo(path).size() >= 40 * perFrame; }));
    // Stopped while playing: whole frames only, byte for byte.
    s.control.on_btn_StartRecord_clicked();
    QCOMPARE(s.startRecord.text(), QStringLiteral("Start Recording"));
    const QByteArray first = readAll(path);
    QCOMPARE(first.size() % perFrame, 0);
    // Compared as hex, so a mismatch prints readable bytes. The frame count comes from the size,
    // for example 41 × perFrame gives 41 frames.
    QCOMPARE(testenv::hex(first), testenv::hex(expectedRecords(pelk::TIVAN, 5, first.size() / perFrame, false)));
    // Nothing is added once stopped.
    const int framesAtStop = s.show.frames;
    QVERIFY(testenv::waitUntil([&] { return s.show.frames > framesAtStop + 20; }));
    QCOMPARE(readAll(path).size(), first.size());

    // Started again while playing: appended, and its time stamps start again.
    s.control.on_btn_StartRecord_clicked();
    QVERIFY(testenv::waitUntil([&] { return QFileInfo(path).size() >= first.size() + 20 * perFrame; }));
    s.control.on_btn_StartRecord_clicked();
    // The thread is stopped before reading, so the file no longer changes under the checks.
    s.show.player.stopAndWait();
    const QByteArray all = readAll(path);
    QVERIFY(all.startsWith(first));
    const QByteArray second = all.mid(first.size());
    QCOMPARE(second.size() % perFrame, 0);
    // At most one frame of the new recording can have run before the counter was reset.
    const QByteArray expected = expectedRecords(pelk::TIVAN, 5, second.size() / perFrame + 1, false);
    QVERIFY2(second == expected.left(second.size()) || second == expected.mid(perFrame),
             qPrintable(testenv::hex(second.left(2 * perFrame))));
}

void TestRecordingControl::openRecordingStopsWhateverPatchCame()
{
    QTemporaryDir dir;
    Station s(pelk::ORNA);
    RecordingPrompter prompter;
    prompter.fileAnswers << dir.filePath("a.lkmx");
    s.control.on_btn_StartRecord_clicked();
    QVERIFY(s.control.isRecording());
    // A new Art-Net patch: starting is refused, but the open recording still stops.
    s.show.rig.pelkcore.currDeviceType = pelk::ArtNet;
    // Stopping does not depend on the kind, so the open recording ends without a message.
    s.control.on_btn_StartRecord_clicked();
    QVERIFY(!s.control.isRecording());
    QVERIFY(!s.show.player.isRecord);
    QCOMPARE(s.startRecord.text(), QStringLiteral("Start Recording"));
    QVERIFY(prompter.messages.isEmpty());
    // Only a new start checks the kind, and it is refused with the usual text.
    s.control.on_btn_StartRecord_clicked();
    QCOMPARE(prompter.messages, QStringList{RecordingControl::refusalText()});
}

void TestRecordingControl::exportWritesExactlyDurationTimesFps()
{
    QTemporaryDir dir;
    const QString path = testenv::writeFile(dir, "scene.kmx", QByteArray("to be replaced"));
    Station s(pelk::TIVAN, 5);
    RecordingPrompter prompter;
    prompter.fileAnswers << path;
    // Choosing the file opens the duration dialog and empties the file at once, before any frame
    // is written.
    s.control.on_actionSave_Animation_triggered();
    QVERIFY(s.dialog.isVisible());
    QCOMPARE(readAll(path), QByteArray()); // truncated

    // Two seconds typed into the seconds section, then Start; the stage is paused.
    QVERIFY(!s.show.rig.pelkcore.videoPlay.PlayPause.load());
    // The seconds section is current, as durationDialog shows, so two Up presses take the duration
    // from 0 to 2 s.
    QTest::keyClick(part<QTimeEdit>(s.dialog, "timeEdit"), Qt::Key_Up);
    QTest::keyClick(part<QTimeEdit>(s.dialog, "timeEdit"), Qt::Key_Up);
    QCOMPARE(s.dialog.recordLength, 2);
    // pushButton_2 is the dialog's Start; durationDialog checks that it emits Start.
    QTest::mouseClick(part<QPushButton>(s.dialog, "pushButton_2"), Qt::LeftButton);
    QVERIFY(!s.mainWindow.isVisible());
    // The wait runs up to 15 s, because a 2 s export goes through the real playback thread.
    QTRY_VERIFY_WITH_TIMEOUT(!s.control.isExporting(), 15000);
    QVERIFY(s.mainWindow.isVisible());
    QVERIFY(!s.dialog.isVisible());
    // After the export, the frame number returns to 0 and the size label shows its starting text
    // again.
    QCOMPARE(s.show.player.currFrameNumb.load(), 0);
    QCOMPARE(part<QLabel>(s.dialog, "lbl_CurrFileSize")->text(), QStringLiteral("Current File Size: 0000.00Byte "));

    // The playback thread goes on (paused); the file has exactly 2 x 5 frames.
    QTest::qWait(50);
    const QByteArray bytes = readAll(path);
    // 2 s × 5 fps = 10 frames, in export-mode records.
    QCOMPARE(bytes.size(), 10 * bytesPerFrame(pelk::TIVAN));
    QCOMPARE(testenv::hex(bytes), testenv::hex(expectedRecords(pelk::TIVAN, 5, 10, true)));
    QVERIFY(!s.show.rig.pelkcore.videoPlay.PlayPause.load());

    // The next export starts with the same duration.
    prompter.fileAnswers << dir.filePath("again.kmx");
    s.control.on_actionSave_Animation_triggered();
    QCOMPARE(s.dialog.recordLength, 2);
    // Closing the dialog ends the export and brings the main window back.
    s.dialog.close(); // closing the dialog cancels
    QVERIFY(!s.control.isExporting());
    QVERIFY(s.mainWindow.isVisible());
}

void TestRecordingControl::exportStampsCountFromStartNotFromTheFileChoice()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scene.kmx");
    Station s(pelk::TIVAN, 5);
    RecordingPrompter prompter;
    // Playing while the user takes their time in the duration dialog.
    s.show.rig.pelkcore.videoPlay.PlayPause = true;
    s.show.player.start();
    prompter.fileAnswers << path;
    s.control.on_actionSave_Animation_triggered();
    QVERIFY(s.dialog.isVisible());
    const int framesAtChoice = s.show.frames;
    QVERIFY(testenv::waitUntil([&] { return s.show.frames > framesAtChoice + 45; })); // 9 s at 5 fps
    // One Up press sets 1 s.
    QTest::keyClick(part<QTimeEdit>(s.dialog, "timeEdit"), Qt::Key_Up);
    QCOMPARE(s.dialog.recordLength, 1);
    QTest::mouseClick(part<QPushButton>(s.dialog, "pushButton_2"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!s.control.isExporting(), 15000);
    s.show.player.stopAndWait();

    // One second of frames, stamped from 0 as if nothing had played before Start.
    const QByteArray bytes = readAll(path);
    // 1 s × 5 fps = 5 frames, stamped from 0. The 45 or more frames played before Start are
    // neither written nor counted.
    QCOMPARE(bytes.size(), 5 * bytesPerFrame(pelk::TIVAN));
    QCOMPARE(testenv::hex(bytes), testenv::hex(expectedRecords(pelk::TIVAN, 5, 5, true)));
}

void TestRecordingControl::aNameWithoutSuffixGetsTheFiltersOne_data()
{
    QTest::addColumn<pelk::DeviceType>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("recording");
    QTest::addColumn<QString>("export_");
    // A bare name gets the recording filter's suffix: .lkmx for ORNA, MARDO and ORNIK, and .kmx
    // for TIVAN. Export always gets .kmx.
    QTest::newRow("ORNA, bare") << pelk::ORNA << "show" << "show.lkmx" << "show.kmx";
    QTest::newRow("MARDO, bare") << pelk::Mardo << "show" << "show.lkmx" << "show.kmx";
    QTest::newRow("TIVAN, bare") << pelk::TIVAN << "show" << "show.kmx" << "show.kmx";
    // A name that already has a suffix keeps it, even one neither filter uses.
    QTest::newRow("suffix kept") << pelk::ORNA << "show.rec" << "show.rec" << "show.rec";
    // The dot in the folder name must not count as a suffix, so "v1.2/show" still gets .lkmx or
    // .kmx.
    QTest::newRow("dotted folder") << pelk::ORNIK << "v1.2/show" << "v1.2/show.lkmx" << "v1.2/show.kmx";
}

void TestRecordingControl::aNameWithoutSuffixGetsTheFiltersOne()
{
    QFETCH(pelk::DeviceType, kind);
    QFETCH(QString, typed);
    QFETCH(QString, recording);
    QFETCH(QString, export_);
    QTemporaryDir dir;
    // The dotted folder has to exist for the answered path to be usable.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("v1.2")));
    Station s(kind);
    RecordingPrompter prompter;
    prompter.fileAnswers << dir.filePath(typed);
    s.control.on_btn_recordLocation_clicked();
    QCOMPARE(s.location.text(), dir.filePath(recording));
    QCOMPARE(s.show.rig.pelkcore.recordingPath, dir.filePath(recording));

    prompter.fileAnswers << dir.filePath(typed);
    // Choosing the export file creates it at once with the added suffix, which the next check
    // reads.
    s.control.on_actionSave_Animation_triggered();
    QVERIFY(s.control.isExporting());
    QVERIFY(QFile::exists(dir.filePath(export_)));
    // Closing the dialog cancels the export this test started.
    s.dialog.close();
}

void TestRecordingControl::anExistingFileNamedByTheAddedSuffixIsAskedAbout_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // Both rows cover one answer to the replace question, once for "Start Recording" and once for
    // Export Scene.
    QTest::newRow("No") << QMessageBox::No;
    QTest::newRow("Yes") << QMessageBox::Yes;
}

void TestRecordingControl::anExistingFileNamedByTheAddedSuffixIsAskedAbout()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QTemporaryDir dir;
    const QByteArray earlier = QByteArray("last week's recording ").repeated(40);
    const QString path = testenv::writeFile(dir, "show.lkmx", earlier);
    const QString other = dir.filePath("other.lkmx");
    Station s(pelk::ORNA, 5);
    RecordingPrompter prompter;
    const int perFrame = bytesPerFrame(pelk::ORNA);
    // The prompter records each question as caption, "|", then text. The question names the file
    // with the suffix that was added.
    const QString asked = QStringLiteral("Select Recording Location|show.lkmx already exists.\nDo you want to replace it?");
    s.show.rig.pelkcore.videoPlay.PlayPause = true;
    s.show.player.start();
    // Unlike the earlier recordUntil, this one does not start the recording; the caller has
    // already started it.
    const auto recordUntil = [&](const QString& file, qint64 bytes) {
        QVERIFY(s.control.isRecording());
        QVERIFY(testenv::waitUntil([&] { return QFileInfo(file).size() >= bytes; }));
        s.control.on_btn_StartRecord_clicked();
        QVERIFY(!s.control.isRecording());
    };

    // "show" typed in the dialog Start Recording opens: the dialog found no such file.
    prompter.fileAnswers << dir.filePath("show");
    prompter.answers << answer;
    s.control.on_btn_StartRecord_clicked();
    QCOMPARE(prompter.questions, QStringList{asked});
    if (answer == QMessageBox::Yes) {
        QCOMPARE(s.location.text(), path);
        // Yes starts the recording on the full path and truncates the old content.
        recordUntil(path, 3 * perFrame);
        const QByteArray replaced = readAll(path);
        QVERIFY(!replaced.contains("last week"));
        QCOMPARE(replaced.size() % perFrame, 0);
    } else {
        // Nothing starts, the location is as it was.
        QVERIFY(!s.control.isRecording());
        // No leaves the location text and the recording path as they were before, here still
        // unset.
        QCOMPARE(s.location.text(), QStringLiteral("Record Location"));
        QCOMPARE(s.show.rig.pelkcore.recordingPath, QStringLiteral("NaN"));

        // A location chosen before stays when the user says No to "show" from "...".
        prompter.fileAnswers << other;
        s.control.on_btn_recordLocation_clicked();
        prompter.fileAnswers << dir.filePath("show");
        prompter.answers << answer;
        s.control.on_btn_recordLocation_clicked();
        QCOMPARE(prompter.questions, (QStringList{asked, asked}));
        QCOMPARE(s.location.text(), other);
        QCOMPARE(s.show.rig.pelkcore.recordingPath, other);
        // Recording to other.lkmx leaves show.lkmx untouched.
        s.control.on_btn_StartRecord_clicked();
        recordUntil(other, 3 * perFrame);
        QCOMPARE(readAll(path), earlier);
    }

    // Export Scene's name gets its suffix the same way and is asked about the same way.
    const QByteArray scene("an earlier export");
    const QString scenePath = testenv::writeFile(dir, "scene.kmx", scene);
    // Export adds .kmx to "scene" and asks about scene.kmx the same way.
    prompter.fileAnswers << dir.filePath("scene");
    prompter.answers << answer;
    s.control.on_actionSave_Animation_triggered();
    QCOMPARE(prompter.questions.last(), QStringLiteral("Dosya Kaydet|scene.kmx already exists.\nDo you want to replace it?"));
    QCOMPARE(s.control.isExporting(), answer == QMessageBox::Yes);
    // Yes empties the file and starts the export; No leaves its content as it was.
    QCOMPARE(readAll(scenePath), answer == QMessageBox::Yes ? QByteArray() : scene);
    s.dialog.close();
    s.show.player.stopAndWait();
}

void TestRecordingControl::exportStopsLiveRecordingAndCancelLeavesEmptyFile()
{
    QTemporaryDir dir;
    Station s(pelk::Mardo);
    RecordingPrompter prompter;
    prompter.fileAnswers << dir.filePath("live.lkmx");
    // A live recording runs when Export Scene is chosen.
    s.control.on_btn_StartRecord_clicked();
    QVERIFY(s.control.isRecording());

    prompter.fileAnswers << dir.filePath("scene.kmx");
    // Choosing an export file stops the live recording first and resets the toggle's text.
    s.control.on_actionSave_Animation_triggered();
    QVERIFY(!s.control.isRecording());
    QCOMPARE(s.startRecord.text(), QStringLiteral("Start Recording"));
    QVERIFY(s.control.isExporting());
    // Cancel before Start: the empty file stays, closed; nothing more is written.
    QTest::mouseClick(part<QPushButton>(s.dialog, "pushButton"), Qt::LeftButton);
    QVERIFY(!s.control.isExporting());
    QVERIFY(!s.dialog.isVisible());
    QVERIFY(QFile::exists(dir.filePath("scene.kmx")));
    QCOMPARE(QFileInfo(dir.filePath("scene.kmx")).size(), qint64(0));
    // The output's recording file is closed after a cancel, so nothing more reaches the empty
    // scene file.
    QVERIFY(!s.show.rig.output.recordingFile().isOpen());
}

void TestRecordingControl::durationDialog()
{
    // This core is separate from any Station, so 25 fps here affects only this dialog.
    PelkCore pelkcore;
    pelkcore.FPS = 25;
    RecordingPrompter prompter;
    AnimationDataSaveWindow dialog(&pelkcore);
    QSignalSpy starts(&dialog, &AnimationDataSaveWindow::Start);
    // Start with no duration set shows a message and emits nothing.
    QTest::mouseClick(part<QPushButton>(dialog, "pushButton_2"), Qt::LeftButton);
    QCOMPARE(prompter.messages, QStringList{"Please specify the recording duration!"});
    QCOMPARE(starts.count(), 0);
    QCOMPARE(part<QTimeEdit>(dialog, "timeEdit")->maximumTime(), QTime(1, 0, 0));
    QCOMPARE(part<QTimeEdit>(dialog, "timeEdit")->displayFormat(), QStringLiteral("HH:mm:ss"));

    // The slot is called by name through the meta-object, the same way the time edit's change
    // would reach it. 1:00:00 gives 3600 s.
    QMetaObject::invokeMethod(&dialog, "on_timeEdit_userTimeChanged", Q_ARG(QTime, QTime(1, 0, 0)));
    QCOMPARE(dialog.recordLength, 3600);
    QMetaObject::invokeMethod(&dialog, "on_timeEdit_userTimeChanged", Q_ARG(QTime, QTime(0, 0, 10)));
    // Start emits the length in seconds, here 10.
    QTest::mouseClick(part<QPushButton>(dialog, "pushButton_2"), Qt::LeftButton);
    QCOMPARE(starts.count(), 1);
    QCOMPARE(starts.first().first().toInt(), 10);

    // 10 s at 25 FPS: the bar runs from 0 to 9 and stops one step short.
    QList<int> values;
    for (int i = 0; i < 250; ++i) {
        dialog.ShowDataSize(QStringLiteral("%1.00 Byte").arg(i));
        if (values.isEmpty() || values.last() != part<QProgressBar>(dialog, "progressBar")->value())
            values << part<QProgressBar>(dialog, "progressBar")->value();
    }
    // The bar moves one step for every 25 calls and reaches only 9 of its maximum 10.
    QCOMPARE(values, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The label shows the last text passed, unchanged.
    QCOMPARE(part<QLabel>(dialog, "lbl_CurrFileSize")->text(), QStringLiteral("249.00 Byte"));
    // SetDefault resets the bar to 0 and keeps both its maximum and the length.
    dialog.SetDefault();
    QCOMPARE(part<QProgressBar>(dialog, "progressBar")->value(), 0);
    QCOMPARE(part<QProgressBar>(dialog, "progressBar")->maximum(), 10);
    QCOMPARE(dialog.recordLength, 10);

    // Focus that is no click (the window's activation, Tab) leaves the seconds current.
    auto* edit = part<QTimeEdit>(dialog, "timeEdit");
    dialog.show();
    // The window has to be active before the focus reasons behave as they do for a user.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(edit->currentSection(), QDateTimeEdit::SecondSection);
    // Up changes the current seconds section from 0:00:00 to 0:00:01, which sets a length of 1 s.
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->time(), QTime(0, 0, 1));
    QCOMPARE(dialog.recordLength, 1);
}

void TestRecordingControl::failedWriteStopsAndTells()
{
    // On Linux, /dev/full can be opened, but every write to it fails for lack of space, so it
    // forces a write error.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    Station s(pelk::ORNIK);
    RecordingPrompter prompter;
    prompter.fileAnswers << QStringLiteral("/dev/full");
    // Opening the path works, so the recording starts. The failure comes with the first frame
    // written.
    s.control.on_btn_StartRecord_clicked();
    QVERIFY(s.control.isRecording());
    s.show.rig.pelkcore.videoPlay.PlayPause = true;
    // Playback makes frames flow, and the first write to /dev/full fails.
    s.show.player.start();
    QTRY_VERIFY(!s.control.isRecording());
    QCOMPARE(s.startRecord.text(), QStringLiteral("Start Recording"));
    // One message only, even though later frames would fail as well.
    QCOMPARE(prompter.messages.size(), 1);
    QVERIFY(prompter.messages.first().startsWith("Recording stopped"));
    QVERIFY(!s.show.player.isRecord);
}

// QTEST_MAIN builds the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestRecordingControl)
#include "tst_recordingcontrol.moc"
