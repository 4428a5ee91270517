// The checked JSON reading shared by the project, patch and animation-settings readers.
#include "engine/files/jsoncheck.h"

#include <QJsonArray>
#include <QtTest>

class TestJsonCheck : public QObject {
    Q_OBJECT
private slots:
    void parseObject_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        // A limit of -1 means no size check. At limit 2 the two bytes "{}" pass and three bytes
        // fail, and the 1048576-byte limit is reported as "1 MB".
        QTest::newRow("object") << QByteArray("{\"a\": 1}") << qint64(-1) << QString();
        QTest::newRow("at the limit") << QByteArray("{}") << qint64(2) << QString();
        QTest::newRow("over the limit") << QByteArray("{} ") << qint64(2) << "the file is larger than 2 bytes";
        QTest::newRow("over a MB limit") << QByteArray(1024 * 1024 + 1, ' ') << qint64(1024 * 1024)
                                         << "the file is larger than 1 MB";
        QTest::newRow("not JSON") << QByteArray("{\"a\": [") << qint64(-1) << "it is not JSON";
        QTest::newRow("blank") << QByteArray("  \n") << qint64(-1) << "it is not JSON";
        QTest::newRow("list") << QByteArray("[1]") << qint64(-1) << "it is not a JSON object";
    }
    void parseObject()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, limit);
        QFETCH(QString, refusal);
        // out starts with "kept": on success it is replaced whole, and on any refusal it must come
        // back untouched.
        QJsonObject out{{"kept", 1}};
        QString error;
        const bool ok = jsoncheck::parseObject(text, limit, out, &error);
        QCOMPARE(ok, refusal.isEmpty());
        if (ok) {
            QVERIFY(error.isEmpty());
            QVERIFY(!out.contains("kept"));
        } else {
            // Only the start of the error is compared, so the reader may append detail after it.
            QVERIFY2(error.startsWith(refusal), qPrintable(error));
            QCOMPARE(out, (QJsonObject{{"kept", 1}}));
        }
    }

    void member_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("number") << QJsonValue(2.5) << int(QJsonValue::Double) << QString();
        // A missing member is not an error; member returns Undefined, which equals this row's
        // value.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << int(QJsonValue::Double) << QString();
        QTest::newRow("text for a number") << QJsonValue("2") << int(QJsonValue::Double) << "\"k\" is not a number";
        QTest::newRow("number for a flag") << QJsonValue(1) << int(QJsonValue::Bool) << "\"k\" is not true or false";
        QTest::newRow("number for a text") << QJsonValue(3) << int(QJsonValue::String) << "\"k\" is not a text";
        QTest::newRow("object for a list") << QJsonValue(QJsonObject()) << int(QJsonValue::Array)
                                           << "\"k\" is not a list";
        QTest::newRow("list for an object") << QJsonValue(QJsonArray()) << int(QJsonValue::Object)
                                            << "\"k\" is not an object";
    }
    void member()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, type);
        QFETCH(QString, refusal);
        QJsonObject o;
        if (!value.isUndefined())
            o.insert("k", value);
        QString error;
        const QJsonValue got = jsoncheck::member(o, QStringLiteral("k"), QJsonValue::Type(type), &error);
        QCOMPARE(error, refusal);
        // On a refusal member returns Undefined rather than the mistyped value.
        QCOMPARE(got, refusal.isEmpty() ? value : QJsonValue(QJsonValue::Undefined));
        // The first refusal is kept.
        jsoncheck::member(QJsonObject{{"other", "x"}}, QStringLiteral("other"), QJsonValue::Double, &error);
        QCOMPARE(error, refusal.isEmpty() ? QStringLiteral("\"other\" is not a number") : refusal);
    }
};

QTEST_MAIN(TestJsonCheck)
#include "tst_jsoncheck.moc"
