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
    static PelkCore core; // one model, many rows
    QTest::newRow("videoFiles empty") << QVariant(core.videoFiles.size()) << QVariant(0);
    QTest::newRow("videoCount") << QVariant(core.videoCount) << QVariant(-1);
    QTest::newRow("isDragging") << QVariant(core.isDragging) << QVariant(false);
    QTest::newRow("startPos") << QVariant(core.startPos) << QVariant(QPoint(0, 0));
    QTest::newRow("onClickedItem empty") << QVariant(bool(core.onClickedItem)) << QVariant(false);
    QTest::newRow("videoScale") << QVariant(core.videoScale.load()) << QVariant(1.0);
    QTest::newRow("animationPreviewScale") << QVariant(core.animationPreviewScale.load()) << QVariant(1.0);
    QTest::newRow("layerCount") << QVariant(core.layerCount) << QVariant(-1);
    QTest::newRow("scroll values") << QVariant(core.horizontalBar_value + core.verticalBar_value) << QVariant(0);
    QTest::newRow("videoDelay") << QVariant(core.videoDelay.load()) << QVariant(30);
    QTest::newRow("hideVideoBackground") << QVariant(core.hideVideoBackground.load()) << QVariant(false);
    QTest::newRow("enableMultipleOperations") << QVariant(core.enableMultipleOperations.load()) << QVariant(false);
    QTest::newRow("no layers") << QVariant(core.videoEditItems.size()) << QVariant(0);
    QTest::newRow("viewBlockIndex") << QVariant(core.viewBlockIndex.load()) << QVariant(QPoint(-1, -1));
    QTest::newRow("no scene panels") << QVariant(core.lbl_Displays.size()) << QVariant(0);
    QTest::newRow("displayCount") << QVariant(core.displayCount) << QVariant(1);
    QTest::newRow("no frames") << QVariant(core.curr_Frames.size()) << QVariant(0);
    QTest::newRow("simulatePatch") << QVariant(core.simulatePatch.load()) << QVariant(false);
    QTest::newRow("manual white") << QVariant(core.manuelWhiteChannelState.load()) << QVariant(false);
    QTest::newRow("manual white value") << QVariant(core.manuelWhiteChannelValue.load()) << QVariant(0);
    QTest::newRow("recordingPath") << QVariant(core.recordingPath) << QVariant(QString("NaN"));
    QTest::newRow("PlayPause") << QVariant(core.videoPlay.PlayPause.load()) << QVariant(false);
    QTest::newRow("cameraIndex") << QVariant(core.cameraIndex.load()) << QVariant(-1);
    QTest::newRow("stage patch panel") << QVariant(core.patch == nullptr) << QVariant(true);
    QTest::newRow("animationType") << QVariant(int(core.animationType.load())) << QVariant(0);
    QTest::newRow("no clips") << QVariant(core.animations.size() + core.animations_D.size()) << QVariant(0);
    QTest::newRow("patch_Style") << QVariant(int(core.patch_Style)) << QVariant(int(LabelPatchStyle::HandCursor));
    QTest::newRow("patternType") << QVariant(int(core.patternType)) << QVariant(int(pelk::Begin_LB_To_Up));
    QTest::newRow("currDeviceType") << QVariant(int(core.currDeviceType.load())) << QVariant(int(pelk::ArtNet));
    QTest::newRow("cursor") << QVariant::fromValue(QList<int>{core.curr_DeviceIndex, core.curr_UniverseIndex, core.curr_FixtureIndex})
                            << QVariant::fromValue(QList<int>{0, 0, 0});
    QTest::newRow("currColorSpace")
        << QVariant::fromValue(QList<int>(core.currColorSpace.begin(), core.currColorSpace.end()))
        << QVariant::fromValue(QList<int>{pelk::R, pelk::G, pelk::B, pelk::N, pelk::N, pelk::N});
    QTest::newRow("MaxChannelSize") << QVariant(core.MaxChannelSize.load()) << QVariant(0);
    QTest::newRow("currChSize") << QVariant(core.currChSize) << QVariant(3);
    QTest::newRow("FPS") << QVariant(core.FPS.load()) << QVariant(30);
    QTest::newRow("ipType") << QVariant(int(core.ipVariables.ipType)) << QVariant(int(pelk::SelectedTaluverse));
    QTest::newRow("no devices") << QVariant(core.devices.size()) << QVariant(0);
    QTest::newRow("no undo snapshots") << QVariant(core.qv_deviceChange.size() + core.qv_deviceindexes.size()) << QVariant(0);
    QTest::newRow("rectangle size") << QVariant(core.NumberOfHorizontalLed + core.NumberOfVerticalLed) << QVariant(0);
    QTest::newRow("patchInfo positions") << QVariant(core.patchInfo.def_pikselsPos.size()) << QVariant(0);
    QTest::newRow("patchInfo spacing") << QVariant(core.patchInfo.def_PointSpacing) << QVariant(10);
    QTest::newRow("patchInfo size invalid") << QVariant(core.patchInfo.def_Size.isValid()) << QVariant(false);
    QTest::newRow("patchInfo pixmap null") << QVariant(core.patchInfo.defn_Pixmap.isNull()) << QVariant(true);
    QTest::newRow("recording counter") << QVariant(core.time) << QVariant(0u);
    QTest::newRow("no replies") << QVariant(core.ArtPollReplyVec.size()) << QVariant(0);
    QTest::newRow("output off") << QVariant(core.udpTransferOpen.load() || core.fullChannelOpen.load() || core.is1024Channel.load())
                                << QVariant(false);
    QTest::newRow("no socket") << QVariant(core.udpSocket == nullptr) << QVariant(true);
    QTest::newRow("3-D panel null") << QVariant(core._3dDisplayView == nullptr) << QVariant(true);
    QTest::newRow("angle a") << QVariant(core.a.load()) << QVariant(-1.2f);
    QTest::newRow("angle b") << QVariant(core.b.load()) << QVariant(-0.25f);
    QTest::newRow("angle c") << QVariant(core.c.load()) << QVariant(0.0f);
    QTest::newRow("currPatchImage null") << QVariant(core.currPatchImage.isNull()) << QVariant(true);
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
    QCOMPARE(u.subItemVariables.UniverseName, QString("Taluverse Name"));
    QCOMPARE(int(u.subItemVariables.Universe), 0);
    QCOMPARE(int(u.subItemVariables.Subnet), 0);
    QCOMPARE(int(u.subItemVariables.Net), 0);
    QCOMPARE(u.subItemVariables.cboxIndex, 0);
    QCOMPARE(u.subItemVariables.startAddress, 0);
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
    const PelkCore core;
    const std::array<char, 10>* tags[] = {&core.DEVICE_TYPE_ORNIK, &core.DEVICE_TYPE_ORNA, &core.DEVICE_TYPE_MARDO,
                                          &core.DEVICE_TYPE_TIVAN, &core.DEVICE_TYPE_OTHER, &core.DEVICE_TYPE_NoDevice};
    QCOMPARE(testenv::hex(tags[which]->data(), 10), bytes);
}

void TestPelkCore::familyTable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("universes");
    QTest::addColumn<int>("channels");
    QTest::newRow("ArtNet") << int(pelk::ArtNet) << 1 << 512;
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
    const QVector<PelkCore::Device> snapshot = devices;
    devices[0].universe[0].fixtures[0].LedPosInU << QPoint(9, 9);
    devices[0].universe[0].TotalChannel_Size += 4;
    QCOMPARE(snapshot[0].universe[0].fixtures[0].LedPosInU.size(), 3);
    QCOMPARE(snapshot[0].universe[0].TotalChannel_Size, qint64(12));
    QCOMPARE(snapshot[0].universe[0].fixtures[0].rgb_ColorSpace[3], pelk::W);
}

void TestPelkCore::publishedPatchIsIndependentOfLaterEdits()
{
    PelkCore core;
    QVERIFY(core.patchSnapshot());
    QVERIFY(core.patchSnapshot()->devices.isEmpty());
    core.devices << makeDevice(2);
    core.patchInfo.def_pikselsPos = {QPoint(0, 0), QPoint(1, 0)};
    core.MaxChannelSize = 512;
    core.currDeviceType = pelk::KUPA;
    QVERIFY(core.patchSnapshot()->devices.isEmpty()); // nothing seen before publishing
    core.publishPatch();
    const auto published = core.patchSnapshot();
    core.devices[0].universe[0].fixtures[0].LedPosInU.clear();
    core.devices.clear();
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
    PelkCore core;
    core.devices << makeDevice(50);
    core.publishPatch();
    std::atomic<bool> stop{false};
    std::atomic<long> walked{0};
    std::thread worker([&] {
        while (!stop) {
            const auto snap = core.patchSnapshot();
            long n = 0;
            for (const auto& d : snap->devices)
                for (const auto& u : d.universe)
                    for (const auto& f : u.fixtures)
                        for (const QPoint& p : f.LedPosInU)
                            n += p.x() >= 0;
            walked += n;
        }
    });
    for (int i = 0; i < 300; ++i) {
        auto& leds = core.devices[0].universe[0].fixtures[0].LedPosInU;
        if (i % 3 == 0)
            leds.clear();
        for (int k = 0; k < 20; ++k)
            leds << QPoint(k, i);
        if (i % 5 == 0)
            core.devices << makeDevice(5);
        core.publishPatch();
    }
    stop = true;
    worker.join();
    QVERIFY(walked > 0);
}

void TestPelkCore::settingsCopyFromWorkerWhileGuiEdits()
{
    PelkCore core;
    std::atomic<bool> stop{false};
    std::atomic<int> badCopies{0};
    std::thread worker([&] {
        while (!stop) {
            const auto s = core.animationSettingsCopy();
            // The GUI writes width and height together; a torn copy would split them.
            if (s.width * 3 != s.height * 4)
                ++badCopies;
        }
    });
    for (int i = 1; i <= 2000; ++i)
        core.editAnimationSettings([i](PelkCore::AnimationSettings& s) {
            s.width = 4 * i;
            s.height = 3 * i;
        });
    stop = true;
    worker.join();
    QCOMPARE(badCopies.load(), 0);
}

void TestPelkCore::captureRegionHandOver()
{
    PelkCore core;
    QVERIFY(core.captureRegionCopy().isNull());
    core.publishCaptureRegion(QRect(10, 20, 300, 200));
    QRect seen;
    std::thread worker([&] { seen = core.captureRegionCopy(); });
    worker.join();
    QCOMPARE(seen, QRect(10, 20, 300, 200));
}

void TestPelkCore::messagesGoToInstalledSink()
{
    RecordingPrompter prompter;
    PelkCore core;
    core.ADD_MESSAGE("You cannot deselect an existing channel.");
    PelkCore::SHOW_MESSAGEBOX_MESSAGE("File is already appended!");
    QCOMPARE(prompter.messages,
             QStringList({"You cannot deselect an existing channel.", "File is already appended!"}));
}

void TestPelkCore::realMessageBoxBlocksUntilClosed()
{
    // Without a test sink the program's own modal box is shown; the call returns only
    // once the box is closed and leaves no window behind.
    bool closedByTimer = false;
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
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QMessageBox*>(w) || !w->isVisible());
}

QTEST_MAIN(TestPelkCore)
#include "tst_pelkcore.moc"
