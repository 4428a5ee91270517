// The patch folder: the stored layer cipher, the JSON document and its checks,
// saving and opening through the editor, damaged folders, failed saves and
// "Save and Close".
#include "engine/files/backgroundpictures.h"
#include "engine/model/devicefamilies.h"
#include "engine/model/canvaslayers.h"
#include "Patch/graphviewpatch.h"
#include "engine/files/layercipher.h"
#include "engine/files/ownfolder.h"
#include "engine/files/patchfile.h"
#include "editorfixture.h"
#include "linkfailure.h"
#include "projectfixture.h"
#include "recordingprompter.h"
#include "engine/files/safefile.h"
#include "testenv.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using editortest::Editor;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; damagedFilesAreRefused checks for non-empty bytes before damaging them.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates any earlier content. A failed QVERIFY here returns only from this helper, so the
// calling test keeps running, but it is still marked failed.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Every file below dir with its bytes, by relative path.
QMap<QString, QByteArray> folderBytes(const QString& dir)
{
    // Keys are relative paths such as "KPatch/ein.k", so maps taken from two different roots can
    // be compared directly.
    QMap<QString, QByteArray> files;
    // QDir::Hidden brings in dot-files as well, and Subdirectories descends into KPatch and
    // KImages. Only files are listed, so an empty folder leaves no entry.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The relative path is taken from dir, not from the iterator, so nested files keep their
        // folder prefix.
        files.insert(QDir(dir).relativeFilePath(path), readAll(path));
    }
    return files;
}

// The key is derived again on each call from the default pass phrase. cipherKnownAnswer checks
// that it is 32 bytes, the length that decrypt accepts.
QByteArray key()
{
    return layercipher::keyFromPassPhrase(layercipher::DefaultPassPhrase);
}

// An ORNA patch with LEDs in two universes, a second fixture, settings off their
// defaults, a chain line and one background picture.
void buildPatch(Editor& e)
{
    // Starts a fresh patch in the editor before the devices are edited by hand below.
    e.newPatch(2);
    auto& canvas = e.canvas();
    // Three LEDs ten pixels apart along the top row. They land in the first fixture of universe 0,
    // which is why the extra fixture appended next has index 1.
    QVERIFY(canvas.addLeds({QPoint(0, 0), QPoint(10, 0), QPoint(20, 0)}));
    auto& u0 = e.pelkcore.devices[0].universe[0];
    // A default fixture is appended straight into the model, bypassing the canvas. Its fields are
    // then set so that none keeps its default value.
    u0.fixtures.append(PelkCore::Fixture{});
    // Four channels with the colour order R, G, B, W and two N entries fill all six places of
    // rgb_ColorSpace, the count documentChecks requires.
    u0.fixtures[1].ch_Size = 4;
    u0.fixtures[1].rgb_ColorSpace = {pelk::R, pelk::G, pelk::B, pelk::W, pelk::N, pelk::N};
    u0.fixtures[1].LedPosInU = {QPoint(3, 4)};
    // The total is raised by hand to match the new fixture; the reader recounts totals from the
    // LEDs in any case (see documentChecks).
    u0.TotalChannel_Size += 4;
    // Start address 7 is what the number labels in roundTripInAFreshEditor count from.
    u0.subItemVariables.startAddress = 7;
    u0.ipCode = {10, 0, 0, 9};
    // Universe 3 is the fourth child under the device; roundTripInAFreshEditor reads its tree
    // label back as "Ceiling (1)".
    auto& u3 = e.pelkcore.devices[0].universe[3];
    u3.fixtures.append(PelkCore::Fixture{});
    u3.fixtures[0].LedPosInU = {QPoint(8, 8)};
    u3.TotalChannel_Size = 3;
    u3.subItemVariables.UniverseName = QStringLiteral("Ceiling");
    u3.subItemVariables.FPS = 40;
    u3.subItemVariables.cboxIndex = 2;
    // Draws on the canvas's line layer, so the saved eil.dat carries non-zero pixels.
    canvas.drawLine(QPoint(5, 5), QPoint(35, 45), cv::Scalar(200, 0, 200));
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    canvas.addBackGroundImageOnTable(picture);
    // Brightness, ROI and panel geometry are set off their defaults so that the round trip can
    // prove each one is stored: -40 and QRect(3, 4, 24, 14) are checked after reopening.
    canvas.images[0].brightness = -40;
    canvas.images[0].embeddedRoi = cv::Rect(1, 2, 12, 7);
    canvas.images[0].img_Label->setGeometry(3, 4, 24, 14);
    // Leaves the model with no recorded device changes after building, so the saved state carries
    // no pending undo snapshots.
    e.pelkcore.qv_deviceChange.clear();
}

// Queues the path the save dialog will return and saves; on failure it returns an empty string.
// The returned path puts the file inside a folder named after the part of the name before its
// first dot. For example, "a.b.kpatch" in /t gives /t/a/a.b.kpatch.
QString saveThroughDialog(Editor& e, RecordingPrompter& prompter, const QString& dir, const QString& name)
{
    prompter.fileAnswers.enqueue(dir + QLatin1Char('/') + name);
    if (!e.window->SavePatchFile())
        return QString();
    return dir + QLatin1Char('/') + name.section(QLatin1Char('.'), 0, 0) + QLatin1Char('/') + name;
}

// A new patch with a 12 x 7 picture of (100, 80, 60) whose panel lies at `at`, brightened
// through the slider's call; what its panel shows.
QImage addLitPicture(Editor& e, const QRect& at, int brightness)
{
    // Every call starts from a new patch, so the picture is always images[0].
    e.newPatch(2);
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(QColor(100, 80, 60));
    e.canvas().addBackGroundImageOnTable(picture);
    e.canvas().images[0].img_Label->setGeometry(at);
    // Selects the picture so that the slider call below acts on it; setSelectedBgImageBrightness
    // returns false when it does not apply, and this helper then returns a null image.
    e.canvas().selectedBgIndex = 0;
    if (!e.canvas().setSelectedBgImageBrightness(brightness))
        return QImage();
    // Converting to RGB32 makes later comparisons independent of the panel's internal image
    // format.
    return e.canvas().images[0].img_Label->image().convertToFormat(QImage::Format_RGB32);
}

// What an open must leave alone when it refuses.
struct PatchState {
    // The devices serialised through patchfile::toJson, so two states compare as bytes rather than
    // field by field.
    QByteArray devices;
    QString filePath;
    QByteArray base;
    int backgrounds = 0;

    // Builds a snapshot from the editor's devices, file path, base layer pixels and background
    // count; these are the parts a refused open must leave alone.
    static PatchState of(Editor& e)
    {
        patchfile::Content c;
        c.devices = e.pelkcore.devices;
        const cv::Mat& b = e.canvas().img_Base;
        // The base layer's raw bytes are taken as rows x cols x channels from the start of its
        // data, so a changed pixel or a changed size both show up as a difference.
        return {patchfile::toJson(c), e.window->filePath,
                QByteArray(reinterpret_cast<const char*>(b.data), int(b.total() * b.elemSize())),
                int(e.canvas().images.size())};
    }
    bool operator==(const PatchState& o) const
    {
        // All four parts must match; a refused open that touched any of them fails the caller's
        // check.
        return devices == o.devices && filePath == o.filePath && base == o.base && backgrounds == o.backgrounds;
    }
};

// The smallest document the reader accepts: one ArtNet device with one universe, whose only
// fixture has two LEDs at cells (1, 2) and (2, 2), plus one background with a 5 x 5 ROI. It is
// produced by the writer and parsed back, so its key names are the writer's own. documentChecks
// changes one member of it per row.
QJsonObject validDocument()
{
    patchfile::Content c;
    pelk::Device d;
    d.deviceType = pelk::ArtNet;
    d.deviceSize = 1;
    pelk::Universe u;
    pelk::Fixture f;
    f.LedPosInU = {QPoint(1, 2), QPoint(2, 2)};
    u.fixtures.append(f);
    d.universe.append(u);
    c.devices.append(d);
    patchfile::Background b;
    b.embeddedRoi = cv::Rect(0, 0, 5, 5);
    c.backgrounds.append(b);
    return QJsonDocument::fromJson(patchfile::toJson(c)).object();
}

} // namespace

// The shared saved folder and the shared editor are set up once in initTestCase. Tests that expect
// a refusal reuse m_victim, so each refusal must leave it exactly as it was, or later tests would
// see the change.
class TestPatchFile : public QObject {
    Q_OBJECT

    std::unique_ptr<Editor> m_victim;
    QMap<QString, QByteArray> m_saved; // a saved patch folder, by relative path

    // A copy of the saved folder as dir/p; returns the patch file's path.
    QString copySaved(const QTemporaryDir& dir)
    {
        // Recreates every saved file under dir/p, making each file's parent folder first so that
        // KPatch and KImages exist before their files are written.
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            QDir(dir.path()).mkpath(QFileInfo(dir.path() + "/p/" + it.key()).path());
            writeAll(dir.path() + "/p/" + it.key(), it.value());
        }
        // The saved folder came from "p.kpatch", so its patch file sits at p/p.kpatch.
        return dir.path() + "/p/p.kpatch";
    }

    // Opens path in the shared editor, which must refuse it with one box and stay as it
    // was; *message is the box's text.
    void refusedByTheEditor(const QString& path, QString* message)
    {
        // The Yes answers the question about discarding the current patch, so the open goes on to
        // the point where it refuses.
        RecordingPrompter prompter;
        Editor& e = *m_victim;
        const PatchState before = PatchState::of(e);
        prompter.answers.enqueue(QMessageBox::Yes);
        QVERIFY(!e.window->OpenPatchFile(path));
        // Exactly one box is expected; a second message would mean the refusal was reported twice
        // or that another error also occurred.
        QCOMPARE(prompter.messages.size(), 1);
        *message = prompter.messages[0];
        // The snapshot taken before the open must match the one after, proving the refusal did not
        // leave a half-loaded patch.
        QVERIFY(PatchState::of(e) == before);
    }

private slots:
    // Saves one fully built patch and keeps its bytes in m_saved, so every test that needs a
    // damaged or copied folder starts from the same files without saving again.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("talumox-test"));
        RecordingPrompter prompter;
        QTemporaryDir dir;
        Editor saved;
        buildPatch(saved);
        // The dialog answer makes the folder dir/p with p/p.kpatch inside it.
        QVERIFY(!saveThroughDialog(saved, prompter, dir.path(), "p.kpatch").isEmpty());
        m_saved = folderBytes(dir.path() + "/p");
        // Six files: p.kpatch, KPatch/ein.k, KPatch/eib.dat, KPatch/eil.dat, KPatch/eibg.dat and
        // KImages/backup-0, the same list damagedFilesAreRefused walks.
        QCOMPARE(m_saved.size(), 6);
        // The shared editor gets a patch of its own with a single LED, so PatchState comparisons
        // would notice if an open replaced it.
        m_victim = std::make_unique<Editor>();
        m_victim->newPatch(0);
        QVERIFY(m_victim->canvas().addLeds({QPoint(40, 40)}));
    }
    // Releases the shared editor before the application object goes away.
    void cleanupTestCase() { m_victim.reset(); }

    // ---- The stored cipher ----
    void cipherKnownAnswer()
    {
        // AES-256 block test vector: the first stored block of a 16-byte buffer.
        const QByteArray k = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
        // A 16-byte plain text fills exactly one block, so the stored text gains a second, full
        // padding block.
        const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        const QByteArray stored = layercipher::encrypt(plain, k);
        // 16 bytes of input give 32 stored bytes: the data block plus a whole block of padding.
        QCOMPARE(stored.size(), 32);
        QCOMPARE(stored.left(16).toHex(), QByteArray("8ea2b7ca516745bfeafc49904b496089"));
        QCOMPARE(key().size(), 32);
        // The default pass phrase must be this literal, so a key written by this build matches the
        // one derived from the phrase.
        QCOMPARE(key(), layercipher::keyFromPassPhrase(QByteArrayLiteral("vo_ren")));
        QCOMPARE(layercipher::passPhrase(), QByteArray("vo_ren"));
    }

    void cipherRoundTripAndPadding_data()
    {
        // "size" is the plain length and "stored" the expected encrypted length.
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("stored");
        // The stored length is the plain length rounded up to the next multiple of 16, always
        // adding at least one byte. For example, 1000 = 62 x 16 + 8 is stored in 63 blocks, 1008
        // bytes, while 1008 itself gains a whole block and becomes 1024.
        QTest::newRow("empty") << 0 << 16;
        QTest::newRow("15") << 15 << 16;
        QTest::newRow("16 gets a whole block") << 16 << 32;
        QTest::newRow("1000") << 1000 << 1008;
        QTest::newRow("1008") << 1008 << 1024;
    }
    void cipherRoundTripAndPadding()
    {
        QFETCH(int, size);
        QFETCH(int, stored);
        QByteArray plain(size, '\0');
        // The byte value i * 7 wraps as char, so neighbouring bytes differ and a shifted or
        // dropped byte would be caught.
        for (int i = 0; i < size; ++i)
            plain[i] = char(i * 7);
        const QByteArray cipher = layercipher::encrypt(plain, key());
        QCOMPARE(cipher.size(), stored);
        // Encrypting twice gives identical bytes, so nothing random is mixed in and an unchanged
        // patch saves to an unchanged file.
        QCOMPARE(cipher, layercipher::encrypt(plain, key())); // the same input gives the same file
        // Starting from "untouched" proves that decrypt replaces the output rather than appending
        // to it.
        QByteArray back("untouched");
        // A null reason pointer is accepted when the caller does not want the text.
        QVERIFY(layercipher::decrypt(cipher, key(), back, nullptr));
        QCOMPARE(back, plain);
    }

    void cipherRefusals_data()
    {
        QTest::addColumn<QByteArray>("cipher");
        QTest::addColumn<QByteArray>("key");
        // 40 bytes encrypt to 48, three whole blocks, which the rows below shorten or lengthen.
        const QByteArray good = layercipher::encrypt(QByteArray(40, 'x'), key());
        // Raw blocks whose plain text ends in a bad padding.
        auto rawBlock = [](QByteArray plain) {
            QByteArray padded = layercipher::encrypt(plain, key());
            return padded.left(16);
        };
        // The last byte claims 3 bytes of padding, but byte 13 is 9 rather than 3, so the padding
        // bytes disagree.
        QByteArray inconsistent(16, '\0');
        inconsistent[15] = 3;
        inconsistent[14] = 3;
        inconsistent[13] = 9;
        // Empty input has no block at all, and decrypt refuses it.
        QTest::newRow("empty") << QByteArray() << key();
        // 47 bytes and, on the next row, 49 bytes are not a whole number of 16-byte blocks.
        QTest::newRow("not whole blocks") << good.left(good.size() - 1) << key();
        QTest::newRow("one byte over") << good + 'x' << key();
        // Both wrong key lengths are refused; only a key of 32 bytes is accepted.
        QTest::newRow("key of 31 bytes") << good << key().left(31);
        QTest::newRow("key of 33 bytes") << good << key() + 'k';
        // A padding length of 0 is refused, and so is 17, which is longer than a block.
        QTest::newRow("padding 0") << rawBlock(QByteArray(16, '\0')) << key();
        QTest::newRow("padding 17") << rawBlock(QByteArray(15, '\0') + char(17)) << key();
        QTest::newRow("padding bytes differ") << rawBlock(inconsistent) << key();
    }
    void cipherRefusals()
    {
        QFETCH(QByteArray, cipher);
        QFETCH(QByteArray, key);
        QByteArray plain("untouched");
        QString why;
        // Each refusal must leave the output as it was and give a reason that is not empty.
        QVERIFY(!layercipher::decrypt(cipher, key, plain, &why));
        QCOMPARE(plain, QByteArray("untouched"));
        QVERIFY(!why.isEmpty());
    }

    void layerWithWrongKeyIsRefused()
    {
        // A layer of 20 rows and 30 columns filled with a constant colour.
        cv::Mat layer(20, 30, CV_8UC3, cv::Scalar(1, 2, 3));
        QByteArray stored;
        QVERIFY(layercipher::encodeLayer(layer, key(), stored, nullptr));
        cv::Mat back(1, 1, CV_8UC3, cv::Scalar(9, 9, 9));
        // The wrong key is refused, and back keeps its 1 x 1 size, so a failed decode does not
        // touch the output.
        QVERIFY(!layercipher::decodeLayer(stored, layercipher::keyFromPassPhrase("other"), cv::Size(100, 100), back,
                                          nullptr));
        QCOMPARE(back.cols, 1);
        // The size given is the largest layer accepted; a limit 29 wide is narrower than the 30
        // columns stored, so the layer is refused even with the right key.
        QVERIFY(!layercipher::decodeLayer(stored, key(), cv::Size(29, 100), back, nullptr)); // beyond the limit
        QVERIFY(layercipher::decodeLayer(stored, key(), cv::Size(100, 100), back, nullptr));
        // The decoded layer must match every pixel exactly.
        QCOMPARE(cv::norm(back, layer, cv::NORM_INF), 0.0);
        // An empty Mat cannot be encoded, and encodeLayer returns false for it.
        QVERIFY(!layercipher::encodeLayer(cv::Mat(), key(), stored, nullptr));
    }

    // ---- The document ----
    void documentKeysInOrder()
    {
        // Even empty content writes both top-level arrays.
        const QByteArray json = patchfile::toJson(patchfile::Content{});
        // QJsonObject keeps its keys sorted, with uppercase before lowercase, so these lists fix
        // which names are written and their exact spelling, not the order in the text.
        QCOMPARE(QJsonDocument::fromJson(json).object().keys(), (QStringList{"bgImages", "devices"}));
        const QJsonObject doc = validDocument();
        const QJsonObject bg = doc["bgImages"].toArray()[0].toObject();
        QCOMPARE(bg.keys(), (QStringList{"EroiH", "EroiW", "EroiX", "EroiY", "ILx", "Ilh", "Ilw", "Ily", "PitX",
                                         "PitY", "brightness", "defHeight", "defWidth", "imgIndex", "locked"}));
        const QJsonObject dev = doc["devices"].toArray()[0].toObject();
        QCOMPARE(dev.keys(), (QStringList{"DeviceNo", "deviceSize", "deviceType", "universe"}));
        const QJsonObject uni = dev["universe"].toArray()[0].toObject();
        QCOMPARE(uni.keys(), (QStringList{"TotalChannel_Size", "fixtures", "ipCode", "subItemVariables"}));
        QCOMPARE(uni["subItemVariables"].toObject().keys(),
                 (QStringList{"FPS", "Net", "StartAddress", "Subnet", "Universe", "UniverseName", "cboxIndex"}));
        QCOMPARE(uni["fixtures"].toArray()[0].toObject().keys(),
                 (QStringList{"LedPosInU", "ch_Size", "rgb_ColorSpace"}));
    }

    void documentChecks_data()
    {
        QTest::addColumn<QString>("path");  // member to change, '/'-separated; an index for arrays
        QTest::addColumn<QJsonValue>("value"); // Undefined removes it
        QTest::addColumn<bool>("accepted");
        const QString u = QStringLiteral("devices/0/universe/0/");
        const QString f = u + QStringLiteral("fixtures/0/");
        // Setting DeviceNo to 0 changes nothing the checks look at, so this row proves the
        // unmodified document is accepted.
        QTest::newRow("valid") << QString("devices/0/DeviceNo") << QJsonValue(0) << true;
        // A document with an empty devices list is refused, and so is a device with no universes.
        QTest::newRow("no device") << QString("devices") << QJsonValue(QJsonArray()) << false;
        QTest::newRow("device without universes") << QString("devices/0/universe") << QJsonValue(QJsonArray()) << false;
        QTest::newRow("devices not a list") << QString("devices") << QJsonValue(3) << false;
        // 6 is outside the device families the reader knows.
        QTest::newRow("family 6") << QString("devices/0/deviceType") << QJsonValue(6) << false;
        // ch_Size must be an integer from 1 to 6. A missing member reads as 0, and a fraction or a
        // string is refused rather than rounded or converted.
        QTest::newRow("ch_Size 0") << f + "ch_Size" << QJsonValue(0) << false;
        QTest::newRow("ch_Size 7") << f + "ch_Size" << QJsonValue(7) << false;
        QTest::newRow("ch_Size missing reads 0") << f + "ch_Size" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("ch_Size fraction") << f + "ch_Size" << QJsonValue(2.5) << false;
        QTest::newRow("ch_Size text") << f + "ch_Size" << QJsonValue("3") << false;
        // With two LEDs of three channels, the start address plus 6 must not pass 512. For
        // example, 506 + 6 = 512 fits, while 507 + 6 = 513 does not.
        QTest::newRow("start -1") << u + "subItemVariables/StartAddress" << QJsonValue(-1) << false;
        QTest::newRow("start at the limit") << u + "subItemVariables/StartAddress" << QJsonValue(512) << false;
        // Two LEDs of three channels: the last start address with room for them.
        QTest::newRow("start 506") << u + "subItemVariables/StartAddress" << QJsonValue(506) << true;
        QTest::newRow("start 507 leaves no room") << u + "subItemVariables/StartAddress" << QJsonValue(507) << false;
        QTest::newRow("start 511 leaves no room") << u + "subItemVariables/StartAddress" << QJsonValue(511) << false;
        // The universe panel's ranges.
        QTest::newRow("net 256") << u + "subItemVariables/Net" << QJsonValue(256) << false;
        QTest::newRow("net 255") << u + "subItemVariables/Net" << QJsonValue(255) << false;
        QTest::newRow("net 128") << u + "subItemVariables/Net" << QJsonValue(128) << false;
        QTest::newRow("net 127") << u + "subItemVariables/Net" << QJsonValue(127) << true;
        // Subnet and Universe each accept 0 to 15.
        QTest::newRow("subnet 200") << u + "subItemVariables/Subnet" << QJsonValue(200) << false;
        QTest::newRow("subnet 16") << u + "subItemVariables/Subnet" << QJsonValue(16) << false;
        QTest::newRow("subnet 15") << u + "subItemVariables/Subnet" << QJsonValue(15) << true;
        QTest::newRow("universe 99") << u + "subItemVariables/Universe" << QJsonValue(99) << false;
        QTest::newRow("universe 16") << u + "subItemVariables/Universe" << QJsonValue(16) << false;
        QTest::newRow("universe 15") << u + "subItemVariables/Universe" << QJsonValue(15) << true;
        // FPS accepts 1 to 40; 0 and 41 are refused.
        QTest::newRow("fps 0") << u + "subItemVariables/FPS" << QJsonValue(0) << false;
        QTest::newRow("fps 1") << u + "subItemVariables/FPS" << QJsonValue(1) << true;
        QTest::newRow("fps 40") << u + "subItemVariables/FPS" << QJsonValue(40) << true;
        QTest::newRow("fps 41") << u + "subItemVariables/FPS" << QJsonValue(41) << false;
        // Display sizes no picture can have.
        QTest::newRow("defWidth 1000000") << QString("bgImages/0/defWidth") << QJsonValue(1000000) << false;
        QTest::newRow("defHeight 8193") << QString("bgImages/0/defHeight") << QJsonValue(8193) << false;
        QTest::newRow("defWidth 8192") << QString("bgImages/0/defWidth") << QJsonValue(8192) << true;
        // UniverseName may be left out, but when present it must be a string.
        QTest::newRow("name missing") << u + "subItemVariables/UniverseName" << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("name a number") << u + "subItemVariables/UniverseName" << QJsonValue(4) << false;
        // A colour code of 7 is out of range, and a list of five colours is refused because six
        // are required.
        QTest::newRow("colour 7") << f + "rgb_ColorSpace/2" << QJsonValue(7) << false;
        QTest::newRow("five colours") << f + "rgb_ColorSpace" << QJsonValue(QJsonArray{1, 2, 3, 0, 0}) << false;
        // An ipCode must have four parts, each from 0 to 255.
        QTest::newRow("three ip parts") << u + "ipCode" << QJsonValue(QJsonArray{1, 2, 3}) << false;
        QTest::newRow("ip part 256") << u + "ipCode/1" << QJsonValue(256) << false;
        // documentChecks reads with a 100 x 50 layer, which is 10 x 5 cells of 10 pixels. So x
        // must be 0 to 9 and y 0 to 4, and y = 4 is the last row.
        QTest::newRow("cell x -1") << f + "LedPosInU/0/x" << QJsonValue(-1) << false;
        QTest::newRow("cell beyond the layer") << f + "LedPosInU/0/x" << QJsonValue(10) << false;
        QTest::newRow("last cell on the layer") << f + "LedPosInU/0/y" << QJsonValue(4) << true;
        // Replacing the two LEDs with one at (0, 0) is still accepted, and the channel total is
        // then recounted as 3.
        QTest::newRow("too many channels") << f + "LedPosInU"
                                           << QJsonValue(QJsonArray{QJsonObject{{"x", 0}, {"y", 0}}}) << true;
        // Brightness 256 is refused; largestPatchFitsTheBudget shows that -255 is accepted.
        QTest::newRow("brightness 256") << QString("bgImages/0/brightness") << QJsonValue(256) << false;
        // The entry at position 0 must carry imgIndex 0; an index that does not match its place is
        // refused.
        QTest::newRow("imgIndex out of order") << QString("bgImages/0/imgIndex") << QJsonValue(1) << false;
        // An ROI wider than the layer is not refused but clipped. The check at the end of
        // documentChecks confirms the clipped ROI ends within the 100 pixels.
        QTest::newRow("roi beyond the layer is clipped") << QString("bgImages/0/EroiW") << QJsonValue(5000) << true;
        // A missing "locked" is accepted, which lets files without that key open, but a number in
        // its place is refused.
        QTest::newRow("locked missing") << QString("bgImages/0/locked") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("locked a number") << QString("bgImages/0/locked") << QJsonValue(1) << false;
    }
    void documentChecks()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(bool, accepted);
        // Sets the member at path inside v, rebuilding the containers on the way back.
        std::function<QJsonValue(QJsonValue, QStringList)> set = [&](QJsonValue v, QStringList parts) -> QJsonValue {
            const QString head = parts.takeFirst();
            if (v.isArray()) {
                QJsonArray a = v.toArray();
                const int i = head.toInt();
                a[i] = parts.isEmpty() ? value : set(a[i], parts);
                return a;
            }
            QJsonObject o = v.toObject();
            // Undefined as the last step removes the member from an object, giving the "missing"
            // rows.
            if (parts.isEmpty() && value.isUndefined())
                o.remove(head);
            else
                o[head] = parts.isEmpty() ? value : set(o[head], parts);
            return o;
        };
        // The path is split on '/', so a row like ".../LedPosInU/0/x" reaches the x of the first
        // LED.
        const QJsonObject doc = set(validDocument(), path.split('/')).toObject();
        // The output is filled in advance with DeviceNo 77, so a refusal can be seen to leave it
        // untouched.
        QVector<pelk::Device> devices(1);
        devices[0].DeviceNo = 77;
        QVector<patchfile::Background> backgrounds;
        QString why;
        const bool ok =
            patchfile::fromJson(QJsonDocument(doc).toJson(), cv::Size(100, 50), devices, backgrounds, &why);
        QCOMPARE(ok, accepted);
        if (!ok) {
            QVERIFY(!why.isEmpty());
            QCOMPARE(devices.size(), 1);
            QCOMPARE(devices[0].DeviceNo, 77);
            return;
        }
        // Channel totals are counted again, never taken from the file.
        QCOMPARE(devices[0].universe[0].TotalChannel_Size, qint64(3) * devices[0].universe[0].fixtures[0].LedPosInU.size());
        QVERIFY(backgrounds[0].embeddedRoi.x + backgrounds[0].embeddedRoi.width <= 100);
    }

    void devicesOfTwoFamiliesAreRefused()
    {
        QJsonObject doc = validDocument();
        QJsonArray devices = doc["devices"].toArray();
        // The second device is a copy of the first with only its family changed, so nothing but
        // the mixed family can cause the refusal.
        QJsonObject second = devices[0].toObject();
        second["deviceType"] = int(pelk::TIVAN);
        devices.append(second);
        doc["devices"] = devices;
        QVector<pelk::Device> out;
        QVector<patchfile::Background> bgs;
        QString why;
        QVERIFY(!patchfile::fromJson(QJsonDocument(doc).toJson(), cv::Size(100, 50), out, bgs, &why));
        QVERIFY2(why.contains("family"), qPrintable(why));
        // The refused read leaves out empty.
        QVERIFY(out.isEmpty());
        second["deviceType"] = int(pelk::ArtNet);
        devices[1] = second;
        doc["devices"] = devices;
        // The same two devices in one family are accepted, so the refusal above came from the mix
        // of families alone.
        QVERIFY(patchfile::fromJson(QJsonDocument(doc).toJson(), cv::Size(100, 50), out, bgs, &why));
        QCOMPARE(out.size(), 2);
    }

    void channelTotalOverTheLimitIsRefused()
    {
        QJsonObject doc = validDocument();
        QJsonArray cells;
        // Positions repeat every 50 LEDs over the 10 x 5 cells, so many LEDs share a cell; only
        // the channel count decides here.
        for (int i = 0; i < 171; ++i) // 171 x 3 = 513 > 512
            cells.append(QJsonObject{{"x", i % 10}, {"y", i / 10 % 5}});
        QJsonArray devices = doc["devices"].toArray();
        QJsonObject d = devices[0].toObject();
        QJsonArray us = d["universe"].toArray();
        QJsonObject u = us[0].toObject();
        QJsonArray fs = u["fixtures"].toArray();
        QJsonObject f = fs[0].toObject();
        // Each changed container is written back up the chain of copies, because QJsonValue parts
        // are values, not references.
        f["LedPosInU"] = cells;
        fs[0] = f;
        u["fixtures"] = fs;
        us[0] = u;
        d["universe"] = us;
        devices[0] = d;
        doc["devices"] = devices;
        QVector<pelk::Device> out;
        QVector<patchfile::Background> bgs;
        QVERIFY(!patchfile::fromJson(QJsonDocument(doc).toJson(), cv::Size(100, 50), out, bgs, nullptr));
        // 170 LEDs give 510 channels, which is accepted, so the limit lies between 510 and 513.
        cells.removeLast();
        f["LedPosInU"] = cells;
        // The same write-back chain as above, joined with commas on one line.
        fs[0] = f, u["fixtures"] = fs, us[0] = u, d["universe"] = us, devices[0] = d, doc["devices"] = devices;
        QVERIFY(patchfile::fromJson(QJsonDocument(doc).toJson(), cv::Size(100, 50), out, bgs, nullptr));
    }

    // ---- Saving and opening through the editor ----
    // The canvas draws into its layers: a patch taken from a caller's content leaves
    // that content's pixels alone, and moved-in layers are the canvas's alone.
    void takenLayersAreTheCanvasOwn()
    {
        Editor e;
        e.newPatch(0);
        // Starts from the content of an empty patch and replaces its three layers with black 60 x
        // 80 images.
        patchfile::Content content = e.window->patchContent();
        content.base = cv::Mat(60, 80, CV_8UC3, cv::Scalar(0, 0, 0));
        content.line = content.base.clone();
        content.background = content.base.clone();
        // Passed by lvalue, the content must keep its own pixels: the canvas layers are then
        // painted white, and all three source layers must still count zero non-zero values.
        QVERIFY(e.window->takePatch(QStringLiteral("kept.kpatch"), content));
        e.canvas().img_Base.setTo(cv::Scalar::all(255));
        e.canvas().img_Line.setTo(cv::Scalar::all(255));
        e.canvas().img_BgImages.setTo(cv::Scalar::all(255));
        for (const cv::Mat* layer : {&content.base, &content.line, &content.background})
            QCOMPARE(cv::countNonZero(layer->reshape(1)), 0);

        // A second header on the same pixels, kept so the moved-in buffer can be recognised after
        // the move.
        const cv::Mat base = content.base;
        QVERIFY(e.window->takePatch(QStringLiteral("moved.kpatch"), std::move(content)));
        // After std::move the canvas uses the very same pixel buffer, so moving does not copy the
        // pixels.
        QCOMPARE(e.canvas().img_Base.data, base.data);
        // The selection layer is sized to the base that was taken in.
        QCOMPARE(e.canvas().img_Selection.size(), base.size());
    }

    void roundTripInAFreshEditor()
    {
        RecordingPrompter prompter;
        QTemporaryDir dir;
        Editor a;
        buildPatch(a);
        const QString path = saveThroughDialog(a, prompter, dir.path(), QStringLiteral("a.b.kpatch"));
        // The folder is named after the part of "a.b.kpatch" before its first dot, "a".
        QCOMPARE(path, dir.path() + "/a/a.b.kpatch");
        QCOMPARE(prompter.messages, QStringList());
        QVERIFY(QFile::exists(dir.path() + "/a/KPatch/ein.k"));
        // ein.k holds the key bytes themselves.
        QCOMPARE(readAll(dir.path() + "/a/KPatch/ein.k"), key());
        QCOMPARE(a.window->filePath, path); // the next save goes to the file chosen in the dialog

        Editor b;
        // Editor b starts with a recorded device snapshot and index triple from another patch;
        // after the open both must be gone.
        b.pelkcore.qv_deviceChange.append(b.pelkcore.devices); // a snapshot of another patch
        b.pelkcore.qv_deviceindexes.append({0, 0, 0});
        QVERIFY(b.window->OpenPatchFile(path));
        // The stored path is made absolute, whatever form it was given in.
        QCOMPARE(b.window->filePath, QFileInfo(path).absoluteFilePath());
        patchfile::Content ca, cb;
        ca.devices = a.pelkcore.devices;
        cb.devices = b.pelkcore.devices;
        // Devices are compared through the writer's JSON, which covers every field it stores.
        QCOMPARE(patchfile::toJson(cb), patchfile::toJson(ca));
        // All three layers must come back at the same size and with identical pixels.
        for (auto [la, lb] : {std::pair{&a.canvas().img_Base, &b.canvas().img_Base},
                              std::pair{&a.canvas().img_Line, &b.canvas().img_Line},
                              std::pair{&a.canvas().img_BgImages, &b.canvas().img_BgImages}}) {
            QCOMPARE(lb->size(), la->size());
            QCOMPARE(cv::norm(*la, *lb, cv::NORM_INF), 0.0);
        }
        QCOMPARE(b.canvas().images.size(), 1);
        const Background_Image& bg = b.canvas().images[0];
        QCOMPARE(bg.brightness, -40);
        QCOMPARE(bg.img_Label->geometry(), QRect(3, 4, 24, 14));
        // The picture was never locked, so it comes back unlocked with its panel visible.
        QVERIFY(!bg.locked); // never locked: its panel floats as it did
        QVERIFY(!bg.img_Label->isHidden());
        // A pixel of the stored picture keeps the colour it was filled with, (10, 200, 30).
        QCOMPARE(bg.qimage.pixelColor(3, 3), QColor(10, 200, 30));
        // The channel capacity and the Add button caption come from the family of the opened
        // patch.
        QCOMPARE(b.pelkcore.MaxChannelSize.load(), 4096);
        QVERIFY(b.pelkcore.qv_deviceChange.isEmpty());
        QVERIFY(b.pelkcore.patchInfo.def_pikselsPos.isEmpty());
        QCOMPARE(b.window->btn_Add->text(), QString("Add Device"));
        // The tree's first top-level item and the fourth child under it carry the device and
        // universe labels the open built.
        QCOMPARE(b.tree().topLevelItem(0)->text(0), QString("ORNA 1"));
        QCOMPARE(b.tree().topLevelItem(0)->child(3)->text(0), QString("Ceiling (1)"));
        // Labels count from the start address: 7 + 3, 6, 9 in the first fixture. The
        // hidden editor draws them when first needed.
        QVERIFY(b.canvas().img_Number.empty());
        b.canvas().ensureNumberLayer();
        // A reference editor draws "13" alone at the second LED's cell (10, 0). Only the region x
        // 50 to 99 of both number layers is compared.
        Editor c;
        c.newPatch(2);
        c.canvas().img_Number.setTo(cv::Scalar::all(0));
        c.canvas().drawText(QPoint(10, 0), "13");
        QCOMPARE(cv::norm(b.canvas().img_Number(cv::Rect(50, 0, 50, 50)), c.canvas().img_Number(cv::Rect(50, 0, 50, 50)),
                          cv::NORM_INF),
                 0.0);
    }

    // A stored picture comes back shown with its brightness, after the open and after
    // Unlock Image, as the slider shows that brightness on a fresh picture.
    void reopenedPictureKeepsItsBrightness_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::newRow("brighter") << 100;
        QTest::newRow("darker") << -40;
    }

    void reopenedPictureKeepsItsBrightness()
    {
        QFETCH(int, brightness);
        RecordingPrompter prompter;
        QTemporaryDir dir;
        Editor a;
        // The picture's panel image is taken right after the slider call at this brightness.
        const QImage shown = addLitPicture(a, QRect(3, 4, 24, 14), brightness);
        QVERIFY(!shown.isNull());
        // The shown colour differs from the fill colour, proving that the brightness was applied.
        QVERIFY(shown.pixelColor(3, 3) != QColor(100, 80, 60));
        // Locking hides the panel and bakes the picture into the background layer.
        a.canvas().images[0].img_Label->embedLabelAction->trigger(); // Lock Image
        QVERIFY(a.canvas().images[0].locked);
        const QString path = saveThroughDialog(a, prompter, dir.path(), QStringLiteral("lit.kpatch"));
        QVERIFY(!path.isEmpty());

        Editor b;
        QVERIFY(b.window->OpenPatchFile(path));
        QCOMPARE(b.canvas().images.size(), 1);
        GraphViewPatch* panel = b.canvas().images[0].img_Label;
        QCOMPARE(b.canvas().images[0].brightness, brightness);
        QVERIFY(b.canvas().images[0].locked);
        // A locked picture reopens with its panel hidden, yet the panel's image still shows the
        // stored brightness.
        QVERIFY(panel->isHidden());
        QCOMPARE(panel->image().convertToFormat(QImage::Format_RGB32), shown);

        b.canvas().selectedImage = &b.canvas().images[0];
        // Unlocking shows the panel again with the same brightened image, not the raw picture.
        b.canvas().PerformRaiseBgImage(false);
        QVERIFY(!panel->isHidden());
        QCOMPARE(panel->image().convertToFormat(QImage::Format_RGB32), shown);
    }

    // A picture comes back as it was saved: floating where it was (never locked, or
    // unlocked after a reopen and saved again), or baked with its panel hidden. A file
    // of an older program, without "locked", is told apart by what its layer holds.
    void aPictureComesBackAsItWasSaved_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<bool>("withoutKey");
        QTest::addColumn<QRect>("savedAt");
        QTest::addColumn<QRect>("comesBackAt");
        const QRect onCanvas(30, 40, 24, 14);
        // Each history is run twice: once as saved, and once with "locked" removed, as in a file
        // written without that key.
        for (const bool old : {false, true}) {
            const QString file = old ? QStringLiteral(", file without the key") : QString();
            for (const char* history : {"never locked", "unlocked after a reopen", "locked"})
                QTest::newRow(qPrintable(history + file)) << QString(history) << old << onCanvas << onCanvas;
        }
        // Saved after a pan had taken it off the view: it comes back where a new picture goes.
        QTest::newRow("floating off the canvas") << QString("never locked") << false << QRect(-900, -900, 24, 14)
                                                 << QRect(0, 0, 12, 7);
    }
    void aPictureComesBackAsItWasSaved()
    {
        QFETCH(QString, history);
        QFETCH(bool, withoutKey);
        QFETCH(QRect, savedAt);
        QFETCH(QRect, comesBackAt);
        RecordingPrompter prompter;
        QTemporaryDir dir;
        Editor a;
        // Every row uses brightness 60.
        const QImage shown = addLitPicture(a, savedAt, 60);
        QVERIFY(!shown.isNull());
        GraphViewPatch* saved = a.canvas().images[0].img_Label;
        // Only the "never locked" history keeps the panel floating at save time.
        if (history != "never locked")
            saved->embedLabelAction->trigger();
        QCOMPARE(saved->isHidden(), history != "never locked");
        const QString path = saveThroughDialog(a, prompter, dir.path(), QStringLiteral("p.kpatch"));
        QVERIFY(!path.isEmpty());

        // Reopens the locked save, unlocks it through raiseBgImageAction with the cursor on the
        // panel's top-left, checks that the background layer was cleared, and saves over the same
        // file.
        if (history == "unlocked after a reopen") {
            Editor r;
            QVERIFY(r.window->OpenPatchFile(path));
            QVERIFY(r.canvas().images[0].locked);
            r.canvas().selectedImage = &r.canvas().images[0];
            r.canvas().currCursorPoint = savedAt.topLeft();
            r.canvas().raiseBgImageAction->trigger();
            QVERIFY(!r.canvas().images[0].img_Label->isHidden());
            QCOMPARE(cv::countNonZero(r.canvas().img_BgImages.reshape(1)), 0);
            QVERIFY(r.window->SavePatchFile());
        }
        // Removes "locked" from the first picture entry to make the file look like one without
        // that key; the open must then judge by whether the layer holds pixels.
        if (withoutKey) {
            QJsonObject doc = QJsonDocument::fromJson(readAll(path)).object();
            QJsonArray entries = doc["bgImages"].toArray();
            QJsonObject entry = entries[0].toObject();
            QVERIFY(entry.contains("locked"));
            entry.remove("locked");
            entries[0] = entry;
            doc["bgImages"] = entries;
            writeAll(path, QJsonDocument(doc).toJson());
        }

        Editor b;
        QVERIFY(b.window->OpenPatchFile(path));
        QCOMPARE(b.canvas().images.size(), 1);
        const Background_Image& bg = b.canvas().images[0];
        GraphViewPatch* panel = bg.img_Label;
        // Only the "locked" history comes back locked; the unlocked resave, though it was locked
        // once, floats.
        const bool locked = history == "locked";
        QCOMPARE(bg.locked, locked);
        QCOMPARE(panel->isHidden(), locked);
        QCOMPARE(panel->geometry(), comesBackAt);
        QCOMPARE(bg.brightness, 60);
        // The image is compared only when the panel keeps its saved size; the off-canvas row comes
        // back resized.
        if (comesBackAt.size() == savedAt.size())
            QCOMPARE(panel->image().convertToFormat(QImage::Format_RGB32), shown);
        // The background layer holds pixels exactly when the picture is locked.
        QCOMPARE(cv::countNonZero(b.canvas().img_BgImages.reshape(1)) > 0, locked);
        // An open does not mark the window modified.
        QVERIFY(!b.window->isWindowModified());
        if (locked)
            return;
        // The floating panel locks as before, and the lock is kept at the next save.
        panel->embedLabelAction->trigger();
        QVERIFY(panel->isHidden());
        QVERIFY(cv::countNonZero(b.canvas().img_BgImages.reshape(1)) > 0);
        QVERIFY(b.window->SavePatchFile());
        Editor c;
        QVERIFY(c.window->OpenPatchFile(path));
        QVERIFY(c.canvas().images[0].locked);
        QVERIFY(c.canvas().images[0].img_Label->isHidden());
    }

    void saveFailures_data()
    {
        // The blocker is a plain file placed where the save needs a folder.
        QTest::addColumn<QString>("blocker"); // relative path made a plain file before saving
        QTest::addColumn<QString>("message");
        // No dialog answer is queued in this row, and the save takes it as a cancelled dialog.
        QTest::newRow("dialog cancelled") << QString() << QString("Undefined File Name.");
        QTest::newRow("root folder") << QString("p") << QString("Failed to create folder: %1/p");
        QTest::newRow("KImages") << QString("p/KImages") << QString("Failed to create folder: %1/p/KImages");
        QTest::newRow("KPatch") << QString("p/KPatch") << QString("Failed to create Patch folder: %1/p/KPatch");
    }
    void saveFailures()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, message);
        RecordingPrompter prompter;
        QTemporaryDir dir;
        // The shared editor is used, so its refused saves must not disturb later tests.
        Editor& e = *m_victim;
        if (!blocker.isEmpty()) {
            QDir(dir.path()).mkpath(QFileInfo(dir.path() + "/" + blocker).path());
            writeAll(dir.path() + "/" + blocker, "in the way");
            // A dialog answer is queued only when there is a blocker; the cancelled-dialog row has
            // none.
            prompter.fileAnswers.enqueue(dir.path() + "/p.kpatch");
        }
        QVERIFY(!e.window->SavePatchFile());
        // "%1" stands for the temporary folder, which the expected message needs.
        QCOMPARE(prompter.messages, QStringList{message.contains("%1") ? message.arg(dir.path()) : message});
        // No patch file appears, however far the save got.
        QVERIFY(!QFile::exists(dir.path() + "/p/p.kpatch"));
    }

    // Save refuses a patch that open would refuse, and says why; nothing is written.
    // At the limit the patch saves and opens.
    void saveRefusesWhatOpenRefuses_data()
    {
        QTest::addColumn<QSize>("layers");
        QTest::addColumn<bool>("noDevice");
        QTest::addColumn<QString>("message"); // empty: saves and opens
        // The message gives the canvas size as width x height and the limit 4000 x 3000.
        const QString tooLarge = "The patch is too large to save: its canvas is %1 x %2 pixels, and a patch can have "
                                 "at most 4000 x 3000.";
        QTest::newRow("1000 x 1000 cells") << QSize(10000, 10000) << false << tooLarge.arg(10000).arg(10000);
        QTest::newRow("a pixel too wide") << QSize(4001, 3000) << false << tooLarge.arg(4001).arg(3000);
        QTest::newRow("a pixel too high") << QSize(4000, 3001) << false << tooLarge.arg(4000).arg(3001);
        QTest::newRow("no device") << QSize(80, 60) << true
                                   << "The patch cannot be saved: patch: the patch has no device.";
        QTest::newRow("at the limit") << QSize(4000, 3000) << false << QString();
    }
    void saveRefusesWhatOpenRefuses()
    {
        QFETCH(QSize, layers);
        QFETCH(bool, noDevice);
        QFETCH(QString, message);
        // The save limit must equal the canvas's own base limit, so the editor never makes a patch
        // that it cannot save.
        QCOMPARE(patchfile::MaxLayerSize, cv::Size(canvaslayers::MaxBaseWidth, canvaslayers::MaxBaseHeight));
        patchfile::Content content = projectfixture::patch(4);
        // Clearing every device tests the no-device refusal with otherwise valid content.
        if (noDevice)
            content.devices.clear();
        // Only a refused layer's size is looked at, so its pixels are left unset.
        for (cv::Mat* layer : {&content.base, &content.line, &content.background})
            *layer = message.isEmpty() ? cv::Mat(cv::Mat::zeros(layers.height(), layers.width(), CV_8UC3))
                                       : cv::Mat(layers.height(), layers.width(), CV_8UC3);
        QTemporaryDir dir;
        const QString path = dir.path() + "/p/p.kpatch";
        // patchfile::save is called directly, without the editor, using the default key.
        const patchfile::Outcome saved = patchfile::save(path, content, key());
        if (!message.isEmpty()) {
            QVERIFY(!saved.ok);
            QCOMPARE(saved.message, message);
            // A refused save creates no folder at all.
            QVERIFY(!QFileInfo::exists(dir.path() + "/p"));
            return;
        }
        QVERIFY2(saved.ok, qPrintable(saved.message));
        patchfile::Content opened;
        // At 4000 x 3000 the patch saves and also loads back at that size.
        const patchfile::Outcome loaded = patchfile::load(path, opened);
        QVERIFY2(loaded.ok, qPrintable(loaded.message));
        QCOMPARE(opened.base.cols, layers.width());
        QCOMPARE(opened.base.rows, layers.height());
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message"); // empty: no message
        // Answering No to the discard question stops the open without a message.
        QTest::newRow("refused by the user") << QString("answer no") << QString();
        QTest::newRow("dialog cancelled") << QString("cancel") << QString("Undefined File Name.");
        QTest::newRow("folder missing") << QString("no folder") << QString("%1/gone path does not exist!");
        QTest::newRow("KPatch missing") << QString("KPatch") << QString("Patch directory does not exist or crashed!");
        QTest::newRow("KImages missing") << QString("KImages") << QString("Patch directory does not exist or crashed!");
        // With the key removed the open is refused and no message is expected.
        QTest::newRow("key missing") << QString("KPatch/ein.k") << QString();
        QTest::newRow("patch file missing") << QString("p.kpatch") << QString("Cannot open file.");
    }
    void openFailures()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        RecordingPrompter prompter;
        QTemporaryDir dir;
        const QString path = copySaved(dir);
        Editor& e = *m_victim;
        const PatchState before = PatchState::of(e);
        QString target = path;
        // Each damage changes either the prompter's answers, the target path, or the folder on
        // disk.
        if (damage == "answer no") {
            prompter.answers.enqueue(QMessageBox::No);
        } else if (damage == "cancel") {
            // An empty target makes the open ask for a file; no answer is queued, so the dialog
            // counts as cancelled.
            target.clear();
        } else if (damage == "no folder") {
            target = dir.path() + "/gone/p.kpatch";
        } else {
            const QString victim = dir.path() + "/p/" + damage;
            // Folders are removed recursively and files one by one, and the removal must succeed.
            QVERIFY(QFileInfo(victim).isDir() ? QDir(victim).removeRecursively() : QFile::remove(victim));
        }
        if (damage != "answer no")
            prompter.answers.enqueue(QMessageBox::Yes);
        // Starts the count afresh, so only messages from this open are compared.
        prompter.messages.clear();
        QVERIFY(!e.window->OpenPatchFile(target));
        QCOMPARE(prompter.messages, message.isEmpty()              ? QStringList()
                                    : message.contains("%1") ? QStringList{message.arg(dir.path())}
                                                             : QStringList{message});
        // Every row asks the discard question exactly once, including the cancelled dialog and the
        // missing folder.
        QCOMPARE(prompter.questions.size(), 1);
        QVERIFY(PatchState::of(e) == before);
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("how");
        // Each of the six saved files is damaged in each of five ways, giving 30 rows.
        for (const char* file : {"p.kpatch", "KPatch/ein.k", "KPatch/eib.dat", "KPatch/eil.dat", "KPatch/eibg.dat",
                                 "KImages/backup-0"}) {
            for (const char* how : {"empty", "half", "one byte short", "one byte over", "flipped"})
                QTest::addRow("%s %s", file, how) << QString(file) << QString(how);
        }
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, how);
        // A copy of the folder saved once, with one file damaged.
        QTemporaryDir dir;
        const QString path = copySaved(dir);
        const QString victim = dir.path() + "/p/" + file;
        QByteArray bytes = readAll(victim);
        // Only a file with bytes can be damaged meaningfully, so an empty source file fails here.
        QVERIFY(!bytes.isEmpty());
        if (how == "empty")
            bytes.clear();
        else if (how == "half")
            bytes.truncate(bytes.size() / 2);
        else if (how == "one byte short")
            bytes = bytes.trimmed().chopped(1);
        else if (how == "one byte over")
            bytes.append('\0');
        else if (file.endsWith(".kpatch"))
            bytes.replace(bytes.indexOf("\"devices\": ["), 12, "\"devices\": {");
        else {
            // One byte in the middle and one in the last block.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
            bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x5a);
        }
        writeAll(victim, bytes);

        // One editor takes every damaged folder: a refusal must leave it as it was.
        QString message;
        refusedByTheEditor(path, &message);
        // refusedByTheEditor can fail only inside itself, so the test stops here instead of
        // checking an unset message.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(message.contains("damaged"), qPrintable(message));
    }

    // Pictures the canvas could not take, or only at a ruinous cost in memory, refuse
    // the whole open: the editor keeps what it had.
    void picturesBeyondTheLimitsRefuseTheOpen_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shownSize"); // defWidth and defHeight stored; 0 keeps them
        QTest::addColumn<QString>("message");
        // One picture 9000 pixels wide, above the stated side limit.
        QTest::newRow("9000 x 100") << QSize(9000, 100) << 1 << 0 << bgpictures::tooLargeMessage();
        // Sixteen pictures of 5600 x 5600 each exceed the patch's total picture budget.
        QTest::newRow("16 of 5600 x 5600") << QSize(5600, 5600) << 16 << 0 << bgpictures::patchBudgetMessage();
        // Thirty small pictures whose stored display size is 1000000; defWidth is expected to be
        // named in the message.
        QTest::newRow("30 of 12 x 7 shown at 1000000") << QSize(12, 7) << 30 << 1000000 << QString("defWidth");
    }
    void picturesBeyondTheLimitsRefuseTheOpen()
    {
        QFETCH(QSize, picture);
        QFETCH(int, count);
        QFETCH(int, shownSize);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = copySaved(dir);
        // A grayscale fill encodes to a small PNG while still describing a large picture.
        QImage image(picture, QImage::Format_Grayscale8);
        image.fill(90);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        QJsonObject doc = QJsonDocument::fromJson(readAll(path)).object();
        QJsonObject entry = doc["bgImages"].toArray()[0].toObject();
        // Overrides the stored display size only for the row that sets one.
        if (shownSize) {
            entry["defWidth"] = shownSize;
            entry["defHeight"] = shownSize;
        }
        QJsonArray entries;
        // Each entry gets the imgIndex of its position, as the reader requires, along with its own
        // backup-n file.
        for (int n = 0; n < count; ++n) {
            entry["imgIndex"] = n;
            entries.append(entry);
            writeAll(dir.path() + "/p/KImages/backup-" + QString::number(n), png);
        }
        doc["bgImages"] = entries;
        writeAll(path, QJsonDocument(doc).toJson());

        QString told;
        // The shared editor must refuse and stay unchanged whatever picture check fires.
        refusedByTheEditor(path, &told);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(told.contains(message), qPrintable(told));
    }

    // The side limit the program states is the one it applies: beyond the decoder's
    // default allocation limit (about 5790 x 5790) a picture still opens.
    void pictureWithinTheStatedLimitOpens()
    {
        QTemporaryDir dir;
        const QString path = copySaved(dir);
        QImage image(6000, 40, QImage::Format_Grayscale8);
        image.fill(200);
        // A 6000 x 40 picture replaces the saved one; its side is longer than the decoder's
        // default allows for a square.
        QVERIFY(image.save(dir.path() + "/p/KImages/backup-0", "PNG"));
        QImage big(6000, 6000, QImage::Format_Grayscale8);
        big.fill(70);
        const QString bigPath = dir.path() + "/big.png";
        QVERIFY(big.save(bigPath, "PNG"));
        // Releases the 6000 x 6000 image so that only readPicture's copy is held in memory.
        big = QImage();
        QString why;
        // The 6000 x 6000 picture, 36 million pixels, must still be read through readPicture.
        const QImage read = bgpictures::readPicture(bigPath, &why);
        QVERIFY2(!read.isNull(), qPrintable(why));
        QCOMPARE(read.size(), QSize(6000, 6000));

        RecordingPrompter prompter;
        Editor e;
        // The patch opens with no message, and its picture keeps its full size.
        QVERIFY(e.window->OpenPatchFile(path));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(e.canvas().images.size(), 1);
        QCOMPARE(e.canvas().images[0].qimage.size(), QSize(6000, 40));
        // Its panel's image never holds more pixels than the picture.
        const QImage shown = e.canvas().images[0].img_Label->image();
        QVERIFY(shown.width() <= 6000 && shown.height() <= 40);
    }

    void oversizedKeyIsRefusedUnread()
    {
        QTemporaryDir dir;
        const QString path = copySaved(dir);
        // A sparse 200 MiB key file takes no disk space; the open must refuse it by its size and
        // name ein.k.
        QVERIFY(testenv::resizeSparse(dir.path() + "/p/KPatch/ein.k", 200LL * 1024 * 1024));
        QString message;
        refusedByTheEditor(path, &message);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(message.contains("ein.k"), qPrintable(message));
    }

    // A patch file past the budget is refused by its size, before a byte of it is read:
    // the box names it, its size and the limit. One at the limit is read (and here
    // refused as damaged: its tail is zeros).
    void patchFileOverTheBudgetIsRefusedUnread_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("tooLarge");
        // MaxFileSize + 1 must be refused without being read, while MaxFileSize itself is read.
        QTest::newRow("one byte over") << patchfile::MaxFileSize + 1 << true;
        QTest::newRow("at the limit") << patchfile::MaxFileSize << false;
    }
    void patchFileOverTheBudgetIsRefusedUnread()
    {
        QFETCH(qint64, size);
        QFETCH(bool, tooLarge);
        QTemporaryDir dir;
        const QString path = copySaved(dir);
        // The sparse resize pads the file with zeros up to the given size.
        QVERIFY(testenv::resizeSparse(path, size));
        QString message;
        refusedByTheEditor(path, &message);
        if (QTest::currentTestFailed())
            return;
        if (tooLarge) {
            // The message gives the path, the exact byte count and the limit.
            QCOMPARE(message, QStringLiteral("The patch file %1 is too large to open: it is %2 bytes (128.0 MB), and a "
                                             "patch file can be at most %3 bytes (128 MB). It was not read.")
                                  .arg(path)
                                  .arg(size)
                                  .arg(patchfile::MaxFileSize));
        } else {
            // The file at the limit is read, and its zero tail makes the JSON damaged.
            QVERIFY2(message.startsWith(QStringLiteral("The patch file %1 is damaged").arg(path)), qPrintable(message));
        }
    }

    // The budget holds the largest patch the canvas lets one make with an LED on each
    // of its cells, in the layout that writes the most: ArtNet at six channels an LED
    // (85 LEDs a universe, so the most universes), every LED a fixture of its own, every
    // number at its widest, names of 64 characters, and 1,000 background pictures. The
    // document grows by the same bytes with each such universe (and picture), so it is
    // measured for one, two and three and reckoned for all of them.
    void largestPatchFitsTheBudget()
    {
        // 512 / 6 = 85 LEDs fit in a universe at six channels each.
        constexpr int ledsPerUniverse = 512 / 6;
        // 4000 / 10 x 3000 / 10 = 400 x 300 = 120000 cells.
        const int cells = (canvaslayers::MaxBaseWidth / 10) * (canvaslayers::MaxBaseHeight / 10);
        QCOMPARE(cells, 120000);
        const pelk::Universe universe = projectfixture::widestUniverse();
        QCOMPARE(universe.fixtures.size(), ledsPerUniverse);
        // Builds a document of one ArtNet device with the given numbers of widest universes and
        // pictures, then parses it back; a refusal returns -1, which makes the size checks below
        // fail.
        const auto documentSize = [&](int universes, int pictures) {
            patchfile::Content c;
            pelk::Device d;
            d.deviceType = pelk::ArtNet;
            d.deviceSize = 9999;
            d.DeviceNo = std::numeric_limits<int>::max();
            for (int i = 0; i < universes; ++i)
                d.universe.append(universe);
            c.devices.append(d);
            patchfile::Background b;
            // Each value is at the widest the reader still takes: the last pixel of the layer,
            // panels of many digits, negative positions and the side limit.
            b.embeddedRoi = cv::Rect(3999, 2999, 1, 1);
            b.panel = QRect(-999999, -999999, 999999, 999999);
            b.posInTableX = b.posInTableY = -999999;
            b.brightness = -255;
            b.defWidth = b.defHeight = bgpictures::MaxPictureSide;
            for (int n = 0; n < pictures; ++n)
                c.backgrounds.append(b);
            const QByteArray json = patchfile::toJson(c);
            // What the reader takes: the widest values are still in range.
            QVector<pelk::Device> devices;
            QVector<patchfile::Background> backgrounds;
            QString why;
            if (!patchfile::fromJson(json, patchfile::MaxLayerSize, devices, backgrounds, &why)) {
                qWarning() << why;
                return qsizetype(-1);
            }
            return json.size();
        };
        const qint64 one = documentSize(1, 0);
        QVERIFY(one > 0);
        // The growth of one universe is measured as the difference between two and one; the check
        // for three then confirms the growth is linear.
        const qint64 perUniverse = documentSize(2, 0) - one;
        QCOMPARE(documentSize(3, 0), one + 2 * perUniverse);
        const qint64 onePicture = documentSize(1, 1);
        const qint64 perPicture = documentSize(1, 2) - onePicture;
        QCOMPARE(documentSize(1, 3), onePicture + 2 * perPicture);
        // Rounds up: 120000 / 85 is 1411 full universes with 65 LEDs left over, so 1412 universes.
        const int universes = (cells + ledsPerUniverse - 1) / ledsPerUniverse;
        // Up to three more digits in a picture's "imgIndex".
        const qint64 largest = onePicture + (universes - 1) * perUniverse + 999 * (perPicture + 3);
        QVERIFY2(largest <= patchfile::MaxFileSize,
                 qPrintable(QStringLiteral("%1 bytes past %2").arg(largest).arg(patchfile::MaxFileSize)));
        // The estimated size is printed alongside the limit.
        qInfo() << "largest patch file" << largest << "bytes of" << patchfile::MaxFileSize;
    }

    // What is left of a patch folder, carried into another folder at the same place:
    // the file when it is there and the patch's own files of KPatch and KImages, each
    // the very file of the source under a second name (so no byte is read: a sparse
    // gigabyte or a picture nobody may read comes along as well, and takes no disk);
    // links are left out (their targets untouched), and nothing in the target is replaced.
    // Where the file system or the owner allows no link, each file is copied instead,
    // with its bytes and mode, within the folder's budget; any other failure of the link
    // is an error.
    void carryLeftCarriesThePatchsOwnFiles_data()
    {
        QTest::addColumn<QString>("place");   // of the patch file inside the source
        QTest::addColumn<QString>("damage");  // done to the source first
        QTest::addColumn<QString>("refusal"); // in the message; empty: carried
        QTest::addColumn<int>("linkError");   // what every hard link fails with; 0: made
        // Rows with linkError 0 let links succeed; the others force every hard link to fail with
        // that error.
        QTest::newRow("whole") << "p.kpatch" << "" << "" << 0;
        QTest::newRow("file missing") << "p.kpatch" << "remove p.kpatch" << "" << 0;
        QTest::newRow("in a folder, file missing") << "sub/p.kpatch" << "remove p.kpatch" << "" << 0;
        QTest::newRow("KPatch a link") << "p.kpatch" << "link KPatch" << "" << 0;
        QTest::newRow("layer a link") << "p.kpatch" << "link KPatch/eib.dat" << "" << 0;
        QTest::newRow("a sparse picture of 1 GiB") << "p.kpatch" << "sparse KImages/backup-0" << "" << 0;
        QTest::newRow("a picture no one may read") << "p.kpatch" << "unreadable KImages/backup-0" << "" << 0;
        QTest::newRow("already in the target") << "p.kpatch" << "target has KImages/backup-0" << "is already there."
                                               << 0;
        // A patch file path reaching outside the source is refused.
        QTest::newRow("outside the source") << "../p.kpatch" << "" << "it is not a path inside" << 0;
        // Where no link can be made.
        QTest::newRow("no links allowed (EPERM)") << "p.kpatch" << "" << "" << EPERM;
        QTest::newRow("another file system (EXDEV)") << "sub/p.kpatch" << "" << "" << EXDEV;
        // EMLINK falls back to copying, like EPERM, EXDEV, EOPNOTSUPP and ENOSYS.
        QTest::newRow("at the link limit (EMLINK)") << "p.kpatch" << "remove p.kpatch" << "" << EMLINK;
        QTest::newRow("no hard links (EOPNOTSUPP)") << "p.kpatch" << "" << "" << EOPNOTSUPP;
        QTest::newRow("no link call (ENOSYS)") << "p.kpatch" << "" << "" << ENOSYS;
        QTest::newRow("copied, a layer a link") << "p.kpatch" << "link KPatch/eib.dat" << "" << EXDEV;
        // A 1 GiB sparse picture can be carried by a link, but copied it exceeds the folder's
        // budget.
        QTest::newRow("copied, a sparse picture past the budget")
            << "p.kpatch" << "sparse KImages/backup-0" << "it is larger than the limit of" << EXDEV;
        QTest::newRow("copied, already in the target")
            << "p.kpatch" << "target has KImages/backup-0" << "is already there." << EPERM;
        // EIO and ENOSPC are not a lack of links, so no copy is tried and the error's text appears
        // in the message.
        QTest::newRow("a failure that is no refusal (EIO)") << "p.kpatch" << "" << "Input/output error" << EIO;
        QTest::newRow("a failure that is no refusal (ENOSPC)")
            << "p.kpatch" << "" << "No space left on device" << ENOSPC;
    }
    void carryLeftCarriesThePatchsOwnFiles()
    {
        QFETCH(QString, place);
        QFETCH(QString, damage);
        QFETCH(QString, refusal);
        QFETCH(int, linkError);
        // LinkFailure makes every hard link fail with linkError for the test's lifetime and
        // records each request in asked.
        LinkFailure links(linkError);
        QTemporaryDir dir;
        const QString source = dir.filePath("source");
        const QString target = dir.filePath("target");
        // The holder is the folder of the patch file inside the source; for "sub/p.kpatch" it is
        // source/sub.
        const QString holder = QFileInfo(source + "/" + place).absolutePath();
        QVERIFY(QDir().mkpath(holder) && QDir().mkpath(target));
        // Writes the saved folder's bytes into the holder.
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            QVERIFY(QDir().mkpath(QFileInfo(holder + "/" + it.key()).path()));
            writeAll(holder + "/" + it.key(), it.value());
        }
        // A file in KPatch that is not one of the patch's own; it must not be carried, so it is
        // absent from expected.
        writeAll(holder + "/KPatch/notes.txt", "not the patch's");
        QMap<QString, QByteArray> expected = m_saved;
        const QString outside = dir.filePath("outside");
        QVERIFY(QDir().mkpath(outside));
        const QString picture = holder + "/KImages/backup-0";
        if (damage == "remove p.kpatch") {
            QVERIFY(QFile::remove(holder + "/p.kpatch"));
            expected.remove("p.kpatch");
        } else if (damage.startsWith("link ")) {
            const QString part = damage.mid(5);
            // Moves the part outside and leaves a symbolic link in its place. Every expected key
            // under that part is dropped, because links are not carried.
            QVERIFY(QFile::rename(holder + "/" + part, outside + "/part"));
            QVERIFY(QFile::link(outside + "/part", holder + "/" + part));
            for (const QString& key : expected.keys())
                if (key.startsWith(part))
                    expected.remove(key);
        } else if (damage == "sparse KImages/backup-0") {
            QVERIFY(testenv::resizeSparse(picture, 1LL << 30));
            // The 1 GiB picture is not read for comparison; only its presence and inode are
            // checked below.
            expected.remove("KImages/backup-0"); // compared by identity below, not read
        } else if (damage == "unreadable KImages/backup-0") {
            // Mode 0 makes the picture unreadable by its owner; a link does not need to read it.
            QCOMPARE(::chmod(QFile::encodeName(picture).constData(), 0), 0);
        } else if (damage == "target has KImages/backup-0") {
            QVERIFY(QDir().mkpath(target + "/KImages"));
            writeAll(target + "/KImages/backup-0", "the target's");
        }
        // The key gets a known mode, so a copy's mode can be compared with the source's.
        QCOMPARE(::chmod(QFile::encodeName(holder + "/KPatch/ein.k").constData(), 0600), 0);
        // Records the targets of the links before carrying, to prove that they were not written.
        const QMap<QString, QByteArray> outsideBefore = folderBytes(outside);
        const patchfile::Outcome out =
            patchfile::carryLeft(OwnFolder::openPath(source), place, OwnFolder::openPath(target));
        QCOMPARE(folderBytes(outside), outsideBefore);
        if (!refusal.isEmpty()) {
            QVERIFY(!out.ok);
            // Every refusal begins by naming the source patch path.
            const QString start =
                QStringLiteral("The patch %1/%2 that this project kept could not be carried along: ").arg(source, place);
            QVERIFY2(out.message.startsWith(start), qPrintable(out.message));
            QVERIFY2(out.message.contains(refusal), qPrintable(out.message));
            // An existing file in the target is kept, not replaced.
            if (damage == "target has KImages/backup-0")
                QCOMPARE(readAll(target + "/KImages/backup-0"), QByteArray("the target's"));
            // EIO and ENOSPC reports name the patch file's source and target paths.
            if (linkError == EIO || linkError == ENOSPC)
                QVERIFY2(out.message.contains(QStringLiteral("Cannot carry %1 to %2: ")
                                                  .arg(holder + "/p.kpatch", target + "/p.kpatch")),
                         qPrintable(out.message));
            // Nothing half-written is left where a copy was refused.
            if (damage == "sparse KImages/backup-0") {
                // After the refused copy, neither a ".part" file nor a backup-0 remains in the
                // target.
                QDirIterator it(target, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (it.hasNext())
                    QVERIFY2(!it.next().endsWith(".part") && !it.filePath().endsWith("backup-0"),
                             qPrintable(it.filePath()));
            }
            return;
        }
        QVERIFY2(out.ok, qPrintable(out.message));
        const QString carried = QFileInfo(target + "/" + place).absolutePath();
        QVERIFY(QFileInfo(carried + "/KImages").isDir());
        // The carried file shares the source's inode, so restoring the source's mode lets both be
        // read.
        if (damage == "unreadable KImages/backup-0")
            QCOMPARE(::chmod(QFile::encodeName(picture).constData(), 0644), 0);
        // The sparse row is not compared by bytes, to avoid reading 1 GiB.
        if (damage != "sparse KImages/backup-0")
            QCOMPARE(folderBytes(carried), expected);
        // Every file carried is the source's own file, not a copy; where no link could be
        // made, a copy with the same bytes and mode.
        QStringList files;
        QDirIterator it(carried, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(carried).relativeFilePath(it.next());
        files.sort();
        QStringList kept = expected.keys();
        // The sparse picture is left out of expected but must still have been carried.
        if (damage == "sparse KImages/backup-0")
            kept << "KImages/backup-0";
        kept.sort();
        QCOMPARE(files, kept);
        for (const QString& file : std::as_const(files)) {
            struct stat from {};
            struct stat to {};
            QCOMPARE(::lstat(QFile::encodeName(holder + "/" + file).constData(), &from), 0);
            QCOMPARE(::lstat(QFile::encodeName(carried + "/" + file).constData(), &to), 0);
            // Source and carried file share an inode and device exactly when links were allowed.
            QVERIFY2((from.st_ino == to.st_ino && from.st_dev == to.st_dev) == (linkError == 0), qPrintable(file));
            // A copy must be a regular file with the same permission bits.
            QVERIFY2(S_ISREG(to.st_mode) && (from.st_mode & 0777) == (to.st_mode & 0777), qPrintable(file));
        }
        // Each carried file was tried as a link before any copy.
        QCOMPARE(links.asked.size(), files.size()); // each file was asked for as a link first
    }

    // Anything but a regular file in the folder is refused with a message, unopened.
    void nonRegularFilesInTheFolderAreNamed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("key a pipe") << QString("KPatch/ein.k") << QString("named pipe");
        QTest::newRow("layer a folder") << QString("KPatch/eil.dat") << QString("folder");
        QTest::newRow("picture a pipe") << QString("KImages/backup-0") << QString("named pipe");
        QTest::newRow("patch file a pipe") << QString("p.kpatch") << QString("named pipe");
    }
    void nonRegularFilesInTheFolderAreNamed()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = copySaved(dir);
        const QString victim = dir.path() + "/p/" + file;
        // The file is replaced by a folder or a named pipe of the same name.
        QVERIFY(QFile::remove(victim));
        if (kind == "folder")
            QVERIFY(QDir().mkpath(victim));
        else
            QCOMPARE(mkfifo(QFile::encodeName(victim).constData(), 0600), 0);
        RecordingPrompter prompter;
        Editor& e = *m_victim;
        const PatchState before = PatchState::of(e);
        prompter.answers.enqueue(QMessageBox::Yes);
        bool opened = true;
        // Opening a named pipe for reading blocks until a writer appears, so the open runs through
        // testenv::returnsWithoutWriter, which must report that it came back.
        QVERIFY(testenv::returnsWithoutWriter(victim, [&] { opened = e.window->OpenPatchFile(path); }));
        QVERIFY(!opened);
        QCOMPARE(prompter.messages.size(), 1);
        // The message names the kind of entry found, such as "named pipe" or "folder".
        QVERIFY2(prompter.messages[0].contains(kind), qPrintable(prompter.messages[0]));
        QVERIFY(PatchState::of(e) == before);
    }

    // What a failed save says is what reached the disk, not what was buffered.
    void shortWriteReportsTheBytesOnDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/ein.k";
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit tiny = old;
        // A 20-byte file size limit below the 32-byte key.
        tiny.rlim_cur = 20;
        // Passing the limit then fails the write instead of raising SIGXFSZ, whose default action
        // ends the process.
        safefile::ignoreFileSizeSignal();
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        QString why;
        const bool saved = safefile::saveAtomically(path, key(), &why);
        // The limit is restored before any check, so a failed check does not leave it in force.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!saved);
        // The reason reports the 20 bytes that reached the disk, out of the 32.
        QVERIFY2(why.startsWith("short write: 20 of 32 bytes stored"), qPrintable(why));
        // No partial file is left under the final name.
        QVERIFY(!QFile::exists(path));
    }

    void missingLayerIsRefused()
    {
        RecordingPrompter prompter;
        QTemporaryDir dir;
        Editor saved;
        buildPatch(saved);
        const QString path = saveThroughDialog(saved, prompter, dir.path(), "p.kpatch");
        // Removes the line layer only.
        QVERIFY(QFile::remove(dir.path() + "/p/KPatch/eil.dat"));
        Editor e;
        // A line layer of another patch must never show under the opened one.
        e.canvas().img_Line.setTo(cv::Scalar(255, 0, 255));
        const PatchState before = PatchState::of(e);
        QVERIFY(!e.window->OpenPatchFile(path));
        QCOMPARE(prompter.messages.size(), 1);
        // The message names the missing layer file.
        QVERIFY(prompter.messages[0].contains("eil.dat"));
        QVERIFY(PatchState::of(e) == before);
    }

    void resaveReplacesOnlyItsOwnFiles()
    {
        RecordingPrompter prompter;
        QTemporaryDir dir;
        Editor e;
        buildPatch(e);
        QImage second(4, 4, QImage::Format_RGB32);
        second.fill(Qt::white);
        // A second picture gives the folder a KImages/backup-1 to go stale.
        e.canvas().addBackGroundImageOnTable(second);
        const QString path = saveThroughDialog(e, prompter, dir.path(), "p.kpatch");
        QVERIFY(QFile::exists(dir.path() + "/p/KImages/backup-1"));
        // Files the save does not own are placed in both subfolders.
        writeAll(dir.path() + "/p/KImages/notes.txt", "mine");
        writeAll(dir.path() + "/p/KPatch/other.dat", "mine too");

        // With filePath set, the save writes back without a dialog.
        e.window->filePath = path;
        // Deleting the second picture by its panel's object name leaves one picture to save.
        e.canvas().onDeleteBgImage(e.canvas().images[1].img_Label->objectName());
        QVERIFY(e.window->SavePatchFile());
        // The stale backup-1 is removed, while backup-0 and the foreign files stay.
        QVERIFY(!QFile::exists(dir.path() + "/p/KImages/backup-1"));
        QVERIFY(QFile::exists(dir.path() + "/p/KImages/backup-0"));
        QCOMPARE(readAll(dir.path() + "/p/KImages/notes.txt"), QByteArray("mine"));
        QCOMPARE(readAll(dir.path() + "/p/KPatch/other.dat"), QByteArray("mine too"));
        // No temporary folder is left behind.
        QCOMPARE(QDir(dir.path() + "/p").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"KImages", "KPatch", "p.kpatch"}));
    }

    void failedSaveLeavesThePreviousFolder_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only folder") << QString("read-only");
        QTest::newRow("file size limit (full disk)") << QString("size limit");
    }
    void failedSaveLeavesThePreviousFolder()
    {
        QFETCH(QString, cause);
        // The superuser ignores permissions, so only the size-limit row runs for it.
        if (cause == "read-only" && geteuid() == 0)
            QSKIP("permissions do not restrict the superuser; the size-limit row covers the failure");
        RecordingPrompter prompter;
        QTemporaryDir dir;
        Editor e;
        buildPatch(e);
        const QString path = saveThroughDialog(e, prompter, dir.path(), "p.kpatch");
        const QString root = dir.path() + "/p";
        const auto before = folderBytes(root);
        e.window->filePath = path;
        // Two more LEDs change the patch, so a save that got through would change the folder's
        // bytes.
        QVERIFY(e.canvas().addLeds({QPoint(60, 60), QPoint(70, 60)}));

        bool saved = true;
        if (cause == "read-only") {
            // Makes all three folders read-and-enter only, so no file in them can be written or
            // replaced.
            for (const QString& d : {root + "/KPatch", root + "/KImages", root})
                QFile::setPermissions(d, QFile::ReadOwner | QFile::ExeOwner);
            saved = e.window->SavePatchFile();
            // Restores write permission so that QTemporaryDir can remove the folder.
            for (const QString& d : {root, root + "/KPatch", root + "/KImages"})
                QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            struct rlimit old;
            getrlimit(RLIMIT_FSIZE, &old);
            struct rlimit tiny = old;
            // A 200-byte limit is far below the size of the layers, so the save fails while
            // writing.
            tiny.rlim_cur = 200;
            safefile::ignoreFileSizeSignal();
            setrlimit(RLIMIT_FSIZE, &tiny);
            saved = e.window->SavePatchFile();
            setrlimit(RLIMIT_FSIZE, &old);
        }
        QVERIFY(!saved);
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages[0].startsWith("Failed to save the patch"), qPrintable(prompter.messages[0]));
        // The folder's bytes are exactly those of the previous save.
        QCOMPARE(folderBytes(root), before);
    }

    void openSetsTheFamilyState_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("addCaption");
        // Each family's channel capacity and Add button caption after an open.
        QTest::newRow("ArtNet") << int(pelk::ArtNet) << 512 << "Add Universe";
        QTest::newRow("KUPA") << int(pelk::KUPA) << 1024 << "Add Device";
        QTest::newRow("TIVAN") << int(pelk::TIVAN) << 1024 << "Add Device";
        QTest::newRow("Mardo") << int(pelk::Mardo) << 4096 << "Add Device";
    }
    void openSetsTheFamilyState()
    {
        QFETCH(int, family);
        QFETCH(int, capacity);
        QFETCH(QString, addCaption);
        const auto type = pelk::DeviceType(family);
        patchfile::Content c;
        c.devices.resize(1);
        c.devices[0].deviceType = type;
        c.devices[0].universe.resize(2); // the first universe without a fixture gets one
        // The second universe starts at capacity - 1, the last address the family allows, and
        // still saves and opens.
        c.devices[0].universe[1].subItemVariables.startAddress = capacity - 1;
        c.base = cv::Mat::zeros(50, 100, CV_8UC3);
        c.line = c.base.clone();
        c.background = c.base.clone();
        QTemporaryDir dir;
        const QString path = dir.path() + "/f/f.kpatch";
        // Saved with patchfile::save, so the open gets a file the editor never made.
        QVERIFY(patchfile::save(path, c, key()).ok);

        RecordingPrompter prompter;
        Editor e;
        QVERIFY(e.window->OpenPatchFile(path));
        // A fresh editor has no patch to discard, so it asks nothing.
        QCOMPARE(prompter.questions.size(), 0); // no patch to discard
        QCOMPARE(e.pelkcore.MaxChannelSize.load(), capacity);
        QCOMPARE(e.pelkcore.currDeviceType.load(), type);
        const auto& tag = devicefamilies::deviceTag(e.pelkcore, type);
        // The device-type bytes in DMXORN must equal the family's tag.
        QVERIFY(std::equal(tag.begin(), tag.end(), e.pelkcore.DMXORN.deviceType));
        QCOMPARE(e.window->btn_Add->text(), addCaption);
        // The first universe, saved without a fixture, gets one fixture of three channels, and
        // that fixture becomes current.
        QCOMPARE(e.pelkcore.devices[0].universe[0].fixtures.size(), 1);
        QCOMPARE(e.pelkcore.devices[0].universe[0].fixtures[0].ch_Size, 3);
        QCOMPARE(e.pelkcore.curr_FixtureIndex, 0);
        // The tree shows the universe the insertion cursor is in.
        QCOMPARE(e.tree().currentItem(), editortest::row(e.tree(), 0, 0));
    }

    // ---- Save and Close ----
    void saveAndClose_data()
    {
        QTest::addColumn<bool>("withLed");
        // "known" sets a file path, "blocked" also puts a plain file where KPatch must be, and an
        // empty value leaves the patch never saved.
        QTest::addColumn<QString>("file"); // "", "known", "blocked"
        QTest::addColumn<bool>("exported");
        QTest::addColumn<bool>("written");
        QTest::newRow("no LED") << false << QString("known") << false << false;
        QTest::newRow("never saved") << true << QString() << true << false;
        QTest::newRow("known file is saved back") << true << QString("known") << true << true;
        QTest::newRow("save fails: editor stays") << true << QString("blocked") << false << false;
    }
    void saveAndClose()
    {
        QFETCH(bool, withLed);
        QFETCH(QString, file);
        QFETCH(bool, exported);
        QFETCH(bool, written);
        RecordingPrompter prompter;
        QTemporaryDir dir;
        Editor e;
        e.newPatch(0);
        // A visible stage panel stands in for the patch shown outside the editor; after the click
        // it is still shown only when there was an LED.
        GraphViewPatch stagePanel(QSize(10, 10));
        stagePanel.show();
        e.pelkcore.patchInfo.patch = &stagePanel;
        if (withLed) // the only LED lies in the last universe
            QVERIFY(e.canvas().addLeds({QPoint(0, 0)}));
        if (!file.isEmpty()) {
            // A known path lets Save and Close save without a dialog.
            e.window->filePath = dir.path() + "/p/p.kpatch";
            if (file == "blocked") {
                QDir(dir.path()).mkpath("p");
                // KPatch as a plain file makes the save fail, and the editor stays open with one
                // message.
                writeAll(dir.path() + "/p/KPatch", "in the way");
            }
        }
        e.window->show();
        // Counts exportPatch emissions; it is emitted once exactly when the editor hands the patch
        // over and hides.
        QSignalSpy spy(e.window.get(), &MainPatchWindow::exportPatch);
        QTest::mouseClick(e.find<QPushButton>("btn_Export"), Qt::LeftButton);
        QCOMPARE(spy.count(), exported ? 1 : 0);
        QCOMPARE(e.window->isVisible(), !exported);
        // A file is written only when the known path saves back; a never-saved patch is exported
        // without writing.
        QCOMPARE(QFile::exists(dir.path() + "/p/p.kpatch"), written);
        // autoSave is off after the click in every row.
        QCOMPARE(e.window->autoSave, false);
        QCOMPARE(stagePanel.isVisible(), withLed);
        QCOMPARE(prompter.messages.size(), file == "blocked" ? 1 : 0);
        // stagePanel, declared after e, is destroyed first, so the pointer is cleared to keep e
        // from holding a dangling panel.
        e.pelkcore.patchInfo.patch = nullptr;
    }
};

// Runs the tests with a full application, since the editor's widgets need one. The moc include
// supplies the Q_OBJECT code for a class defined in this .cpp file.
QTEST_MAIN(TestPatchFile)
#include "tst_patchfile.moc"
