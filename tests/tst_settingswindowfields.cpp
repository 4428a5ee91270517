// Whatever any control of these settings windows can send, the record it
// stores is one the settings-file reader keeps as it is: window, file and
// drawing share one range table and never disagree.
#include "Animations/animationsettingswindow.h"
#include "Animations/settingswindowfactory.h"
#include "engine/drawing/animationsettingsjson.h"
#include "engine/model/pelkcore.h"

#include <QtTest>

#include <climits>
#include <memory>

class TestSettingsWindowFields : public QObject {
    Q_OBJECT

private slots:
    void everyStorableValueNeedsNoRepair_data();
    void everyStorableValueNeedsNoRepair();
};

void TestSettingsWindowFields::everyStorableValueNeedsNoRepair_data()
{
    QTest::addColumn<int>("kind");
    for (pelk::VideoAnimationType kind :
         {pelk::Bubbles, pelk::RainAnim, pelk::BouncingBall, pelk::NightSky, pelk::ShootingStar, pelk::ScanLine,
          pelk::CrossLine, pelk::SimpleColor, pelk::ColorBreath, pelk::Colorwave, pelk::Rainbow})
        QTest::addRow("%d", int(kind)) << int(kind);
}

void TestSettingsWindowFields::everyStorableValueNeedsNoRepair()
{
    QFETCH(int, kind);
    PelkCore pelkcore;
    pelkcore.animationSettings.width = 60; // narrower than the widest colour-wave strip
    std::unique_ptr<AnimationSettingsWindow> w(SettingsWindowFactory::create(pelk::VideoAnimationType(kind), &pelkcore));
    QVERIFY(w);
    const QList<int> probes{INT_MIN, -100000, -1, 0, 1, 2, 3, 4, 5, 9, 10, 11, 20, 49, 50, 51, 60, 61, 99, 100, 101,
                            150, 250, 251, 400, 500, 1000, 4000, 8192, 9999, 100000, 100001, INT_MAX};
    for (const SettingsField& f : w->fields()) {
        if (!f.store)
            continue;
        // Each probe on the default record and on a record the previous probes changed.
        pelk::AnimationSettings walked = pelkcore.animationSettings;
        for (int v : probes) {
            pelk::AnimationSettings fresh = pelkcore.animationSettings;
            for (pelk::AnimationSettings* target : {&walked, &fresh}) {
                f.store(*target, v);
                pelk::AnimationSettings repaired = *target;
                AnimationSettingsJson::repair(repaired);
                QVERIFY2(AnimationSettingsJson::toText(repaired, 0) == AnimationSettingsJson::toText(*target, 0),
                         qPrintable(QStringLiteral("%1 <- %2").arg(f.control).arg(v)));
            }
        }
    }
}

QTEST_MAIN(TestSettingsWindowFields)
#include "tst_settingswindowfields.moc"
