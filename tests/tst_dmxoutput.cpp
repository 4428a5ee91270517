// The packets and records of one output pass, byte for byte, through recording
// sinks: every family, channel lengths, start addresses, colour orders, mixed
// fixtures, Port-Address, reply freshness, time stamps, export and live recording.
#include "engine/output/dmxoutputplan.h"
#include "ledrig.h"
#include "testenv.h"

#include <QtTest>

using namespace ledrig;
using Order = std::array<pelk::RGBColorSpace, 6>;
// Registered so the _data slots can carry device types and colour orders as QtTest columns.
Q_DECLARE_METATYPE(pelk::DeviceType)
Q_DECLARE_METATYPE(Order)

namespace {
// Plain RGB order for three-channel LEDs; the slots marked N produce no channel value.
constexpr Order kRGB{pelk::R, pelk::G, pelk::B, pelk::N, pelk::N, pelk::N};

// The channels of LED k of the rig in the given colour order.
QByteArray ledBytes(int k, const Order& order, int chSize, quint8 white = 0)
{
    // colourOf returns blue, green, red, so red is index 2. Only the first six channel slots are
    // mapped; channels past six, and N, Cw and Ww slots, stay 0. Example: colour (B, G, R) = (01,
    // 02, 03) in G R B order gives 02 03 01.
    const cv::Vec3b bgr = colourOf(k);
    QByteArray b(chSize, '\0');
    for (int j = 0; j < std::min(chSize, 6); ++j) {
        switch (order[j]) {
        case pelk::R: b[j] = char(bgr[2]); break;
        case pelk::G: b[j] = char(bgr[1]); break;
        case pelk::B: b[j] = char(bgr[0]); break;
        case pelk::W: b[j] = char(white); break;
        default: break;
        }
    }
    return b;
}

// The data area a packet should carry: zeros with LEDs first..first+count-1 from start.
QByteArray dataOf(int length, int start, int first, int count, const Order& order = kRGB, int chSize = 3)
{
    QByteArray d(length, '\0');
    for (int i = 0; i < count; ++i) {
        // The expected white value is the smallest of the LED's three components: an LED with red
        // 03, green 02, blue 01 gets W = 01.
        const QByteArray led = ledBytes(first + i, order, chSize, std::min({colourOf(first + i)[0], colourOf(first + i)[1], colourOf(first + i)[2]}));
        // Channels that would run past length are dropped one by one, so callers pass only the
        // count of LEDs that fit whole.
        for (int j = 0; j < chSize && start + i * chSize + j < length; ++j)
            d[start + i * chSize + j] = led[j];
    }
    return d;
}

int lengthField(const QByteArray& packet, int headerSize)
{
    // The two bytes just before the data hold the data length, high byte first: 00 06 reads as 6.
    return (quint8(packet[headerSize - 2]) << 8) | quint8(packet[headerSize - 1]);
}

// Puts the rig in live mode; export is always turned off, so output and recording follow only the
// two switches.
void live(Rig& rig, bool udp = true, bool record = false)
{
    rig.pelkcore.udpTransferOpen = udp;
    rig.flags.isRecord = record;
    rig.flags.exportMode = false;
}
} // namespace

class TestDmxOutput : public QObject {
    Q_OBJECT
private slots:
    void goldenBytesPerFamily_data();
    void goldenBytesPerFamily();
    void lengths_data();
    void lengths();
    void colourOrders_data();
    void colourOrders();
    void mixedFixturesShareOnePacket();
    void nothingLeftFromOtherUniverses();
    void portAddress_data();
    void portAddress();
    void startAddressThatDoesNotFit_data();
    void startAddressThatDoesNotFit();
    void replyFreshness_data();
    void replyFreshness();
    void switchesAreReadOncePerFrame();
    void exportVersusLive_data();
    void exportVersusLive();
    void timeStampsCountWholeSeconds();
    void recordStamp_data();
    void recordStamp();
    void walkNeverPassesTheLists();
    void outputsOffStillSample();
    void manyUniversesLeaveInPatchOrder();
};

void TestDmxOutput::goldenBytesPerFamily_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<QString>("datagram");
    QTest::addColumn<QString>("record");

    // Two RGB LEDs (R, G, B) = (03, 02, 01) and (0A, 05, 02); Universe 3, Subnet 2, Net 1.
    const QString artDmx = "41 72 74 2D 4E 65 74 00 00 50 00 0E 00 00 23 01 00 06 03 02 01 0A 05 02";
    // In the ArtDmx string, bytes 14 and 15 are 23 01: subnet 2 in the high nibble with universe
    // 3, then net 1; the length 00 06 precedes the six colour bytes. The ORN body keeps only the
    // universe in those bytes (03 00) and ends with two 00 bytes, the first frame's time stamp;
    // its leading space joins it to the 12-byte prefix.
    const QString orn = " 41 72 74 2D 4E 65 74 00 00 53 00 0E 00 00 03 00 00 06 03 02 01 0A 05 02 00 00";
    // ArtNet and KUPA only send; TIVAN sends and also records the same ArtDmx packet followed by a
    // two-byte stamp; ORNIK, ORNA and Mardo only record, each behind its own 12-byte prefix.
    QTest::newRow("ArtNet") << pelk::ArtNet << artDmx << "";
    QTest::newRow("KUPA") << pelk::KUPA << artDmx << "";
    QTest::newRow("TIVAN") << pelk::TIVAN << artDmx << artDmx + " 00 00";
    QTest::newRow("ORNIK") << pelk::ORNIK << "" << "00 00 4F 52 4E 49 4B 00 00 00 00 00" + orn;
    QTest::newRow("ORNA") << pelk::ORNA << "" << "00 00 4F 52 4E 41 00 00 00 00 00 00" + orn;
    QTest::newRow("Mardo") << pelk::Mardo << "" << "00 00 4D 41 52 44 4F 00 00 00 00 00" + orn;
}

void TestDmxOutput::goldenBytesPerFamily()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(QString, datagram);
    QFETCH(QString, record);

    Rig rig;
    auto u = universe({fixture(2)}, 3);
    u.subItemVariables.Subnet = 2;
    u.subItemVariables.Net = 1;
    rig.setPatch(QVector<PelkCore::Universe>{u}, type);
    // A fresh reply from the target node, needed because ArtNet and KUPA send only to a node that
    // has answered recently.
    rig.reply(QHostAddress("127.0.0.1"), 0);
    live(rig, true, true);
    rig.frame();

    QCOMPARE(rig.datagrams.sent.size(), datagram.isEmpty() ? 0 : 1);
    if (!datagram.isEmpty()) {
        QCOMPARE(testenv::hex(rig.datagrams.sent[0].bytes), datagram);
        QCOMPARE(rig.datagrams.sent[0].to, QHostAddress("127.0.0.1"));
        // 6454 is the Art-Net UDP port.
        QCOMPARE(rig.datagrams.sent[0].port, quint16(6454));
    }
    QCOMPARE(rig.records.records.size(), record.isEmpty() ? 0 : 1);
    if (!record.isEmpty())
        QCOMPARE(testenv::hex(rig.records.records[0]), record);
}

void TestDmxOutput::lengths_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("is1024");
    QTest::addColumn<int>("leds");
    QTest::addColumn<int>("chSize");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expectedLength");

    // Dynamic length is start plus LEDs times channels, rounded up to even: 5 × 3 = 15 becomes 16,
    // 10 + 3 = 13 becomes 14. Full sends 512, or with is1024 the family's full size: still 512 for
    // ArtNet, 1024 for KUPA and TIVAN, 4096 for the ORN families.
    QTest::newRow("ArtNet dynamic") << pelk::ArtNet << false << false << 50 << 3 << 0 << 150;
    QTest::newRow("ArtNet 512 Full") << pelk::ArtNet << true << false << 50 << 3 << 0 << 512;
    QTest::newRow("ArtNet Full: never above 512") << pelk::ArtNet << true << true << 50 << 3 << 0 << 512;
    QTest::newRow("odd dynamic length padded") << pelk::ArtNet << false << false << 5 << 3 << 0 << 16;
    QTest::newRow("start address 10") << pelk::ArtNet << false << false << 2 << 3 << 10 << 16;
    QTest::newRow("start 10, odd padded") << pelk::ArtNet << false << false << 1 << 3 << 10 << 14;
    QTest::newRow("start 10, 512 Full") << pelk::ArtNet << true << false << 2 << 3 << 10 << 512;
    QTest::newRow("KUPA dynamic 1024") << pelk::KUPA << false << false << 256 << 4 << 0 << 1024;
    QTest::newRow("KUPA 512 Full") << pelk::KUPA << true << false << 10 << 3 << 0 << 512;
    QTest::newRow("KUPA Full") << pelk::KUPA << true << true << 10 << 3 << 0 << 1024;
    QTest::newRow("TIVAN Full") << pelk::TIVAN << true << true << 10 << 3 << 0 << 1024;
    QTest::newRow("ORN dynamic 100 LEDs") << pelk::ORNIK << false << false << 100 << 3 << 0 << 300;
    QTest::newRow("ORN 512 Full") << pelk::ORNA << true << false << 100 << 3 << 0 << 512;
    QTest::newRow("ORN Full") << pelk::Mardo << true << true << 100 << 3 << 0 << 4096;
}

void TestDmxOutput::lengths()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(bool, full);
    QFETCH(bool, is1024);
    QFETCH(int, leds);
    QFETCH(int, chSize);
    QFETCH(int, start);
    QFETCH(int, expectedLength);

    Rig rig;
    // RGBW order: four-channel rows carry the white channel, three-channel rows cut it off.
    const Order order{pelk::R, pelk::G, pelk::B, pelk::W, pelk::N, pelk::N};
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(leds, chSize, order)}, 3, start)}, type);
    rig.reply(QHostAddress("127.0.0.1"), 0);
    rig.pelkcore.fullChannelOpen = full;
    rig.pelkcore.is1024Channel = is1024;
    live(rig, true, true);
    rig.frame();

    const bool orn = dmx::familyOf(type) == dmx::Family::Orn;
    const int header = orn ? pelk::kOrnHeaderSize : pelk::kArtDmxHeaderSize;
    // ORN packets exist only as records; dropping the last two bytes removes the time stamp and
    // leaves the packet itself.
    const QByteArray packet = orn ? rig.records.records.value(0).chopped(2) : rig.datagrams.sent.value(0).bytes;
    QCOMPARE(packet.size(), header + expectedLength);
    QCOMPARE(lengthField(packet, header), expectedLength);
    QCOMPARE(testenv::hex(packet.mid(header)), testenv::hex(dataOf(expectedLength, start, 0, leds, order, chSize)));
    if (orn) {
        // In the record the universe sits at bytes 26 and 27, after the 12-byte prefix and 14
        // bytes of packet.
        QCOMPARE(int(quint8(packet[26])), 3);
        QCOMPARE(int(quint8(packet[27])), 0);
    }
}

void TestDmxOutput::colourOrders_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<int>("chSize");

    // Gap slots and Cw/Ww slots produce 0; with chSize 3 the W in the fourth slot is never
    // written; with chSize 8 the seventh and eighth channels have no slot and stay 0.
    QTest::newRow("G R B") << Order{pelk::G, pelk::R, pelk::B, pelk::N, pelk::N, pelk::N} << 3;
    QTest::newRow("R G B W") << Order{pelk::R, pelk::G, pelk::B, pelk::W, pelk::N, pelk::N} << 4;
    QTest::newRow("gaps and warm/cold slots are 0")
        << Order{pelk::N, pelk::B, pelk::Cw, pelk::R, pelk::Ww, pelk::G} << 6;
    QTest::newRow("W past the LED's channels is not written")
        << Order{pelk::R, pelk::G, pelk::B, pelk::W, pelk::N, pelk::N} << 3;
    QTest::newRow("more channels than slots") << Order{pelk::B, pelk::G, pelk::R, pelk::N, pelk::N, pelk::N} << 8;
}

void TestDmxOutput::colourOrders()
{
    QFETCH(Order, order);
    QFETCH(int, chSize);

    Rig rig;
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(2, chSize, order)})});
    rig.reply(QHostAddress("127.0.0.1"), 0);
    live(rig);
    rig.frame();
    QCOMPARE(rig.datagrams.sent.size(), 1);
    const QByteArray data = rig.datagrams.sent[0].bytes.mid(pelk::kArtDmxHeaderSize);
    // Two LEDs always give an even length, so the dynamic packet is exactly 2 × chSize with no
    // padding.
    QCOMPARE(testenv::hex(data), testenv::hex(dataOf(2 * chSize, 0, 0, 2, order, chSize)));
}

void TestDmxOutput::mixedFixturesShareOnePacket()
{
    Rig rig;
    const Order rgbw{pelk::R, pelk::G, pelk::B, pelk::W, pelk::N, pelk::N};
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(10), fixture(5, 4, rgbw)}, 0, 2)});
    rig.reply(QHostAddress("127.0.0.1"), 0);
    live(rig);
    rig.frame();
    QCOMPARE(rig.datagrams.sent.size(), 1);
    const QByteArray data = rig.datagrams.sent[0].bytes.mid(pelk::kArtDmxHeaderSize);
    // Start 2: ten RGB LEDs fill channels 2 to 31, then five RGBW LEDs fill 32 to 51, 52 channels
    // in all. The RGBW part begins at LED 10 of the patch and replaces bytes 32 to 51.
    QByteArray expected = dataOf(2 + 30 + 20, 2, 0, 10);
    const QByteArray rgbwPart = dataOf(20, 0, 10, 5, rgbw, 4);
    expected.replace(32, 20, rgbwPart);
    QCOMPARE(testenv::hex(data), testenv::hex(expected));
}

void TestDmxOutput::nothingLeftFromOtherUniverses()
{
    Rig rig;
    // Universe 0 fills 40 channels; universe 1 uses 3 of its 4 channels per LED.
    const Order rgbn{pelk::R, pelk::G, pelk::B, pelk::N, pelk::N, pelk::N};
    auto u1 = universe({fixture(2, 4, rgbn)}, 1);
    // Two LEDs of four channels write only 8 of these 20 channels; the rest of the packet must be
    // zeros.
    u1.TotalChannel_Size = 20; // claims more than its LEDs fill
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(13)}, 0), u1});
    // Fills the shared output buffer with a marker, so any byte the frame does not rewrite would
    // show up in a packet.
    std::memset(&rig.pelkcore.DMX512ArtNet, 0xAB, sizeof rig.pelkcore.DMX512ArtNet);
    rig.reply(QHostAddress("127.0.0.1"), 0);
    live(rig);
    rig.frame();
    // Two universes per frame, so datagram 3 is universe 1 of the second frame, sent after
    // universe 0 filled 13 × 3 = 39 channels (40 sent).
    rig.frame(); // the second frame follows a full first one

    QCOMPARE(rig.datagrams.sent.size(), 4);
    const QByteArray second = rig.datagrams.sent[3].bytes;
    // Universe 1 in byte 14 and length 0x14 = 20: the claimed total channel size is sent, not the
    // 8 channels written.
    QCOMPARE(testenv::hex(second.left(pelk::kArtDmxHeaderSize)),
             QString("41 72 74 2D 4E 65 74 00 00 50 00 0E 00 00 01 00 00 14"));
    // Each LED's unused N channel is 0, and channels 8 to 19 are 0 instead of leftovers of
    // universe 0 or the marker.
    QCOMPARE(testenv::hex(second.mid(pelk::kArtDmxHeaderSize)), testenv::hex(dataOf(20, 0, 13, 2, rgbn, 4)));
}

void TestDmxOutput::portAddress_data()
{
    QTest::addColumn<int>("uni");
    QTest::addColumn<int>("subnet");
    QTest::addColumn<int>("net");
    QTest::addColumn<QString>("artDmxBytes");  // bytes 14 and 15
    QTest::addColumn<QString>("recordBytes");  // controller record bytes 26 and 27

    // ArtDmx byte 14 is subnet × 16 + universe and byte 15 is net: 2 × 16 + 3 = 0x23. Out-of-range
    // values clamp to FF 7F, while the record bytes carry the universe alone, so 20 shows as 0x14.
    QTest::newRow("universe only") << 5 << 0 << 0 << "05 00" << "05 00";
    QTest::newRow("subnet and net") << 3 << 2 << 1 << "23 01" << "03 00";
    QTest::newRow("largest") << 15 << 15 << 127 << "FF 7F" << "0F 00";
    QTest::newRow("beyond the fields: clamped") << 20 << 16 << 200 << "FF 7F" << "14 00";
}

void TestDmxOutput::portAddress()
{
    QFETCH(int, uni);
    QFETCH(int, subnet);
    QFETCH(int, net);
    QFETCH(QString, artDmxBytes);
    QFETCH(QString, recordBytes);

    // One family that only sends, one that sends and records, and one that only records.
    for (pelk::DeviceType type : {pelk::ArtNet, pelk::TIVAN, pelk::ORNA}) {
        Rig rig;
        auto u = universe({fixture(1)}, quint8(uni));
        u.subItemVariables.Subnet = quint8(subnet);
        u.subItemVariables.Net = quint8(net);
        rig.setPatch(QVector<PelkCore::Universe>{u}, type);
        rig.reply(QHostAddress("127.0.0.1"), 0);
        live(rig, true, true);
        rig.frame();
        if (type == pelk::ORNA) {
            QCOMPARE(testenv::hex(rig.records.records.value(0).mid(26, 2)), recordBytes);
            continue;
        }
        QCOMPARE(testenv::hex(rig.datagrams.sent.value(0).bytes.mid(14, 2)), artDmxBytes);
        // TIVAN records the ArtDmx packet itself, so the same offsets hold in its record.
        if (type == pelk::TIVAN)
            QCOMPARE(testenv::hex(rig.records.records.value(0).mid(14, 2)), artDmxBytes);
    }
}

void TestDmxOutput::startAddressThatDoesNotFit_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("full");
    QTest::addColumn<int>("expectedLength"); // -1: refused, no packet
    QTest::addColumn<int>("ledsWritten");

    // For ArtNet a start of 512, 600 or -1 refuses the universe. At start 500 only 12 channels
    // remain: four whole RGB LEDs. KUPA at 1020 fits one LED; ORN at 4095 fits none, yet its
    // 4096-channel packet still goes out. A partly fitting LED is not written.
    QTest::newRow("ArtNet start 512") << pelk::ArtNet << 512 << false << -1 << 0;
    QTest::newRow("ArtNet start 600, full") << pelk::ArtNet << 600 << true << -1 << 0;
    QTest::newRow("ArtNet start -1") << pelk::ArtNet << -1 << false << -1 << 0;
    QTest::newRow("ArtNet start 500: four LEDs fit") << pelk::ArtNet << 500 << false << 512 << 4;
    QTest::newRow("ArtNet start 500, full") << pelk::ArtNet << 500 << true << 512 << 4;
    QTest::newRow("KUPA start 1020: one LED fits") << pelk::KUPA << 1020 << false << 1024 << 1;
    QTest::newRow("ORN start 4095: none fits") << pelk::ORNIK << 4095 << false << 4096 << 0;
}

void TestDmxOutput::startAddressThatDoesNotFit()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(int, start);
    QFETCH(bool, full);
    QFETCH(int, expectedLength);
    QFETCH(int, ledsWritten);

    Rig rig;
    // A second universe after the refused one still goes out.
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(10)}, 0, start), universe({fixture(1)}, 1)}, type);
    rig.reply(QHostAddress("127.0.0.1"), 0);
    rig.pelkcore.fullChannelOpen = full;
    live(rig, true, true);
    rig.frame();

    const bool orn = dmx::familyOf(type) == dmx::Family::Orn;
    const int header = orn ? pelk::kOrnHeaderSize : pelk::kArtDmxHeaderSize;
    QVector<QByteArray> packets;
    if (orn) {
        for (const QByteArray& r : rig.records.records)
            packets << r.chopped(2);
    } else {
        for (const SentDatagram& d : rig.datagrams.sent)
            packets << d.bytes;
    }
    QCOMPARE(rig.result.refusedUniverses, expectedLength < 0 ? 1 : 0);
    // A refused universe makes no packet, so only the second universe's is left.
    QCOMPARE(packets.size(), expectedLength < 0 ? 1 : 2);
    if (expectedLength >= 0) {
        QCOMPARE(packets[0].size(), header + expectedLength);
        QCOMPARE(lengthField(packets[0], header), expectedLength);
        QCOMPARE(testenv::hex(packets[0].mid(header)), testenv::hex(dataOf(expectedLength, start, 0, ledsWritten)));
    }
    // The second universe holds one LED, LED 10 of the patch: 3 channels padded to 4, or 512 when
    // full.
    QCOMPARE(packets.last().size(), header + (full ? 512 : 4));
    QCOMPARE(testenv::hex(packets.last().mid(header)), testenv::hex(dataOf(full ? 512 : 4, 0, 10, 1)));
}

void TestDmxOutput::replyFreshness_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<QString>("replyFrom"); // empty: no reply
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<QString>("target");    // the universe's ipCode, dotted
    QTest::addColumn<int>("unsent");        // -1: sent; otherwise the dmx::UnsentReason listed

    // -1 marks a row that sends; any other value is a dmx::UnsentReason.
    const int sent = -1;
    const int noTarget = int(dmx::UnsentReason::NoTarget), broadcast = int(dmx::UnsentReason::Broadcast),
              noAnswer = int(dmx::UnsentReason::NoAnswer), invalid = int(dmx::UnsentReason::InvalidAddress);
    QTest::newRow("KUPA 2 s old") << pelk::KUPA << "127.0.0.1" << qint64(2000) << "127.0.0.1" << sent;
    QTest::newRow("KUPA 3.999 s old") << pelk::KUPA << "127.0.0.1" << qint64(3999) << "127.0.0.1" << sent;
    QTest::newRow("KUPA 4 s old") << pelk::KUPA << "127.0.0.1" << qint64(4000) << "127.0.0.1" << noAnswer;
    QTest::newRow("KUPA no reply") << pelk::KUPA << "" << qint64(0) << "127.0.0.1" << noAnswer;
    QTest::newRow("ArtNet just now") << pelk::ArtNet << "127.0.0.1" << qint64(0) << "127.0.0.1" << sent;
    QTest::newRow("ArtNet reply from the future") << pelk::ArtNet << "127.0.0.1" << qint64(-500) << "127.0.0.1"
                                                  << noAnswer;
    QTest::newRow("ArtNet reply from another node") << pelk::ArtNet << "127.0.0.2" << qint64(0) << "127.0.0.1"
                                                    << noAnswer;
    QTest::newRow("ArtNet without address") << pelk::ArtNet << "127.0.0.1" << qint64(0) << "-1.-1.-1.-1" << noTarget;
    QTest::newRow("ArtNet half an address") << pelk::ArtNet << "127.0.0.1" << qint64(0) << "127.-1.0.1" << invalid;
    QTest::newRow("ArtNet broadcast") << pelk::ArtNet << "127.0.0.1" << qint64(0) << "255.255.255.255" << broadcast;
    QTest::newRow("KUPA without address") << pelk::KUPA << "" << qint64(0) << "-1.-1.-1.-1" << noTarget;
    QTest::newRow("TIVAN sends without a reply") << pelk::TIVAN << "" << qint64(0) << "127.0.0.1" << sent;
    QTest::newRow("TIVAN broadcast") << pelk::TIVAN << "" << qint64(0) << "255.255.255.255" << sent;
    QTest::newRow("TIVAN without address") << pelk::TIVAN << "" << qint64(0) << "-1.-1.-1.-1" << invalid;
}

void TestDmxOutput::replyFreshness()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(QString, replyFrom);
    QFETCH(qint64, ageMs);
    QFETCH(QString, target);
    QFETCH(int, unsent);

    std::array<int, 4> ip{};
    const QStringList parts = target.split('.');
    // Octets are read as plain integers, so -1 parts stay -1 in the address handed to the patch.
    for (int i = 0; i < 4; ++i)
        ip[size_t(i)] = parts[i].toInt();
    Rig rig;
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(2)}, 0, 0, {10, 0, 0, 9}), universe({fixture(2)}, 0, 0, ip)},
                 type);
    rig.reply(QHostAddress("10.0.0.9"), 0); // a fresh reply of some other node comes first
    if (!replyFrom.isEmpty())
        rig.reply(QHostAddress(replyFrom), ageMs);
    live(rig);
    rig.frame();
    const bool sent = unsent < 0;
    // The first universe's node, 10.0.0.9, answers; the second universe is the one asked about.
    QCOMPARE(rig.datagrams.sent.size(), sent ? 2 : 1);
    QCOMPARE(rig.result.sendFailures, 0);
    QVector<dmx::UnsentUniverse> listed;
    if (!sent)
        listed << dmx::UnsentUniverse{unsent == int(dmx::UnsentReason::NoAnswer) ? quint32(0x7F000001) : 0, 0, 1,
                                      dmx::UnsentReason(unsent)};
    QCOMPARE(rig.result.unsent, listed);

    // Time moves on: the same reply is too old 4 s later.
    if (sent && type != pelk::TIVAN) {
        // TIVAN is skipped because it sends without a reply; for the others every reply is now at
        // least 4000 ms old.
        rig.nowMs += 4000;
        rig.frame();
        // Neither universe sends, so the count stays at the first frame's 2.
        QCOMPARE(rig.datagrams.sent.size(), 2);
    }
}

void TestDmxOutput::switchesAreReadOncePerFrame()
{
    Rig rig;
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(3)}, 0), universe({fixture(2)}, 1), universe({fixture(1)}, 2)});
    rig.reply(QHostAddress("127.0.0.1"), 0);
    live(rig);
    // The GUI turns the output off and changes the channel mode while the frame is sent.
    rig.datagrams.afterSend = [&rig] {
        rig.pelkcore.udpTransferOpen = false;
        rig.pelkcore.fullChannelOpen = true;
    };
    rig.frame();
    // All three packets still go out with dynamic sizes: 9 channels padded to 10, then 6, then 3
    // padded to 4, each behind an 18-byte header, because the switches read at the frame's start
    // hold for the whole frame.
    QCOMPARE(rig.datagrams.sent.size(), 3);
    const int dynamicSizes[3] = {18 + 10, 18 + 6, 18 + 4};
    for (int u = 0; u < 3; ++u) {
        const QByteArray& d = rig.datagrams.sent[u].bytes;
        QCOMPARE(int(quint8(d[14])), u);
        QCOMPARE(d.size(), dynamicSizes[u]);
    }
    rig.frame();
    // The next frame reads output as off and sends nothing.
    QCOMPARE(rig.datagrams.sent.size(), 3);
}

void TestDmxOutput::exportVersusLive_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<bool>("udp");
    QTest::addColumn<bool>("isRecord");
    QTest::addColumn<bool>("exportMode");
    QTest::addColumn<bool>("fileOpen");
    QTest::addColumn<int>("datagrams");
    QTest::addColumn<int>("records");
    QTest::addColumn<qint64>("recordedBytes");

    // Two universes of 2 RGB LEDs: packets of 18 + 6 (ArtDmx) or 30 + 6 bytes.
    QTest::newRow("TIVAN export") << pelk::TIVAN << true << false << true << true << 0 << 2 << qint64(48);
    QTest::newRow("TIVAN live recording, output on") << pelk::TIVAN << true << true << false << true << 2 << 2 << qint64(0);
    QTest::newRow("TIVAN live recording, output off") << pelk::TIVAN << false << true << false << true << 0 << 2 << qint64(0);
    QTest::newRow("TIVAN output only") << pelk::TIVAN << true << false << false << true << 2 << 0 << qint64(0);
    QTest::newRow("TIVAN recording, file closed") << pelk::TIVAN << true << true << false << false << 2 << 0 << qint64(0);
    QTest::newRow("ORN export") << pelk::ORNIK << false << false << true << true << 0 << 2 << qint64(72);
    QTest::newRow("ORN live recording") << pelk::ORNIK << true << true << false << true << 0 << 2 << qint64(0);
    QTest::newRow("ArtNet recording: nothing recorded") << pelk::ArtNet << true << true << false << true << 2 << 0 << qint64(0);
}

void TestDmxOutput::exportVersusLive()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(bool, udp);
    QFETCH(bool, isRecord);
    QFETCH(bool, exportMode);
    QFETCH(bool, fileOpen);
    QFETCH(int, datagrams);
    QFETCH(int, records);
    QFETCH(qint64, recordedBytes);

    Rig rig;
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(2)}, 0), universe({fixture(2)}, 1)}, type);
    rig.reply(QHostAddress("127.0.0.1"), 0);
    rig.pelkcore.udpTransferOpen = udp;
    rig.flags.isRecord = isRecord;
    rig.flags.exportMode = exportMode;
    rig.records.open = fileOpen;
    rig.frame();
    QCOMPARE(rig.datagrams.sent.size(), datagrams);
    QCOMPARE(rig.records.records.size(), records);
    QCOMPARE(rig.result.recordedBytes, recordedBytes);
    // Only export mode leaves the image null.
    QCOMPARE(rig.result.image.isNull(), exportMode);
    // The LED colours are computed in every mode.
    QCOMPARE(int(rig.output.lastColours().size()), 4);
    // Red of LED 3 comes from index 2 of its blue-green-red colour.
    QCOMPARE(int(rig.output.lastColours()[3].r), int(colourOf(3)[2]));
}

void TestDmxOutput::timeStampsCountWholeSeconds()
{
    Rig rig;
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(1)})}, pelk::TIVAN);
    // The counter set to 500 is reset just after, so frame k is stamped with counter k.
    rig.pelkcore.FPS = 25;
    rig.pelkcore.time = 500;
    rig.output.resetFrameCounter();
    live(rig, false, true);
    for (int frame = 1; frame <= 73; ++frame)
        rig.frame();
    QCOMPARE(rig.records.records.size(), 73);
    for (int frame = 1; frame <= 73; ++frame) {
        const QByteArray& r = rig.records.records[frame - 1];
        const int stamp = quint8(r[r.size() - 2]) | (quint8(r[r.size() - 1]) << 8);
        // The stamp is (counter + 1) / FPS, low byte first at the record's end: frames 1 to 23
        // give 0, 24 to 48 give 1, 49 to 73 give 2.
        QCOMPARE(stamp, frame <= 23 ? 0 : frame <= 48 ? 1 : 2);
    }

    // The frame counter does not wrap at 16 bits.
    rig.pelkcore.time = 65535;
    // Starting at 65535 with FPS 1, the counter becomes 65536 and the stamp 65537 is held at
    // 65535.
    rig.pelkcore.FPS = 1;
    rig.frame();
    const QByteArray& last = rig.records.records.last();
    QCOMPARE(testenv::hex(last.right(2)), QString("FF FF")); // (65536 + 1) / 1 held at 65535
    QCOMPARE(rig.pelkcore.time, quint32(65536));
}

void TestDmxOutput::recordStamp_data()
{
    QTest::addColumn<quint32>("counter");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("stamp");
    // Rows follow (counter + 1) / fps: (1 + 1) / 25 = 0, 25 / 25 = 1, 70001 / 30 = 2333; a
    // quotient above 65535 is held there, and fps 0 divides by 1, giving 10 / 1 = 10.
    QTest::newRow("first frame") << quint32(1) << 25 << 0;
    QTest::newRow("second 1") << quint32(24) << 25 << 1;
    QTest::newRow("past 16 bits of frames") << quint32(70000) << 30 << 2333;
    QTest::newRow("held at 65535") << quint32(4000000000u) << 30 << 65535;
    QTest::newRow("fps 0 read as 1") << quint32(9) << 0 << 10;
}

void TestDmxOutput::recordStamp()
{
    QFETCH(quint32, counter);
    QFETCH(int, fps);
    QFETCH(int, stamp);
    QCOMPARE(int(dmx::recordStamp(counter, fps)), stamp);
}

void TestDmxOutput::walkNeverPassesTheLists()
{
    // The LED list ends inside the second universe: the first goes out, the rest not.
    {
        Rig rig;
        rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(2)}, 0), universe({fixture(3)}, 1), universe({fixture(1)}, 2)});
        // Only four positions for six LEDs: the list ends inside the second universe (LEDs 2 to
        // 4), so only universe 0 is sent and the mismatch is flagged.
        rig.pelkcore.patchInfo.def_pikselsPos.resize(4);
        rig.pelkcore.publishPatch();
        rig.reply(QHostAddress("127.0.0.1"), 0);
        live(rig);
        rig.frame();
        QCOMPARE(rig.datagrams.sent.size(), 1);
        QVERIFY(rig.result.patchMismatch);
    }
    // More positions than LEDs in the model: every universe goes out.
    {
        Rig rig;
        rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(2)}, 0)});
        // Four positions for two LEDs: the packet carries only the two patched LEDs, but colours
        // are computed for all four positions.
        rig.pelkcore.patchInfo.def_pikselsPos << QPoint(5, 0) << QPoint(6, 0);
        rig.pelkcore.publishPatch();
        rig.reply(QHostAddress("127.0.0.1"), 0);
        live(rig);
        rig.frame();
        QCOMPARE(rig.datagrams.sent.size(), 1);
        QCOMPARE(testenv::hex(rig.datagrams.sent[0].bytes.mid(18)), testenv::hex(dataOf(6, 0, 0, 2)));
        QCOMPARE(int(rig.output.lastColours().size()), 4);
    }
    // Positions but no devices, or a device without universes: colours, no packets.
    for (int universes : {-1, 0}) {
        // -1 leaves no device at all, 0 adds one device with no universes; in both cases colours
        // and the image are still produced but nothing is sent.
        Rig rig;
        rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(3)})});
        rig.pelkcore.devices.clear();
        if (universes == 0)
            rig.pelkcore.devices << PelkCore::Device();
        rig.pelkcore.publishPatch();
        live(rig, true, true);
        rig.frame();
        QCOMPARE(rig.datagrams.sent.size(), 0);
        QCOMPARE(int(rig.output.lastColours().size()), 3);
        QVERIFY(!rig.result.image.isNull());
    }
}

void TestDmxOutput::outputsOffStillSample()
{
    Rig rig;
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(2)})}, pelk::TIVAN);
    rig.pelkcore.simulatePatch = true;
    // Output and recording off: nothing leaves, yet the frame counter still advances each frame
    // and simulation colours are collected.
    live(rig, false, false);
    rig.frame();
    rig.frame();
    QCOMPARE(rig.datagrams.sent.size(), 0);
    QCOMPARE(rig.records.records.size(), 0);
    QCOMPARE(rig.pelkcore.time, quint32(2));
    QVERIFY(rig.result.simulate);
    QCOMPARE(rig.result.simulateColours.size(), 2);
    const cv::Vec3b c1 = colourOf(1);
    // Simulation colours and image pixels are in red-green-blue order with alpha 255, the reverse
    // of colourOf's blue-green-red.
    QCOMPARE(rig.result.simulateColours[1], QColor(c1[2], c1[1], c1[0]));
    QCOMPARE(rig.result.image.pixel(1, 0), qRgba(c1[2], c1[1], c1[0], 255));
}

void TestDmxOutput::manyUniversesLeaveInPatchOrder()
{
    // More universes than the sending thread has slots: every packet leaves, in patch
    // order, with its own LEDs, and the colours of the whole patch are complete.
    constexpr int kUniverses = 600;
    // 600 universes: universe u % 16, subnet (u / 16) % 16, net u / 256. For u = 300 that is 12,
    // 2, 1, so byte 14 is 2 × 16 + 12 = 44 = 300 % 256 and byte 15 is 1.
    Rig rig;
    QVector<PelkCore::Universe> universes;
    for (int u = 0; u < kUniverses; ++u) {
        auto uni = universe({fixture(2)}, quint8(u % 16));
        uni.subItemVariables.Subnet = quint8((u / 16) % 16);
        uni.subItemVariables.Net = quint8(u / 256);
        universes << uni;
    }
    rig.setPatch(universes);
    rig.reply(QHostAddress("127.0.0.1"), 0);
    // Simulation on, so the colours of the whole patch are collected and can be checked.
    rig.pelkcore.simulatePatch = true;
    live(rig);
    for (int frame = 0; frame < 2; ++frame) {
        // Cleared each frame so the second frame is checked on its own.
        rig.datagrams.sent.clear();
        rig.frame();
        QCOMPARE(rig.result.datagramsSent, kUniverses);
        QCOMPARE(rig.datagrams.sent.size(), kUniverses);
        for (int u = 0; u < kUniverses; ++u) {
            const QByteArray& d = rig.datagrams.sent[u].bytes;
            QCOMPARE((quint8(d[15]) << 8) | quint8(d[14]), (u / 256) << 8 | u % 256);
            // Universe u carries LEDs 2u and 2u + 1.
            QCOMPARE(d.mid(18), dataOf(6, 0, 2 * u, 2));
        }
        QCOMPARE(rig.result.simulateColours.size(), 2 * kUniverses);
        const cv::Vec3b last = colourOf(2 * kUniverses - 1);
        QCOMPARE(rig.result.simulateColours.last(), QColor(last[2], last[1], last[0]));
    }
}

QTEST_GUILESS_MAIN(TestDmxOutput)
#include "tst_dmxoutput.moc"
