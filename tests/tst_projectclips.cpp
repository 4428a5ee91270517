// The clips of an opened project replace the model's clip lists inside a show-list
// pause; when the pause ends, the renderers' lists share storage with nothing the GUI
// thread still holds, so no renderer's access detaches a list another one reads.
#include "Project/projectcapture.h"
#include "engine/files/projectsnapshot.h"
#include "engine/model/pelkcore.h"

#include <QtTest>

class TestProjectClips : public QObject {
    Q_OBJECT

private slots:
    void clipListsShareNothingWhenThePauseEnds_data()
    {
        QTest::addColumn<int>("before"); // clips in the model before the project opens
        QTest::addColumn<int>("opened"); // clips in the project
        QTest::newRow("into an empty library") << 0 << 3;
        QTest::newRow("over other clips") << 2 << 1;
    }

    void clipListsShareNothingWhenThePauseEnds()
    {
        QFETCH(int, before);
        QFETCH(int, opened);

        PelkCore pelkcore;
        pelkcore.animations.resize(before);
        pelkcore.animations_D.resize(before);
        QVector<project::Clip> clips(opened);
        for (int i = 0; i < opened; ++i)
            clips[i].settings.width = 100 + i;

        // The show is published last thing inside the pause: what is shared then is
        // still shared when the renderers resume.
        bool ran = false;
        bool paused = false;
        bool settingsAlone = false;
        bool statesAlone = false;
        pelkcore.setShowSource([&] {
            ran = true;
            paused = pelkcore.showGate.isPaused();
            settingsAlone = pelkcore.animations.isDetached();
            statesAlone = pelkcore.animations_D.isDetached();
            return ShowSnapshot();
        });
        ProjectCapture::replaceClips(pelkcore, clips);

        QVERIFY(ran);
        QVERIFY(paused);
        QVERIFY(settingsAlone);
        QVERIFY(statesAlone);
        QVERIFY(!pelkcore.showGate.isPaused());
        QCOMPARE(pelkcore.animations.size(), opened);
        QCOMPARE(pelkcore.animations_D.size(), opened);
        QCOMPARE(pelkcore.animations.last().width, 100 + opened - 1);
    }
};

QTEST_MAIN(TestProjectClips)
#include "tst_projectclips.moc"
