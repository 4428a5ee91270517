#pragma once
// The main window as the start window builds it, for the tests of its commands,
// controls and layout: a fake platform over a temporary documents folder, a
// recording prompter, and one window shared by the tests that leave it as it was;
// with the headers of the window's parts the tests reach.

#include "3DAnimation/window3dscreen.h"
#include "AnimationDataSave/networkadapterexplorer.h"
#include "AnimationDataSave/openwindow.h"
#include "AnimationDataSave/releasenotewindow.h"
#include "AnimationDataSave/versioncheck.h"
#include "AnimationDataSave/vumsettings.h"
#include "HelpMenu/aboutwindow.h"
#include "HelpMenu/text_no.h"
#include "HelpMenu/usermanuelwindow.h"
#include "MainWindow/captionfit.h"
#include "MainWindow/outputcommands.h"
#include "MainWindow/outputcontrols.h"
#include "MainWindow/recordingcontrol.h"
#include "MainWindow/stageviewcontrols.h"
#include "MainWindow/windowcommands.h"
#include "Patch/graphviewpatch.h"
#include "VideoPlayer/blocksettingwindow.h"
#include "VideoPlayer/camerawindow.h"
#include "VideoPlayer/labelscannerlayer.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/pbutton_addblock.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/scrollarea_videoeditbase.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "VideoPlayer/videosettingwindow.h"
#include "appversion.h"
#include "engine/files/projectfolder.h"
#include "engine/files/recentprojects.h"
#include "engine/model/pelkcore.h"
#include "engine/playback/scenerenderers.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/playback/videorendererthread.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

namespace mainwindowrig {

// The visible entries of a menu, separators as "-".
inline QStringList entries(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        if (action->isVisible())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The contrast ratio of two colours (1 to 21), from their relative luminance.
inline double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Puts a per-user file back as it was, for the tests that run after this one.
struct KeptFile {
    QString path;
    bool existed;
    QByteArray bytes;
    explicit KeptFile(const QString& p) : path(p), existed(QFile::exists(p))
    {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    ~KeptFile()
    {
        QFile::remove(path);
        QFile f(path);
        if (existed && f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

// Set up in initTestCase, torn down in cleanupTestCase, reset in init.
struct Rig {
    QTemporaryDir documents;
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<RecordingPrompter> prompter;
    // Shared by the tests that leave the window as it was; the others make their own.
    std::unique_ptr<MainWindow> shared;

    bool setUp()
    {
        if (!documents.isValid())
            return false;
        // The web-page commands open pages below the configured site.
        qputenv("TALUMOX_WEB_BASE", "https://web.test");
        platform = std::make_unique<FakePlatform>(documents.path());
        prompter = std::make_unique<RecordingPrompter>();
        return true;
    }
    void tearDown()
    {
        shared.reset();
        prompter.reset();
    }
    void reset()
    {
        prompter->messages.clear();
        platform->urls->urls.clear();
    }

    std::unique_ptr<MainWindow> makeWindow()
    {
        auto window = std::make_unique<MainWindow>(platform->services());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
        return window;
    }
    MainWindow* sharedWindow()
    {
        if (!shared)
            shared = makeWindow();
        return shared.get();
    }
};

// The test classes' base: the rig set up once per program and reset before each test.
class MainWindowTest : public QObject {
    Q_OBJECT

protected:
    Rig m_rig;

private slots:
    void initTestCase() { QVERIFY(m_rig.setUp()); }
    void cleanupTestCase() { m_rig.tearDown(); }
    void init() { m_rig.reset(); }
};

} // namespace mainwindowrig
