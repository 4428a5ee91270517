// The shared model: defaults, records, the patch hand-over to workers, the
// settings copy and the message seam. Sending is in tst_coresend.
#include "Patch/labelpatchstyle.h"
#include "engine/model/pelkcore.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <thread>

class TestPelkCore : public QObject {
    Q_OBJECT
private slots:
    void modelDefaults_data();
    void modelDefaults();
    void patchRecordDefaults();
    void deviceTags_data();
    void deviceTags();
    void familyTable_data();
    void familyTable();
    void recordCopiesAreWhole();
    void publishedPatchIsIndependentOfLaterEdits();
    void snapshotReadDuringEditsFromWorker();
    void settingsCopyFromWorkerWhileGuiEdits();
    void captureRegionHandOver();
    void messagesGoToInstalledSink();
    void realMessageBoxBlocksUntilClosed();
};

void TestPelkCore::modelDefaults_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");
    // Static, so a single model is built once. Each row copies its value into a QVariant when the
    // data function runs, which means every row sees the defaults as constructed.
    static PelkCore pelkcore; // one model, many rows
    QTest::newRow("videoFiles empty") << QVariant(pelkcore.videoFiles.size()) << QVariant(0);
    QTest::newRow("videoCount") << QVariant(pelkcore.videoCount) << QVariant(-1);
    QTest::newRow("isDragging") << QVariant(pelkcore.isDragging) << QVariant(false);
    QTest::newRow("startPos") << QVariant(pelkcore.startPos) << QVariant(QPoint(0, 0));
    QTest::newRow("onClickedItem empty") << QVariant(bool(pelkcore.onClickedItem)) << QVariant(false);
    QTest::newRow("videoScale") << QVariant(pelkcore.videoScale.load()) << QVariant(1.0);
    QTest::newRow("animationPreviewScale") << QVariant(pelkcore.animationPreviewScale.load()) << QVariant(1.0);
    QTest::newRow("layerCount") << QVariant(pelkcore.layerCount) << QVariant(-1);
    QTest::newRow("scroll values") << QVariant(pelkcore.horizontalBar_value + pelkcore.verticalBar_value) << QVariant(0);
    QTest::newRow("videoDelay") << QVariant(pelkcore.videoDelay.load()) << QVariant(30);
    QTest::newRow("hideVideoBackground") << QVariant(pelkcore.hideVideoBackground.load()) << QVariant(false);
    QTest::newRow("enableMultipleOperations") << QVariant(pelkcore.enableMultipleOperations.load()) << QVariant(false);
    QTest::newRow("no layers") << QVariant(pelkcore.videoEditItems.size()) << QVariant(0);
    QTest::newRow("viewBlockIndex") << QVariant(pelkcore.viewBlockIndex.load()) << QVariant(QPoint(-1, -1));
    QTest::newRow("no scene panels") << QVariant(pelkcore.lbl_Displays.size()) << QVariant(0);
    QTest::newRow("displayCount") << QVariant(pelkcore.displayCount) << QVariant(1);
    QTest::newRow("no frames") << QVariant(pelkcore.curr_Frames.size()) << QVariant(0);
    QTest::newRow("simulatePatch") << QVariant(pelkcore.simulatePatch.load()) << QVariant(false);
    QTest::newRow("manual white") << QVariant(pelkcore.manuelWhiteChannelState.load()) << QVariant(false);
    QTest::newRow("manual white value") << QVariant(pelkcore.manuelWhiteChannelValue.load()) << QVariant(0);
    QTest::newRow("recordingPath") << QVariant(pelkcore.recordingPath) << QVariant(QString("NaN"));
    QTest::newRow("PlayPause") << QVariant(pelkcore.videoPlay.PlayPause.load()) << QVariant(false);
    QTest::newRow("cameraIndex") << QVariant(pelkcore.cameraIndex.load()) << QVariant(-1);
    QTest::newRow("stage patch panel") << QVariant(pelkcore.patch == nullptr) << QVariant(true);
    QTest::newRow("animationType") << QVariant(int(pelkcore.animationType.load())) << QVariant(0);
    QTest::newRow("no clips") << QVariant(pelkcore.animations.size() + pelkcore.animations_D.size()) << QVariant(0);
    QTest::newRow("patch_Style") << QVariant(int(pelkcore.patch_Style)) << QVariant(int(LabelPatchStyle::HandCursor));
    QTest::newRow("patternType") << QVariant(int(pelkcore.patternType)) << QVariant(int(pelk::Begin_LB_To_Up));
    QTest::newRow("currDeviceType") << QVariant(int(pelkcore.currDeviceType.load())) << QVariant(int(pelk::ArtNet));
    // The three cursor indexes are compared as one list so a single row covers them all.
    QTest::newRow("cursor") << QVariant::fromValue(QList<int>{pelkcore.curr_DeviceIndex, pelkcore.curr_UniverseIndex, pelkcore.curr_FixtureIndex})
                            << QVariant::fromValue(QList<int>{0, 0, 0});
    QTest::newRow("currColorSpace")
        << QVariant::fromValue(QList<int>(pelkcore.currColorSpace.begin(), pelkcore.currColorSpace.end()))
        << QVariant::fromValue(QList<int>{pelk::R, pelk::G, pelk::B, pelk::N, pelk::N, pelk::N});
    QTest::newRow("MaxChannelSize") << QVariant(pelkcore.MaxChannelSize.load()) << QVariant(0);
    QTest::newRow("currChSize") << QVariant(pelkcore.currChSize) << QVariant(3);
    QTest::newRow("FPS") << QVariant(pelkcore.FPS.load()) << QVariant(30);
    QTest::newRow("ipType") << QVariant(int(pelkcore.ipVariables.ipType)) << QVariant(int(pelk::SelectedTaluverse));
    QTest::newRow("no devices") << QVariant(pelkcore.devices.size()) << QVariant(0);
    QTest::newRow("no undo snapshots") << QVariant(pelkcore.qv_deviceChange.size() + pelkcore.qv_deviceindexes.size()) << QVariant(0);
    QTest::newRow("rectangle size") << QVariant(pelkcore.NumberOfHorizontalLed + pelkcore.NumberOfVerticalLed) << QVariant(0);
    QTest::newRow("patchInfo positions") << QVariant(pelkcore.patchInfo.def_pikselsPos.size()) << QVariant(0);
    QTest::newRow("patchInfo spacing") << QVariant(pelkcore.patchInfo.def_PointSpacing) << QVariant(10);
    QTest::newRow("patchInfo size invalid") << QVariant(pelkcore.patchInfo.def_Size.isValid()) << QVariant(false);
    QTest::newRow("patchInfo pixmap null") << QVariant(pelkcore.patchInfo.defn_Pixmap.isNull()) << QVariant(true);
    QTest::newRow("recording counter") << QVariant(pelkcore.time) << QVariant(0u);
    QTest::newRow("no replies") << QVariant(pelkcore.ArtPollReplyVec.size()) << QVariant(0);
    // The three output flags are ORed so a single row shows that all of them start off.
    QTest::newRow("output off") << QVariant(pelkcore.udpTransferOpen.load() || pelkcore.fullChannelOpen.load() || pelkcore.is1024Channel.load())
                                << QVariant(false);
    QTest::newRow("no socket") << QVariant(pelkcore.udpSocket == nullptr) << QVariant(true);
    QTest::newRow("3-D panel null") << QVariant(pelkcore._3dDisplayView == nullptr) << QVariant(true);
    QTest::newRow("angle a") << QVariant(pelkcore.a.load()) << QVariant(-1.2f);
    QTest::newRow("angle b") << QVariant(pelkcore.b.load()) << QVariant(-0.25f);
    QTest::newRow("angle c") << QVariant(pelkcore.c.load()) << QVariant(0.0f);
    QTest::newRow("currPatchImage null") << QVariant(pelkcore.currPatchImage.isNull()) << QVariant(true);
}

void TestPelkCore::modelDefaults()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

void TestPelkCore::patchRecordDefaults()
{
    const PelkCore::Universe u;
    // This default name is the caption an Art-Net universe added from the canvas shows, as in
    // "Taluverse Name(1)".
    QCOMPARE(u.subItemVariables.UniverseName, QString("Taluverse Name"));
    QCOMPARE(int(u.subItemVariables.Universe), 0);
    QCOMPARE(int(u.subItemVariables.Subnet), 0);
    QCOMPARE(int(u.subItemVariables.Net), 0);
    QCOMPARE(u.subItemVariables.cboxIndex, 0);
    QCOMPARE(u.subItemVariables.startAddress, 0);
    // A universe's own FPS default is 25, while the model's FPS default is 30.
    QCOMPARE(u.subItemVariables.FPS, 25);
    QVERIFY(u.fixtures.isEmpty());
    QCOMPARE(u.TotalChannel_Size, qint64(0));
    QCOMPARE(u.ipCode, (std::array<int, 4>{-1, -1, -1, -1}));

    const PelkCore::VideoEditItem layer;
    QCOMPARE(layer.currDisplayIndex, -1);
    QVERIFY(layer.blockWindows.isEmpty() && layer.selectedWindowIndex.isEmpty());
    QVERIFY(layer.lbl_SelectedItem == nullptr);
}

void TestPelkCore::deviceTags_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("bytes");
    QTest::newRow("ORNIK") << 0 << "4F 52 4E 49 4B 00 00 00 00 00";
    QTest::newRow("ORNA") << 1 << "4F 52 4E 41 00 00 00 00 00 00";
    QTest::newRow("MARDO") << 2 << "4D 41 52 44 4F 00 00 00 00 00";
    QTest::newRow("TIVAN") << 3 << "54 49 56 41 4E 00 00 00 00 00";
    QTest::newRow("OTHER") << 4 << "4F 54 48 45 52 00 00 00 00 00";
    QTest::newRow("NODEVICE") << 5 << "4E 4F 44 45 56 49 43 45 00 00";
}

void TestPelkCore::deviceTags()
{
    QFETCH(int, which);
    QFETCH(QString, bytes);
    const PelkCore pelkcore;
    // The pointers are listed in the order of the data rows, so the row's index picks its tag. All
    // ten bytes are compared as hex, including the trailing zero bytes.
    const std::array<char, 10>* tags[] = {&pelkcore.DEVICE_TYPE_ORNIK, &pelkcore.DEVICE_TYPE_ORNA, &pelkcore.DEVICE_TYPE_MARDO,
                                          &pelkcore.DEVICE_TYPE_TIVAN, &pelkcore.DEVICE_TYPE_OTHER, &pelkcore.DEVICE_TYPE_NoDevice};
    QCOMPARE(testenv::hex(tags[which]->data(), 10), bytes);
}

void TestPelkCore::familyTable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("universes");
    QTest::addColumn<int>("channels");
    QTest::newRow("ArtNet") << int(pelk::ArtNet) << 1 << 512;
    // These counts are the universes newPatch seeds for each family: TIVAN 64, KUPA and ORNA 8,
    // Art-Net 1.
    QTest::newRow("TIVAN") << int(pelk::TIVAN) << 64 << 1024;
    QTest::newRow("KUPA") << int(pelk::KUPA) << 8 << 1024;
    QTest::newRow("ORNIK") << int(pelk::ORNIK) << 6 << 4096;
    QTest::newRow("ORNA") << int(pelk::ORNA) << 8 << 4096;
    QTest::newRow("Mardo") << int(pelk::Mardo) << 1 << 4096;
}

void TestPelkCore::familyTable()
{
    QFETCH(int, type);
    QFETCH(int, universes);
    QFETCH(int, channels);
    const auto info = pelk::familyInfo(pelk::DeviceType(type));
    QCOMPARE(info.universesPerDevice, universes);
    QCOMPARE(info.maxChannelSize, channels);
}

// One universe with one RGBW fixture of 4 channels, with its LEDs along y = 0. TotalChannel_Size
// is set by hand to leds × 4, for example 12 for 3 LEDs.
static PelkCore::Device makeDevice(int leds)
{
    PelkCore::Fixture f;
    f.ch_Size = 4;
    f.rgb_ColorSpace = {pelk::R, pelk::G, pelk::B, pelk::W, pelk::N, pelk::N};
    for (int i = 0; i < leds; ++i)
        f.LedPosInU << QPoint(i, 0);
    PelkCore::Universe u;
    u.fixtures << f;
    u.TotalChannel_Size = qint64(leds) * f.ch_Size;
    PelkCore::Device d;
    d.deviceSize = 1;
    d.universe << u;
    return d;
}

void TestPelkCore::recordCopiesAreWhole()
{
    QVector<PelkCore::Device> devices{makeDevice(3)};
    // Copying the device list must copy the nested universes and fixtures too: the edits below
    // leave the snapshot at 3 LEDs and 12 channels.
    const QVector<PelkCore::Device> snapshot = devices;
    devices[0].universe[0].fixtures[0].LedPosInU << QPoint(9, 9);
    devices[0].universe[0].TotalChannel_Size += 4;
    QCOMPARE(snapshot[0].universe[0].fixtures[0].LedPosInU.size(), 3);
    QCOMPARE(snapshot[0].universe[0].TotalChannel_Size, qint64(12));
    QCOMPARE(snapshot[0].universe[0].fixtures[0].rgb_ColorSpace[3], pelk::W);
}

void TestPelkCore::publishedPatchIsIndependentOfLaterEdits()
{
    PelkCore pelkcore;
    // A snapshot exists even before anything is published, and its device list is empty.
    QVERIFY(pelkcore.patchSnapshot());
    QVERIFY(pelkcore.patchSnapshot()->devices.isEmpty());
    pelkcore.devices << makeDevice(2);
    pelkcore.patchInfo.def_pikselsPos = {QPoint(0, 0), QPoint(1, 0)};
    pelkcore.MaxChannelSize = 512;
    pelkcore.currDeviceType = pelk::KUPA;
    QVERIFY(pelkcore.patchSnapshot()->devices.isEmpty()); // nothing seen before publishing
    // Publishing captures the devices, the pixel positions from patchInfo, the channel limit and
    // the device type at this moment.
    pelkcore.publishPatch();
    const auto published = pelkcore.patchSnapshot();
    // Clearing a fixture's LEDs and then the whole list after publishing must leave the published
    // copy unchanged.
    pelkcore.devices[0].universe[0].fixtures[0].LedPosInU.clear();
    pelkcore.devices.clear();
    QCOMPARE(published->devices.size(), 1);
    QCOMPARE(published->devices[0].universe[0].fixtures[0].LedPosInU.size(), 2);
    QCOMPARE(published->pixelPositions.size(), 2);
    QCOMPARE(published->maxChannelSize, 512);
    QCOMPARE(published->deviceType, pelk::KUPA);
}

void TestPelkCore::snapshotReadDuringEditsFromWorker()
{
    // The GUI thread edits and publishes while a worker walks every snapshot it gets;
    // under AddressSanitizer a shared list mutated in place would show up here.
    PelkCore pelkcore;
    pelkcore.devices << makeDevice(50);
    // Published before the worker starts, so its first snapshot already holds 50 LEDs.
    pelkcore.publishPatch();
    std::atomic<bool> stop{false};
    std::atomic<bool> walking{false};
    std::atomic<long> walked{0};
    std::thread worker([&] {
        // At least one walk, however late the thread gets a core.
        do {
            walking = true;
            // Each pass takes a fresh snapshot and reads every LED of it while the GUI thread
            // keeps publishing new ones.
            const auto snap = pelkcore.patchSnapshot();
            long n = 0;
            for (const auto& d : snap->devices)
                for (const auto& u : d.universe)
                    for (const auto& f : u.fixtures)
                        for (const QPoint& p : f.LedPosInU)
                            n += p.x() >= 0;
            walked += n;
        } while (!stop);
    });
    // The edits start once the worker reads, so that the two overlap.
    while (!walking)
        std::this_thread::yield();
    // Every third pass clears the LED list before refilling it with 20 points, every fifth pass
    // appends a device, and every pass publishes.
    for (int i = 0; i < 300; ++i) {
        auto& leds = pelkcore.devices[0].universe[0].fixtures[0].LedPosInU;
        if (i % 3 == 0)
            leds.clear();
        for (int k = 0; k < 20; ++k)
            leds << QPoint(k, i);
        if (i % 5 == 0)
            pelkcore.devices << makeDevice(5);
        pelkcore.publishPatch();
    }
    stop = true;
    worker.join();
    // A positive total shows that at least one walk read LEDs from a snapshot.
    QVERIFY(walked > 0);
}

void TestPelkCore::settingsCopyFromWorkerWhileGuiEdits()
{
    PelkCore pelkcore;
    std::atomic<bool> stop{false};
    std::atomic<int> badCopies{0};
    std::thread worker([&] {
        while (!stop) {
            const auto s = pelkcore.animationSettingsCopy();
            // The GUI writes width and height together; a torn copy would split them.
            if (s.width * 3 != s.height * 4)
                ++badCopies;
        }
    });
    // Each edit keeps width × 3 equal to height × 4, for example 8 and 6 when i is 2, so a copy
    // that mixed two edits would fail the ratio check.
    for (int i = 1; i <= 2000; ++i)
        pelkcore.editAnimationSettings([i](PelkCore::AnimationSettings& s) {
            s.width = 4 * i;
            s.height = 3 * i;
        });
    stop = true;
    worker.join();
    QCOMPARE(badCopies.load(), 0);
}

void TestPelkCore::captureRegionHandOver()
{
    PelkCore pelkcore;
    // Before anything is published the copy is a null rectangle.
    QVERIFY(pelkcore.captureRegionCopy().isNull());
    pelkcore.publishCaptureRegion(QRect(10, 20, 300, 200));
    QRect seen;
    std::thread worker([&] { seen = pelkcore.captureRegionCopy(); });
    // The worker is joined before the comparison, so seen is read only after the worker has
    // finished writing it.
    worker.join();
    QCOMPARE(seen, QRect(10, 20, 300, 200));
}

void TestPelkCore::messagesGoToInstalledSink()
{
    // While this prompter exists, messages go into its list in call order instead of a box,
    // whether they come from the member ADD_MESSAGE or the static SHOW_MESSAGEBOX_MESSAGE.
    RecordingPrompter prompter;
    PelkCore pelkcore;
    pelkcore.ADD_MESSAGE("You cannot deselect an existing channel.");
    PelkCore::SHOW_MESSAGEBOX_MESSAGE("File is already appended!");
    QCOMPARE(prompter.messages,
             QStringList({"You cannot deselect an existing channel.", "File is already appended!"}));
}

void TestPelkCore::realMessageBoxBlocksUntilClosed()
{
    // Without a test sink the program's own modal box is shown; the call returns only
    // once the box is closed and leaves no window behind.
    bool closedByTimer = false;
    // The timer fires inside the modal box's event loop, checks the box and accepts it, which lets
    // the call return. If no box shows up, closedByTimer stays false and the check after the call
    // fails.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->text(), QString("Max Size for TIVAN"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Talumox VUM"));
        QCOMPARE(box->buttons().size(), 1);
        closedByTimer = true;
        box->accept();
    });
    PelkCore::SHOW_MESSAGEBOX_MESSAGE("Max Size for TIVAN");
    QVERIFY(closedByTimer);
    // Pending events run first, so the box has time to hide before the search for visible message
    // boxes.
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QMessageBox*>(w) || !w->isVisible());
}

QTEST_MAIN(TestPelkCore)
#include "tst_pelkcore.moc"
