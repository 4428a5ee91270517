// The exclusion between the settings windows and the running preview: settings
// edited under the settings lock, the running state between two drawing steps,
// and colour roles withdrawn before the storage they point into moves. Run with a
// real preview thread drawing the real animation (and under ThreadSanitizer).
#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Animations/previewexclusion.h"
#include "engine/model/pelkcore.h"
#include "previewrig.h"

#include <QListWidget>
#include <QtTest>

using previewtest::PreviewRig;

namespace {

QStringList rows(RGBTabWindow& picker)
{
    QStringList names;
    auto* list = picker.findChild<QListWidget*>(QStringLiteral("list_AnimationParamList"));
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

int particleCount(const pelk::AnimationDynamicParams& d, pelk::VideoAnimationType kind)
{
    switch (kind) {
    case pelk::Bubbles:
        return int(d.bubbles.size());
    case pelk::RainAnim:
        return int(d.rains.size());
    default:
        return int(d.balls.size());
    }
}

void setCount(pelk::AnimationSettings& s, pelk::VideoAnimationType kind, int n)
{
    if (kind == pelk::Bubbles)
        s.bubbleSetting.numBubbles = n;
    else if (kind == pelk::RainAnim)
        s.rainSetting.rainfall_intensity = n;
    else
        s.ballSetting.numb_Balls = n;
}

// Every particle of the kind gets colour c (what a random-colour box does).
void recolour(pelk::AnimationDynamicParams& d, pelk::VideoAnimationType kind, const cv::Scalar& c)
{
    for (auto& b : d.bubbles)
        if (kind == pelk::Bubbles)
            b.color = c;
    for (auto& r : d.rains)
        if (kind == pelk::RainAnim)
            r.color = c;
    for (auto& b : d.balls)
        if (kind == pelk::BouncingBall)
            b.color = c;
}

} // namespace

class TestPreviewExclusion : public QObject {
    Q_OBJECT

private slots:
    void particleListsResizedAndRewrittenWhileDrawing_data();
    void particleListsResizedAndRewrittenWhileDrawing();
    void colourRolesFollowAResizedList();
    void kindWithoutRolesWithdrawsThem();
};

void TestPreviewExclusion::particleListsResizedAndRewrittenWhileDrawing_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("bubbles") << int(pelk::Bubbles);
    QTest::newRow("rain") << int(pelk::RainAnim);
    QTest::newRow("balls") << int(pelk::BouncingBall);
}

void TestPreviewExclusion::particleListsResizedAndRewrittenWhileDrawing()
{
    QFETCH(int, kind);
    const auto k = pelk::VideoAnimationType(kind);
    PelkCore pelkcore;
    PreviewExclusion exclusion(&pelkcore);
    exclusion.editSettings([&](pelk::AnimationSettings& s) {
        s.bubbleSetting.RandomColor = s.rainSetting.RandomColor = s.ballSetting.RandomColor = false;
        s.bubbleSetting.UpVelocity = 1; // slow particles stay in the frame for many frames
        s.rainSetting.upper_velocity = s.rainSetting.lower_velocity = 1;
        s.ballSetting.upper_velocity = 1;
    });
    PreviewRig rig(&pelkcore, k);
    QVERIFY(rig.start());
    QVERIFY(rig.waitFrames(1));

    // The list grows and shrinks while the preview draws, and the GUI walks it in between.
    const QList<int> counts{1, 40, 3, 100, 0, 17, 2};
    for (int round = 0; round < 60; ++round) {
        const int n = std::max(1, counts[round % counts.size()]);
        exclusion.editSettings([&](pelk::AnimationSettings& s) { setCount(s, k, n); });
        const int walked = exclusion.editRunningState([&](const pelk::AnimationSettings&, pelk::AnimationDynamicParams& d) {
            recolour(d, k, cv::Scalar(round, 1, 2, 0));
            return particleCount(d, k);
        });
        QVERIFY(walked >= 0);
    }
    // The last count reaches the list, and a recolouring reaches the frame.
    exclusion.editSettings([&](pelk::AnimationSettings& s) { setCount(s, k, 30); });
    QVERIFY(rig.waitFrames(2));
    QCOMPARE(rig.inspectState([&](const pelk::AnimationDynamicParams& d) { return particleCount(d, k); }), 30);
    exclusion.editRunningState([&](const pelk::AnimationSettings&, pelk::AnimationDynamicParams& d) {
        recolour(d, k, cv::Scalar(250, 40, 7, 0)); // red, green, blue
    });
    QVERIFY(rig.waitFrames(1));
    const cv::Mat frame = rig.lastFrame();
    cv::Mat hits;
    cv::inRange(frame, cv::Scalar(7, 40, 250), cv::Scalar(7, 40, 250), hits);
    QVERIFY2(cv::countNonZero(hits) > 0, "no particle in the new colour");
}

void TestPreviewExclusion::colourRolesFollowAResizedList()
{
    PelkCore pelkcore;
    RGBTabWindow picker;
    PreviewExclusion exclusion(&pelkcore);
    exclusion.setColourPicker(&picker);
    PreviewRig rig(&pelkcore, pelk::ScanLine);
    QVERIFY(rig.start());
    exclusion.handColourRoles(pelk::ScanLine);
    QCOMPARE(rows(picker).size(), 4);

    for (int n : {3, 1, 7, 2, 50, 1}) {
        exclusion.editColourStorage(pelk::ScanLine, [&](pelk::AnimationSettings& s) {
            s.sLineSettings.linesColor.resize(n, QColor(9, 9, 9));
            s.sLineSettings.numberOfPatternedLines = n;
        });
        const QStringList names = rows(picker);
        QCOMPARE(names.size(), 3 + n);
        QCOMPARE(names.last(), QStringLiteral("Line Color %1").arg(n));
        // The picker writes into the last line's entry as it is now.
        picker.setSelectedColor(QColor(n, 100, 200));
        QCOMPARE(pelkcore.animationSettings.sLineSettings.linesColor.last(), QColor(n, 100, 200));
        QVERIFY(rig.waitFrames(1));
    }
    QCOMPARE(pelkcore.animationSettingsCopy().sLineSettings.linesColor.size(), 1);
}

void TestPreviewExclusion::kindWithoutRolesWithdrawsThem()
{
    PelkCore pelkcore;
    RGBTabWindow picker;
    PreviewExclusion exclusion(&pelkcore);
    exclusion.setColourPicker(&picker);
    exclusion.handColourRoles(pelk::Rainbow);
    QCOMPARE(rows(picker), (QStringList{"Color 1", "Color 2", "Color 3"}));
    // A kind without roles: the picker keeps no pointer into the previous kind's list.
    exclusion.handColourRoles(pelk::Wave);
    QVERIFY(rows(picker).isEmpty());
    QVERIFY(picker.selectedAnimationColors.isEmpty());
    const auto before = pelkcore.animationSettings.rainbowSetting.colors;
    picker.setSelectedColor(QColor(1, 2, 3));
    QCOMPARE(pelkcore.animationSettings.rainbowSetting.colors, before);
}

QTEST_MAIN(TestPreviewExclusion)
#include "tst_previewexclusion.moc"
