// The patch editor's helper canvas: the name conversions reached by name through
// the meta-object system, as the editor calls them.
#include "Patch/labelpatchdisplay.h"

#include <QtTest>

class TestLabelPatchDisplay : public QObject {
    Q_OBJECT
private slots:
    void conversionsByName();
    void ownPictureOnly();
};

void TestLabelPatchDisplay::conversionsByName()
{
    PelkCore pelkcore;
    LabelPatchDisplay display(&pelkcore);
    QString name;
    // invokeMethod returns false unless the method is reachable through the meta-object system
    // with these argument types, so each QVERIFY checks that the editor can call it by name.
    QVERIFY(QMetaObject::invokeMethod(&display, "DTypeToString", Qt::DirectConnection, Q_RETURN_ARG(QString, name),
                                      Q_ARG(PelkCore::DeviceType, pelk::Mardo)));
    QCOMPARE(name, QString("MARDO"));
    // type starts as ArtNet and name keeps "MARDO", so each comparison shows the value the call
    // returned, not a leftover.
    PelkCore::DeviceType type = pelk::ArtNet;
    QVERIFY(QMetaObject::invokeMethod(&display, "StringToDType", Qt::DirectConnection,
                                      Q_RETURN_ARG(PelkCore::DeviceType, type), Q_ARG(QString, "ORNA")));
    QCOMPARE(type, pelk::ORNA);
    QVERIFY(QMetaObject::invokeMethod(&display, "RGBTypeToString", Qt::DirectConnection, Q_RETURN_ARG(QString, name),
                                      Q_ARG(PelkCore::RGBColorSpace, pelk::Cw)));
    QCOMPARE(name, QString("Cw"));
    PelkCore::RGBColorSpace channel = pelk::N;
    QVERIFY(QMetaObject::invokeMethod(&display, "StringToRGBType", Qt::DirectConnection,
                                      Q_RETURN_ARG(PelkCore::RGBColorSpace, channel), Q_ARG(QString, "Ww")));
    QCOMPARE(channel, pelk::Ww);
}

void TestLabelPatchDisplay::ownPictureOnly()
{
    PelkCore pelkcore;
    pelkcore.devices << PelkCore::Device();
    LabelPatchDisplay display(&pelkcore);
    display.setTableSize(40, 30);
    // ScaleLed and update draw into the display's own pixmap, whose size follows setTableSize's 40
    // by 30.
    display.ScaleLed();
    display.update();
    QCOMPARE(display.pixmap().size(), QSize(40, 30));
    QCOMPARE(pelkcore.devices.size(), 1); // the model is not touched
    // The display was never shown; the drawing above needed no visible window.
    QVERIFY(!display.isVisible());
}

QTEST_MAIN(TestLabelPatchDisplay)
#include "tst_labelpatchdisplay.moc"
