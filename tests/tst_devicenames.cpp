// Names of device families and channel kinds, both ways.
#include "Patch/devicenames.h"

#include <QtTest>

// Data-driven QtTest cases: each slot ending in _data fills the rows that QtTest then runs through
// the slot of the same name without the suffix.
class TestDeviceNames : public QObject {
    Q_OBJECT
private slots:
    void deviceRoundTrip_data();
    void deviceRoundTrip();
    void channelRoundTrip_data();
    void channelRoundTrip();
    void textToDevice_data();
    void textToDevice();
    void textToChannel_data();
    void textToChannel();
    void valuesOutsideTheEnumerations();
};

void TestDeviceNames::deviceRoundTrip_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    // Each row pairs an enumerator's integer with its exact name; value 5 is named MARDO in upper
    // case, unlike its row label.
    QTest::newRow("ArtNet") << 0 << "ArtNet";
    QTest::newRow("TIVAN") << 1 << "TIVAN";
    QTest::newRow("KUPA") << 2 << "KUPA";
    QTest::newRow("ORNIK") << 3 << "ORNIK";
    QTest::newRow("ORNA") << 4 << "ORNA";
    QTest::newRow("Mardo") << 5 << "MARDO";
}

void TestDeviceNames::deviceRoundTrip()
{
    QFETCH(int, value);
    QFETCH(QString, name);
    // Both directions are checked, so a row passes only when the name maps back to the very same
    // integer.
    QCOMPARE(DTypeToString(pelk::DeviceType(value)), name);
    QCOMPARE(int(StringToDType(name)), value);
}

void TestDeviceNames::channelRoundTrip_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    QTest::newRow("N") << 0 << "N";
    QTest::newRow("R") << 1 << "R";
    QTest::newRow("G") << 2 << "G";
    QTest::newRow("B") << 3 << "B";
    QTest::newRow("W") << 4 << "W";
    QTest::newRow("Cw") << 5 << "Cw";
    QTest::newRow("Ww") << 6 << "Ww";
}

void TestDeviceNames::channelRoundTrip()
{
    QFETCH(int, value);
    QFETCH(QString, name);
    QCOMPARE(RGBTypeToString(pelk::RGBColorSpace(value)), name);
    QCOMPARE(int(StringToRGBType(name)), value);
}

void TestDeviceNames::textToDevice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // Every text that is not one of the exact names maps to KUPA: a different case, surrounding
    // blanks, a prefix and the enumerator spelling Mardo all miss.
    QTest::newRow("empty") << "" << int(pelk::KUPA);
    QTest::newRow("lower case") << "ornik" << int(pelk::KUPA);
    QTest::newRow("blank before") << " ORNA" << int(pelk::KUPA);
    QTest::newRow("blank after") << "TIVAN " << int(pelk::KUPA);
    QTest::newRow("enumerator spelling") << "Mardo" << int(pelk::KUPA);
    QTest::newRow("ARTNET") << "ARTNET" << int(pelk::KUPA);
    QTest::newRow("prefix") << "ORN" << int(pelk::KUPA);
}

void TestDeviceNames::textToDevice()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(int(StringToDType(text)), value);
}

void TestDeviceNames::textToChannel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // The channel fallback is Ww; lower-case w and cw, upper-case CW, a trailing blank and a
    // compound like RGB all fall back to it.
    QTest::newRow("empty") << "" << int(pelk::Ww);
    QTest::newRow("w") << "w" << int(pelk::Ww);
    QTest::newRow("cw") << "cw" << int(pelk::Ww);
    QTest::newRow("CW") << "CW" << int(pelk::Ww);
    QTest::newRow("blank") << "R " << int(pelk::Ww);
    QTest::newRow("RGB") << "RGB" << int(pelk::Ww);
}

void TestDeviceNames::textToChannel()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(int(StringToRGBType(text)), value);
}

void TestDeviceNames::valuesOutsideTheEnumerations()
{
    // Values past either end of the enumerations give an empty string, and that empty string
    // parses to the fallback, so device 6 comes back as KUPA and channel 7 as Ww instead of
    // round-tripping.
    QCOMPARE(DTypeToString(pelk::DeviceType(6)), QString());
    QCOMPARE(DTypeToString(pelk::DeviceType(-1)), QString());
    QCOMPARE(StringToDType(DTypeToString(pelk::DeviceType(6))), pelk::KUPA);
    QCOMPARE(RGBTypeToString(pelk::RGBColorSpace(7)), QString());
    QCOMPARE(StringToRGBType(RGBTypeToString(pelk::RGBColorSpace(7))), pelk::Ww);
}

QTEST_GUILESS_MAIN(TestDeviceNames)
#include "tst_devicenames.moc"
