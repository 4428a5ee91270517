// Lists grown and shrunk from the settings windows while the preview thread
// draws from them: the balls and the stars (rebuilt by the drawing when the
// count changes, rewritten by the window in between) and the scan lines' colour
// list (resized by the window while the preview copies it, with the colour
// roles handed again). Run under ThreadSanitizer.
#include "Animations/ColorSettings/rgbtabwindow.h"
#include "settingswindowrig.h"

#include <QListWidget>

using namespace previewtest;
using pelk::AnimationDynamicParams;
using pelk::AnimationSettings;

class TestSettingsWindowLists : public QObject {
    Q_OBJECT

private slots:
    void listsFollowTheCountWhileDrawing_data();
    void listsFollowTheCountWhileDrawing();
};

void TestSettingsWindowLists::listsFollowTheCountWhileDrawing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("count");
    // A control the window also uses on the running list in between (empty: none).
    QTest::addColumn<QString>("between");
    QTest::addColumn<QStringList>("betweenValues");
    QTest::newRow("balls") << int(pelk::BouncingBall) << "sBox_NumbBall" << "sboc_UpperVel"
                           << QStringList{"3", "9", "1", "200"};
    QTest::newRow("balls by size") << int(pelk::BouncingBall) << "sBox_NumbBall" << "sBox_BallSize"
                                   << QStringList{"3", "60", "1"};
    QTest::newRow("stars") << int(pelk::NightSky) << "sbox_StarCount" << "sldBar_RisinSpeed"
                           << QStringList{"100", "1", "50"};
    QTest::newRow("scan-line colours") << int(pelk::ScanLine) << "sBox_patternLines" << "sld_SpeedFactor"
                                       << QStringList{"20", "1", "7"};
}

void TestSettingsWindowLists::listsFollowTheCountWhileDrawing()
{
    QFETCH(int, kind);
    QFETCH(QString, count);
    QFETCH(QString, between);
    QFETCH(QStringList, betweenValues);
    SettingsRig rig{pelk::VideoAnimationType(kind)};
    RGBTabWindow picker;
    rig.window->setColourPicker(&picker);
    auto* roles = picker.findChild<QListWidget*>(QStringLiteral("list_AnimationParamList"));

    const QStringList counts{"40", "2", "77", "1", "13", "0", "9"};
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < counts.size(); ++i) {
            rig.drive(count, counts[i]);
            rig.drive(between, betweenValues[(i + round) % betweenValues.size()]);
            if (kind == pelk::ScanLine)
                picker.setSelectedColor(QColor(i, round, 99)); // into the last line's colour
        }
        QVERIFY(rig.preview->waitFrames(1));
    }
    const int last = 9;
    QVERIFY(rig.preview->waitFrames(2));
    const int drawn = rig.preview->inspectState([&](const AnimationDynamicParams& d) {
        if (kind == pelk::BouncingBall)
            return int(d.balls.size());
        if (kind == pelk::NightSky)
            return int(d.nightSkyStars.size());
        return -1;
    });
    if (kind == pelk::ScanLine) {
        QCOMPARE(rig.pelkcore.animationSettingsCopy().sLineSettings.linesColor.size(), last);
        QCOMPARE(roles->count(), 3 + last);
        QCOMPARE(rig.pelkcore.animationSettings.sLineSettings.linesColor.last(), QColor(6, 2, 99));
    } else {
        QCOMPARE(drawn, last);
    }
}

QTEST_MAIN(TestSettingsWindowLists)
#include "tst_settingswindowlists.moc"
