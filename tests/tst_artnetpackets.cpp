// Exact bytes of the Art-Net and controller records, and the reply check.
#include "engine/model/pelkcore.h"
#include "testenv.h"

#include <QtTest>

#include <functional>

// The bytes of one record of a fresh model, as hex.
using RecordBytes = std::function<QString(const PelkCore&)>;
// Checks the byte layout of the Art-Net records held by a fresh PelkCore model, and the parser
// that reads ArtPollReply datagrams. Record sizes are compared with fixed byte counts. Each
// constructed header is turned into spaced hex by testenv::hex and compared with the expected
// string. The reply cases use makeReply to build datagrams of a chosen length, opcode and id, and
// parseArtPollReply must accept or refuse each one. RecordBytes is registered as a metatype so a
// data row can carry a lambda for each record.
Q_DECLARE_METATYPE(RecordBytes)

class TestArtNetPackets : public QObject {
    Q_OBJECT
private slots:
    void sizes();
    void constructedBytes_data();
    void constructedBytes();
    void ornRecordTagAndHeader();
    void pollReplyParsing_data();
    void pollReplyParsing();
    void shortReplyIsZeroFilled();
};

void TestArtNetPackets::sizes()
{
    QCOMPARE(sizeof(pelk::artnet_poll_t), size_t(14));
    QCOMPARE(sizeof(pelk::artnet_reply_t), size_t(239));
    // 530 is the 18-byte ArtDmx header plus 512 channel slots, and 1042 is the same header plus
    // 1024 slots.
    QCOMPARE(sizeof(pelk::artnet_dmx_t), size_t(530));
    QCOMPARE(sizeof(pelk::artnet_dmx1024Casting_t), size_t(1042));
    // 4126 leaves 4096 bytes after the 30 bytes that ornRecordTagAndHeader checks: two leading
    // bytes, the ten-byte device type and the 18-byte header.
    QCOMPARE(sizeof(pelk::artnet_dmxORN_t), size_t(4126));
}

void TestArtNetPackets::constructedBytes_data()
{
    QTest::addColumn<RecordBytes>("record");
    QTest::addColumn<QString>("bytes");
    QTest::newRow("poll") << RecordBytes([](const PelkCore& pelkcore) {
        return testenv::hex(&pelkcore.ArtnetPoll, sizeof pelkcore.ArtnetPoll);
    }) << "41 72 74 2D 4E 65 74 00 00 20 00 0E 00 00";
    QTest::newRow("dmx512 header") << RecordBytes([](const PelkCore& pelkcore) {
        // Only the 18-byte header is compared. Its last two bytes, 02 00, are the length 512, high
        // byte first.
        return testenv::hex(&pelkcore.DMX512ArtNet, pelk::kArtDmxHeaderSize);
    }) << "41 72 74 2D 4E 65 74 00 00 50 00 0E 00 00 01 00 02 00";
    QTest::newRow("dmx1024 header") << RecordBytes([](const PelkCore& pelkcore) {
        return testenv::hex(&pelkcore.DMX1024ArtNet, pelk::kArtDmxHeaderSize);
    }) << "41 72 74 2D 4E 65 74 00 00 50 00 0E 00 00 01 00 00 00";
}

void TestArtNetPackets::constructedBytes()
{
    QFETCH(RecordBytes, record);
    QFETCH(QString, bytes);
    PelkCore pelkcore;
    QCOMPARE(record(pelkcore), bytes);
}

void TestArtNetPackets::ornRecordTagAndHeader()
{
    PelkCore pelkcore;
    const auto* raw = reinterpret_cast<const char*>(&pelkcore.DMXORN);
    QCOMPARE(testenv::hex(raw + 2, 10), QString("4E 4F 44 45 56 49 43 45 00 00"));
    // The Art-Net header starts at offset 12, right after the ten-byte device type, and carries
    // opcode bytes 00 53.
    QCOMPARE(testenv::hex(raw + 12, 18), QString("41 72 74 2D 4E 65 74 00 00 53 00 0E 00 00 01 00 02 00"));
    // A family tag replaces the whole ten bytes, zeros included.
    std::memcpy(pelkcore.DMXORN.deviceType, pelkcore.DEVICE_TYPE_ORNA.data(), 10);
    QCOMPARE(testenv::hex(raw + 2, 10), QString("4F 52 4E 41 00 00 00 00 00 00"));
    QCOMPARE(testenv::hex(pelkcore.DEVICE_TYPE_NoDevice.data(), 10), QString("4E 4F 44 45 56 49 43 45 00 00"));
}

// Op is written low byte first, so 0x2100 puts 0x21 at byte 9. The size guards keep each write
// inside short buffers; makeReply(206), for example, still sets byte 190.
static QByteArray makeReply(int size, quint16 op = 0x2100, const char* id = "Art-Net")
{
    QByteArray d(size, '\0');
    std::memcpy(d.data(), id, qMin<int>(8, size));
    if (size > 10) {
        d[8] = char(op & 0xff);
        d[9] = char(op >> 8);
    }
    if (size > 14) {
        d[10] = char(0xC0);
        d[11] = char(0xA8);
        d[12] = 0x01;
        d[13] = 0x14;
    }
    if (size > 194)
        d[190] = 7; // first output universe
    return d;
}

void TestArtNetPackets::pollReplyParsing_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("accepted");
    const pelk::artnet_poll_t poll;
    QTest::newRow("full 239") << makeReply(239) << true;
    QTest::newRow("longer than record") << makeReply(300) << true;
    QTest::newRow("minimum 207") << makeReply(207) << true;
    // 207 bytes is the shortest datagram accepted, so 206 must be refused.
    QTest::newRow("one short of mac") << makeReply(206) << false;
    // A default-constructed artnet_poll_t gives the 14 bytes of the model's own poll, which must
    // not pass as a reply.
    QTest::newRow("own poll looped back") << QByteArray(reinterpret_cast<const char*>(&poll), 14) << false;
    QTest::newRow("ArtDmx opcode") << makeReply(239, 0x5000) << false;
    QTest::newRow("wrong id") << makeReply(239, 0x2100, "Art-Nix") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestArtNetPackets::pollReplyParsing()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, accepted);
    pelk::artnet_reply_t reply;
    // The 0xAB fill shows which bytes the parser wrote. A refused datagram leaves ip[0] at 0xAB,
    // while an accepted one overwrites ip and swout[0].
    std::memset(&reply, 0xAB, sizeof reply);
    QCOMPARE(pelk::parseArtPollReply(datagram.constData(), datagram.size(), reply), accepted);
    if (accepted) {
        QCOMPARE(testenv::hex(reply.ip, 4), QString("C0 A8 01 14"));
        QCOMPARE(int(reply.swout[0]), 7);
    } else {
        QCOMPARE(int(reply.ip[0]), 0xAB); // untouched
    }
}

void TestArtNetPackets::shortReplyIsZeroFilled()
{
    pelk::artnet_reply_t reply;
    std::memset(&reply, 0xAB, sizeof reply);
    const QByteArray d = makeReply(207);
    QVERIFY(pelk::parseArtPollReply(d.constData(), d.size(), reply));
    // Bytes 207 to 238 must read zero rather than 0xAB, so a short reply leaves nothing stale in
    // the record's tail.
    for (size_t i = 207; i < sizeof reply; ++i)
        QCOMPARE(int(reinterpret_cast<const quint8*>(&reply)[i]), 0);
}

QTEST_GUILESS_MAIN(TestArtNetPackets)
#include "tst_artnetpackets.moc"
