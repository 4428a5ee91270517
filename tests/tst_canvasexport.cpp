// The patch image and LED positions that the canvas hands to playback, the copy
// written to the user's documents, and the simulation view of LED colours.
#include "Patch/patchexport.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using canvasedit::at;

namespace {

using Fixtures = QVector<QVector<QPoint>>; // LED cells per fixture

// One ArtNet device per entry of `devices`, one universe each, holding the fixtures.
QVector<PelkCore::Device> makePatch(const QVector<Fixtures>& devices)
{
    QVector<PelkCore::Device> patch;
    for (const Fixtures& fixtures : devices) {
        PelkCore::Device device;
        device.deviceType = pelk::ArtNet;
        device.deviceSize = 1;
        PelkCore::Universe universe;
        for (const QVector<QPoint>& cells : fixtures) {
            PelkCore::Fixture fixture;
            fixture.LedPosInU = cells;
            universe.fixtures.append(fixture);
        }
        device.universe = {universe};
        patch.append(device);
    }
    return patch;
}

QVector<QPoint> block(int x0, int x1, int y0, int y1)
{
    QVector<QPoint> cells;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            cells << QPoint(x, y);
    return cells;
}

bool opaqueWhite(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgba(255, 255, 255, 255);
}

bool transparent(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

// Puts something where the export writes (the documents folder given), true when done.
using MakeBlocker = std::function<bool(const QString& docs, const QString& path)>;

} // namespace

Q_DECLARE_METATYPE(QVector<Fixtures>)
Q_DECLARE_METATYPE(MakeBlocker)

class TestCanvasExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void exportTable_data();
    void exportTable();
    void exportWithoutLeds();
    void exportWritesPatchFile();
    void unchangedPatchIsNotRewritten();
    void failedWriteStillReturnsThePatch_data();
    void failedWriteStillReturnsThePatch();
    void simulationPairsColoursWithLeds_data();
    void simulationPairsColoursWithLeds();
    void simulationViewOverBackground();

private:
    QTemporaryDir m_home;
    QString m_docs;
    RecordingPrompter m_prompter;
};

void TestCanvasExport::initTestCase()
{
    // The documents folder inside a temporary home, whatever the caller's environment.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    m_docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY2(m_docs.startsWith(m_home.path()), qPrintable(m_docs));
    QCOMPARE(patchexport::patchFilePath(), m_docs + "/TalumoxDoc/patch.png");
}

void TestCanvasExport::init()
{
    QDir(m_docs).removeRecursively();
}

void TestCanvasExport::exportTable_data()
{
    QTest::addColumn<QVector<Fixtures>>("patch");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QVector<QPoint>>("positions");

    QTest::newRow("cells x 5..14, y 3..7") << QVector<Fixtures>{{block(5, 14, 3, 7)}} << 11 << 6
                                          << block(0, 9, 0, 4);
    QTest::newRow("single LED") << QVector<Fixtures>{{{QPoint(7, 4)}}} << 2 << 2 << QVector<QPoint>{{0, 0}};
    QTest::newRow("two LEDs in one cell")
        << QVector<Fixtures>{{{QPoint(3, 3), QPoint(3, 3)}}} << 2 << 2 << QVector<QPoint>{{0, 0}, {0, 0}};
    // Output order: devices, universes, fixtures, LEDs; empty fixtures add nothing.
    QTest::newRow("devices and fixtures in order")
        << QVector<Fixtures>{{{QPoint(9, 2), QPoint(8, 2)}, {}, {QPoint(2, 6)}}, {{QPoint(4, 1)}}} << 9 << 7
        << QVector<QPoint>{{7, 1}, {6, 1}, {0, 5}, {2, 0}};
    // Past 2 MB the image is allocated in large pages, then cleared.
    QTest::newRow("large image") << QVector<Fixtures>{{{QPoint(0, 0), QPoint(80, 80)}}} << 82 << 82
                                 << QVector<QPoint>{{0, 0}, {80, 80}};
}

void TestCanvasExport::exportTable()
{
    QFETCH(QVector<Fixtures>, patch);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QVector<QPoint>, positions);
    PelkCore pelkcore;
    pelkcore.devices = makePatch(patch);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(300, 200));
    const qsizetype limit = QImageReader::allocationLimit();

    QCOMPARE(canvas.getWidth(), width);
    QCOMPARE(canvas.getHeight(), height);
    const QImage image = canvas.getPatch();
    QCOMPARE(image.size(), QSize(10 * width, 10 * height));
    QVERIFY(image.hasAlphaChannel());

    QCOMPARE(pelkcore.patchInfo.def_pikselsPos, positions);
    QCOMPARE(pelkcore.patchInfo.def_PointSpacing, 10);
    // Playback sees the positions.
    QCOMPARE(pelkcore.patchSnapshot()->pixelPositions, positions);
    QCOMPARE(pelkcore.patchSnapshot()->pointSpacing, 10);

    // One white outlined square per occupied cell on a transparent ground.
    QSet<QPoint> cells(positions.cbegin(), positions.cend());
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QVERIFY2(opaqueWhite(image, x, y) || image.pixel(x, y) == 0u, qPrintable(QString("%1,%2").arg(x).arg(y)));
            opaque += opaqueWhite(image, x, y) ? 1 : 0;
        }
    }
    for (const QPoint& c : std::as_const(cells)) {
        const int x = 10 * c.x(), y = 10 * c.y();
        QVERIFY(opaqueWhite(image, x, y));
        QVERIFY(opaqueWhite(image, x + 9, y + 9));
        QVERIFY(opaqueWhite(image, x + 9, y));
        QVERIFY(transparent(image, x + 1, y + 1));
        QVERIFY(transparent(image, x + 5, y + 5));
    }
    QCOMPARE(opaque, 36 * int(cells.size()));
    // The margin column and row are empty.
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() - 10; x < image.width(); ++x)
            QVERIFY(transparent(image, x, y));
    for (int x = 0; x < image.width(); ++x)
        for (int y = image.height() - 10; y < image.height(); ++y)
            QVERIFY(transparent(image, x, y));

    // The process-wide limit for image reads is left alone.
    QCOMPARE(QImageReader::allocationLimit(), limit);
}

void TestCanvasExport::exportWithoutLeds()
{
    PelkCore pelkcore;
    pelkcore.devices = makePatch({{{}, {}}});
    pelkcore.patchInfo.def_pikselsPos = {QPoint(1, 1)};
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 100));
    QCOMPARE(canvas.getWidth(), 0);
    QCOMPARE(canvas.getHeight(), 0);
    QVERIFY(canvas.getPatch().isNull());
    QVERIFY(pelkcore.patchInfo.def_pikselsPos.isEmpty());
    QVERIFY(pelkcore.patchSnapshot()->pixelPositions.isEmpty());
    QVERIFY(!QFile::exists(patchexport::patchFilePath()));
}

void TestCanvasExport::exportWritesPatchFile()
{
    PelkCore pelkcore;
    pelkcore.devices = makePatch({{block(0, 3, 0, 1)}});
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 100));
    const QImage first = canvas.getPatch();
    const QString path = m_docs + "/TalumoxDoc/patch.png";
    QImage onDisk(path);
    QCOMPARE(onDisk.size(), QSize(50, 30));
    QCOMPARE(onDisk.convertToFormat(QImage::Format_ARGB32), first.convertToFormat(QImage::Format_ARGB32));

    // Every export rewrites it.
    pelkcore.devices = makePatch({{{QPoint(2, 2)}}});
    const QImage second = canvas.getPatch();
    QCOMPARE(second.size(), QSize(20, 20));
    onDisk = QImage(path);
    QCOMPARE(onDisk.convertToFormat(QImage::Format_ARGB32), second.convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(QDir(m_docs + "/TalumoxDoc").entryList(QDir::Files), QStringList{"patch.png"});
}

void TestCanvasExport::unchangedPatchIsNotRewritten()
{
    PelkCore pelkcore;
    pelkcore.devices = makePatch({{block(0, 3, 0, 1)}});
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 100));
    const QImage first = canvas.getPatch();
    const QString path = m_docs + "/TalumoxDoc/patch.png";
    const QDateTime old = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    auto stamp = [&path] { return QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toUTC(); };
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    // The same patch again (as every opening of the project exports it): left alone.
    QCOMPARE(canvas.getPatch(), first);
    QCOMPARE(stamp(), old);
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_ARGB32), first.convertToFormat(QImage::Format_ARGB32));

    // A changed patch is written.
    pelkcore.devices = makePatch({{block(0, 3, 0, 2)}});
    const QImage second = canvas.getPatch();
    QVERIFY(second != first);
    QVERIFY(stamp() != old);
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_ARGB32), second.convertToFormat(QImage::Format_ARGB32));
}

void TestCanvasExport::failedWriteStillReturnsThePatch_data()
{
    QTest::addColumn<QString>("blocker"); // relative to the documents folder
    QTest::addColumn<MakeBlocker>("make");
    QTest::addColumn<bool>("asFolder");
    const MakeBlocker file = [](const QString& docs, const QString& path) {
        QFile f(path);
        return QDir().mkpath(docs) && f.open(QIODevice::WriteOnly) && f.write("not a folder") > 0;
    };
    const MakeBlocker folder = [](const QString&, const QString& path) { return QDir().mkpath(path); };
    QTest::newRow("TalumoxDoc is a file") << "TalumoxDoc" << file << false;
    QTest::newRow("patch.png is a folder") << "TalumoxDoc/patch.png" << folder << true;
}

void TestCanvasExport::failedWriteStillReturnsThePatch()
{
    QFETCH(QString, blocker);
    QFETCH(MakeBlocker, make);
    QFETCH(bool, asFolder);
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 100));

    // An earlier export of another patch.
    pelkcore.devices = makePatch({{block(0, 9, 0, 9)}});
    QCOMPARE(canvas.getPatch().size(), QSize(110, 110));

    QDir(m_docs).removeRecursively();
    const QString blockerPath = m_docs + "/" + blocker;
    QVERIFY(make(m_docs, blockerPath));

    pelkcore.devices = makePatch({{{QPoint(4, 4), QPoint(5, 4)}}});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write .*patch\\.png"));
    const QImage image = canvas.getPatch();
    QCOMPARE(image.size(), QSize(30, 20));
    QVERIFY(opaqueWhite(image, 10, 0));
    QVERIFY(transparent(image, 25, 5));
    QCOMPARE(pelkcore.patchInfo.def_pikselsPos, (QVector<QPoint>{{0, 0}, {1, 0}}));
    // The blocker is left as it was.
    QCOMPARE(QFileInfo(blockerPath).isDir(), asFolder);
    QCOMPARE(QFileInfo(blockerPath).isFile(), !asFolder);
}

void TestCanvasExport::simulationPairsColoursWithLeds_data()
{
    QTest::addColumn<QVector<QColor>>("colours");
    QTest::addColumn<QVector<QColor>>("expected"); // per LED; black: none

    const QColor a(200, 10, 0), b(0, 220, 30), c(40, 50, 250), d(90, 90, 90);
    const QColor none(Qt::black);
    QTest::newRow("one per LED") << QVector<QColor>{a, b, c, d} << QVector<QColor>{a, b, c, d};
    QTest::newRow("surplus ignored") << QVector<QColor>{a, b, c, d, a, a} << QVector<QColor>{a, b, c, d};
    QTest::newRow("short list leaves black") << QVector<QColor>{a, b} << QVector<QColor>{a, b, none, none};
    QTest::newRow("none") << QVector<QColor>{} << QVector<QColor>{none, none, none, none};
}

void TestCanvasExport::simulationPairsColoursWithLeds()
{
    QFETCH(QVector<QColor>, colours);
    QFETCH(QVector<QColor>, expected);
    PelkCore pelkcore;
    // An LED, an empty fixture, an LED and one beyond the base (it takes its colour
    // but has no place to show it); then a second device with one LED.
    pelkcore.devices = makePatch({{{QPoint(2, 2)}, {}, {QPoint(6, 2), QPoint(50, 2)}}, {{QPoint(2, 6)}}});
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(120, 100));
    canvas.ShowPatchSimulation(colours);

    QCOMPARE(canvas.img_Simulaiton.size(), canvas.img_Base.size());
    QCOMPARE(canvas.img_Simulaiton.type(), CV_8UC3);
    const QVector<QPoint> cells{{2, 2}, {6, 2}, {50, 2}, {2, 6}};
    for (int k = 0; k < cells.size(); ++k) {
        if (k == 2)
            continue;
        // The cell's colour fills its middle, blending toward black at the edges.
        const cv::Vec3b px = at(canvas.img_Simulaiton, 10 * cells[k].x() + 5, 10 * cells[k].y() + 5);
        const QColor want = expected[k];
        const int channels[3] = {want.red(), want.green(), want.blue()};
        for (int ch = 0; ch < 3; ++ch) {
            QVERIFY2(px[ch] <= channels[ch] && px[ch] >= channels[ch] * 9 / 10,
                     qPrintable(QString("LED %1 channel %2: %3").arg(k).arg(ch).arg(px[ch])));
        }
    }
    // Far from every LED: black.
    QCOMPARE(at(canvas.img_Simulaiton, 100, 80), cv::Vec3b(0, 0, 0));
    QCOMPARE(at(canvas.img_Simulaiton, 45, 25), cv::Vec3b(0, 0, 0));
}

void TestCanvasExport::simulationViewOverBackground()
{
    PelkCore pelkcore;
    // A 3 x 3 block of one colour: its middle cell shows the colour without blending.
    // (53, 33) lies in the middle cell's LED square, off the chain lines.
    pelkcore.devices = makePatch({{block(4, 6, 2, 4)}});
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(150, 100));
    canvas.redrawPatchLayers();
    canvas.img_BgImages.setTo(cv::Scalar(100, 100, 100));
    pelkcore.simulatePatch = true;
    canvas.ShowPatchSimulation(QVector<QColor>(9, QColor(200, 10, 0)));

    QCOMPARE(at(canvas.img_Simulaiton, 53, 33), cv::Vec3b(200, 10, 0));
    // The view adds the simulation to the background, saturating, and shows no LED squares.
    const QImage view = canvas.pixmap().toImage();
    QCOMPARE(view.pixel(53, 33), qRgb(255, 110, 100));
    QCOMPARE(view.pixel(140, 90), qRgb(100, 100, 100));

    // Without simulation the LED squares show again.
    pelkcore.simulatePatch = false;
    canvas.updateTable();
    QCOMPARE(canvas.pixmap().toImage().pixel(53, 33), qRgb(210, 210, 210));

    // Once the base has grown the old frame no longer fits: the normal view returns.
    pelkcore.simulatePatch = true;
    canvas.growLayersFor(400, -1);
    canvas.updateTable();
    QCOMPARE(canvas.pixmap().toImage().pixel(53, 33), qRgb(210, 210, 210));
}

QTEST_MAIN(TestCanvasExport)
#include "tst_canvasexport.moc"
