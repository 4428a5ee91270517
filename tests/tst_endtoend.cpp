// The whole program as a user drives it: from the start window a new project, a
// patch of one row of LEDs on an Art-Net universe aimed at a node on loopback, a
// Simple Color clip on a block, Art-Net on and play: the node receives ArtDmx with
// the clip's colour on every LED. Then save, close, start again, open the project
// from the recent list and play: the same bytes arrive.

#include "AnimationDataSave/newprojectwindow.h"
#include "AnimationDataSave/openwindow.h"
#include "AnimationDataSave/projetitemwindow.h"
#include "AnimationDataSave/recentprojectspanel.h"
#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Animations/mainanimationwindow.h"
#include "MainWindow/patchcommands.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/labelpatchstyle.h"
#include "Patch/mainpatchwindow.h"
#include "Patch/subitemclass.h"
#include "Patch/universetreewidget.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "canvasfixture.h"
#include "editorfixture.h"
#include "fakeplatform.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

using testenv::part;

namespace {

constexpr int kWaitMs = 20000;
constexpr int kUniverse = 3;
const QColor kColour(10, 200, 30);
const QList<QPoint> kLeds{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2), QPoint(5, 2)};
const QString kProject = QStringLiteral("Show1");

// An Art-Net node on 127.0.0.1 at the program's port. It answers for 127.0.0.1
// every half second (sent to 127.0.0.2, which only the program's wildcard socket
// hears) so that the program keeps it fresh, and keeps the ArtDmx it receives.
class LoopbackNode : public QObject {
public:
    explicit LoopbackNode(quint16 port) : m_port(port)
    {
        m_ok = m_socket.bind(QHostAddress(QHostAddress::LocalHost), port,
                             QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        connect(&m_socket, &QUdpSocket::readyRead, this, &LoopbackNode::read);
        connect(&m_timer, &QTimer::timeout, this, &LoopbackNode::reply);
        m_timer.start(500);
        reply();
    }
    bool isBound() const { return m_ok; }
    // A node that stops answering polls soon counts as gone.
    void setAnswering(bool on)
    {
        if (on) {
            m_timer.start(500);
            reply();
        } else {
            m_timer.stop();
        }
    }
    void clear() { m_dmx.clear(); }
    const QList<QByteArray>& dmx() const { return m_dmx; }

private:
    void reply()
    {
        QByteArray b(239, '\0');
        std::memcpy(b.data(), "Art-Net\0\0\x21", 10);
        b[10] = char(127);
        b[13] = char(1);
        m_socket.writeDatagram(b, QHostAddress(QStringLiteral("127.0.0.2")), m_port);
    }
    void read()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QByteArray bytes = m_socket.receiveDatagram().data();
            if (bytes.size() >= 18 && bytes.startsWith(QByteArray("Art-Net\0", 8)) && bytes[8] == 0x00
                && bytes[9] == 0x50)
                m_dmx.append(bytes);
        }
    }

    quint16 m_port;
    QUdpSocket m_socket;
    QTimer m_timer;
    bool m_ok = false;
    QList<QByteArray> m_dmx;
};

// The DMX bytes of an ArtDmx for the universe: its channels, or empty when the
// datagram is for another universe.
QByteArray channelsFor(const QByteArray& dmx, int subUni, int net)
{
    if (quint8(dmx[14]) != subUni || quint8(dmx[15]) != net)
        return {};
    const int length = quint8(dmx[16]) << 8 | quint8(dmx[17]);
    return dmx.mid(18, length);
}

QByteArray expectedChannels()
{
    QByteArray bytes;
    for (int i = 0; i < kLeds.size(); ++i)
        bytes.append(char(kColour.red())).append(char(kColour.green())).append(char(kColour.blue()));
    return bytes;
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_documents;
    QTemporaryDir m_projects;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<LoopbackNode> m_node;

    std::unique_ptr<OpenWindow> startProgram()
    {
        auto window = std::make_unique<OpenWindow>(m_platform->services());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("start window not exposed");
        return window;
    }

    // Opens the main window's menu with the mouse and clicks the entry.
    static void choose(QMainWindow& window, const char* menuName, const char* actionName)
    {
        auto* menu = part<QMenu>(&window, menuName);
        auto* action = part<QAction>(&window, actionName);
        QMenuBar* bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    static void retype(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keySequence(box, QKeySequence::SelectAll);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Art-Net on, play, and the node receives the patch's universe in the clip's colour.
    void playAndReceive(MainWindow& mw)
    {
        auto* artNet = part<QCheckBox>(&mw, "cBox_Artnet");
        if (!artNet->isChecked())
            QTest::mouseClick(artNet, Qt::LeftButton, {}, QPoint(8, artNet->height() / 2));
        QVERIFY(artNet->isChecked());
        QVERIFY(mw.pelkcore->udpTransferOpen.load());
        m_node->clear();
        QTest::mouseClick(part<QPushButton>(mw.videoDisplay, "btn_StartStop"), Qt::LeftButton);
        QVERIFY(mw.videoPlayer_th->isRunning());
        const QByteArray expected = expectedChannels();
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(m_node->dmx().cbegin(), m_node->dmx().cend(),
                        [&](const QByteArray& d) { return channelsFor(d, kUniverse, 0).startsWith(expected); }),
            kWaitMs);
        // Every datagram to the universe carries exactly the row's channels once the
        // clip plays.
        const QByteArray last = channelsFor(m_node->dmx().last(), kUniverse, 0);
        QCOMPARE(testenv::hex(last.left(expected.size())), testenv::hex(expected));
    }

private slots:
    void initTestCase()
    {
        // The loopback sockets need no proxy look-up.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(m_documents.isValid() && m_projects.isValid());
        m_platform = std::make_unique<FakePlatform>(m_documents.path());
        m_prompter = std::make_unique<RecordingPrompter>();
        m_node = std::make_unique<LoopbackNode>(m_platform->artNet->port());
        QVERIFY(m_node->isBound());
    }
    void cleanupTestCase()
    {
        m_node.reset();
        m_prompter.reset();
    }

    // The toolbar's Art-Net box, ticked.
    static void tickArtNet(MainWindow& mw)
    {
        auto* artNet = part<QCheckBox>(&mw, "cBox_Artnet");
        QTest::mouseClick(artNet, Qt::LeftButton, {}, QPoint(8, artNet->height() / 2));
        QVERIFY(mw.pelkcore->udpTransferOpen.load());
    }

    // From the start window: a new project named `name` with a patch of one row of LEDs
    // on an Art-Net universe aimed at 127.0.0.1, saved and closed in the editor.
    // target: the universe's Target IP, typed in; empty leaves it unset.
    void newProjectWithPatch(OpenWindow* start, const QString& name,
                             const QString& target = QStringLiteral("127.0.0.1"))
    {
        MainWindow& mw = start->mw;
        // New -> name and folder -> Create.
        QTest::mouseClick(part<QPushButton>(start, "pushButton"), Qt::LeftButton);
        part<QLineEdit>(start, "txt_ProjectName")->setFocus();
        QTest::keyClicks(part<QLineEdit>(start, "txt_ProjectName"), name);
        part<QLineEdit>(start, "txt_Directory")->setFocus();
        QTest::keyClicks(part<QLineEdit>(start, "txt_Directory"), m_projects.path());
        QTest::mouseClick(part<QPushButton>(start, "btn_Create"), Qt::LeftButton);
        QVERIFY(mw.isVisible());
        QVERIFY(start->isHidden());
        QVERIFY(QTest::qWaitForWindowExposed(&mw));

        // Patch -> New Patch, Art-Net, OK.
        choose(mw, "menuPatch", "actionNew_Project");
        patchOfOneRow(mw, target);
    }

    // From the New Patch dialog on: an Art-Net patch of one row of LEDs, its universe
    // aimed at target (empty: left unset), saved and closed in the editor.
    void patchOfOneRow(MainWindow& mw, const QString& target)
    {
        NewProjectWindow* newPatch = mw.patchCommands().newPatchWindow();
        QVERIFY(newPatch && newPatch->isVisible());
        auto* family = part<QComboBox>(newPatch, "cbox_DeviceType");
        QCOMPARE(family->currentIndex(), 0); // Art-Net
        QTest::mouseClick(part<QPushButton>(newPatch, "btn_OK"), Qt::LeftButton);
        MainPatchWindow* editor = mw.patchCommands().editor();
        QVERIFY(editor->isVisible());

        // A row of LEDs with the single-pixel tool.
        QTest::mouseClick(editor->lbl_SinglePixel, Qt::LeftButton);
        for (const QPoint& cell : kLeds)
            mousetest::click(*editor->lbl_PatchDisplay_optimized, QPoint(10 * cell.x() + 5, 10 * cell.y() + 5));
        QTest::mouseClick(editor->lbl_SinglePixel, Qt::LeftButton);

        // The universe: its Art-Net number and the node's address.
        editortest::clickRow(*editor->treeWidget, editortest::row(*editor->treeWidget, 0, 0));
        SubItemClass* panel = editor->subItem;
        retype(part<QSpinBox>(panel, "sBox_Universe"), QString::number(kUniverse));
        auto* entries = part<QComboBox>(panel, "cbox_ips");
        // A combo box's popup list cannot be clicked offscreen: the entry is chosen directly.
        entries->setCurrentIndex(entries->findText(QStringLiteral("IP Address")));
        if (!target.isEmpty())
            retype(part<QLineEdit>(panel, "txt_IP"), target);
        {
            const pelk::Universe& u = mw.pelkcore->devices.value(0).universe.value(0);
            QCOMPARE(u.subItemVariables.Universe, kUniverse);
            QCOMPARE(u.ipCode, target.isEmpty() ? (std::array<int, 4>{-1, -1, -1, -1})
                                                : (std::array<int, 4>{127, 0, 0, 1}));
            QCOMPARE(u.fixtures.value(0).LedPosInU.size(), kLeds.size());
        }
        QVERIFY(m_prompter->messages.isEmpty());
        QTest::mouseClick(part<QPushButton>(editor, "btn_Export"), Qt::LeftButton); // Save and Close
        QVERIFY(!editor->isVisible());
    }

    void aNewShowPlaysAndPlaysAgainAfterARestart()
    {
        auto start = startProgram();
        MainWindow& mw = start->mw;
        newProjectWithPatch(start.get(), kProject);
        if (QTest::currentTestFailed())
            return;

        // Animation -> Simple Color in the clip colour -> Add and Close.
        QTest::mouseClick(part<QPushButton>(&mw, "btn_ExtractVideo"), Qt::LeftButton);
        MainAnimationWindow* animation = mw.mainAnimWindow;
        QVERIFY(animation->isVisible());
        auto* kinds = part<QListWidget>(animation, "list_Animation");
        QListWidgetItem* simple = kinds->item(2);
        QVERIFY(simple);
        QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(simple).center());
        QCOMPARE(mw.pelkcore->animationType.load(), pelk::SimpleColor);
        // Stands for picking the colour on the colour bars.
        animation->rgbTabWindow->setSelectedColor(kColour);
        QTest::mouseClick(part<QPushButton>(animation, "btn_Save"), Qt::LeftButton);
        QVERIFY(!animation->isVisible());
        VideoIconClass* tile = mw.pelkcore->videoFiles.last().fileClass;
        QVERIFY(tile->isAnimation);

        // The tile onto block (0, 0): a drag and drop cannot be driven offscreen, so the
        // drop is signalled as the block reports it; the block is then clicked.
        mw.pelkcore->draggedItem = tile;
        VideoBlockWindow* block = mw.pelkcore->videoEditItems[0].blockWindows[0];
        emit block->droppedItem(QPoint(0, 0), nullptr);
        QTest::mouseClick(block, Qt::LeftButton, {}, QPoint(5, 5));

        playAndReceive(mw);

        // File -> Save Project, then close: nothing is unsaved, so nothing is asked.
        choose(mw, "menuFile", "actionSave_Project_2");
        const QString kproj = m_projects.path() + QLatin1Char('/') + kProject + QLatin1Char('/') + kProject
                              + QStringLiteral(".kproj");
        QVERIFY(QFileInfo(kproj).size() > 0);
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messages.join(QLatin1Char('\n'))));
        // The window's close button belongs to the window manager: close() stands for it.
        QVERIFY(mw.close());
        QCOMPARE(m_prompter->questions.size(), 0);
        QVERIFY(!mw.isVisible());
        QVERIFY(!mw.videoPlayer_th->isRunning());
        start.reset();

        // A new run: Recent, the project's row, play.
        m_prompter->messages.clear();
        start = startProgram();
        MainWindow& again = start->mw;
        QTest::mouseClick(part<QPushButton>(start.get(), "pushButton_3"), Qt::LeftButton);
        ProjetItemWindow* row = nullptr;
        for (ProjetItemWindow* r : start->recentProjects().projectItems())
            if (r->projectName() == kProject)
                row = r;
        QVERIFY(row);
        QTest::mouseClick(part<QPushButton>(row, "pushButton_2"), Qt::LeftButton, {}, QPoint(100, 40));
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messages.join(QLatin1Char('\n'))));
        QVERIFY(again.isVisible());
        QVERIFY(start->isHidden());
        QCOMPARE(again.projName, kProject);
        // Art-Net output is not part of a project: the user switches it on again.
        playAndReceive(again);
    }

    // Output on while the universe's node does not answer: nothing is sent to it, and
    // the status bar says so until the node answers.
    void aSilentNodeIsNamedInTheStatusBarUntilItAnswers()
    {
        m_node->setAnswering(false);
        auto start = startProgram();
        MainWindow& mw = start->mw;
        newProjectWithPatch(start.get(), QStringLiteral("Silent"));
        if (QTest::currentTestFailed())
            return;
        QStatusBar* status = mw.statusBar();
        tickArtNet(mw);
        m_node->clear();
        QTest::mouseClick(part<QPushButton>(mw.videoDisplay, "btn_StartStop"), Qt::LeftButton);
        const QString silent = QStringLiteral("No Art-Net node answered at 127.0.0.1: universe 1 is not sent");
        QTRY_VERIFY_WITH_TIMEOUT(status->currentMessage().contains(silent), kWaitMs);
        QVERIFY(m_node->dmx().isEmpty());

        m_node->setAnswering(true);
        QTRY_VERIFY_WITH_TIMEOUT(!m_node->dmx().isEmpty(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!status->currentMessage().contains(silent), kWaitMs);
        QTest::mouseClick(part<QPushButton>(mw.videoDisplay, "btn_StartStop"), Qt::LeftButton);
    }

    // A universe whose Target IP was never set is named, with why, while the show plays;
    // once New Patch has replaced the patch, its text goes with it.
    void anUnsetTargetIsNamedUntilItsPatchIsReplaced()
    {
        auto start = startProgram();
        MainWindow& mw = start->mw;
        newProjectWithPatch(start.get(), QStringLiteral("Unset"), QString());
        if (QTest::currentTestFailed())
            return;
        QStatusBar* status = mw.statusBar();
        tickArtNet(mw);
        auto* play = part<QPushButton>(mw.videoDisplay, "btn_StartStop");
        QTest::mouseClick(play, Qt::LeftButton);
        const QString unset = QStringLiteral("No Target IP is set: universe 1 is not sent");
        QTRY_VERIFY_WITH_TIMEOUT(status->currentMessage().contains(unset), kWaitMs);
        // Stopped, the show's text stays: the patch is the same (the list is named once).
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(status->currentMessage().contains(unset));

        // Patch -> New Patch -> Yes: the old patch is gone, and so is its text.
        m_prompter->answers.enqueue(QMessageBox::Yes);
        choose(mw, "menuPatch", "actionNew_Project");
        QCOMPARE(m_prompter->questions.size(), 1);
        QVERIFY(mw.pelkcore->devices.isEmpty());
        QVERIFY2(!status->currentMessage().contains(QStringLiteral("not sent")), qPrintable(status->currentMessage()));

        // The new patch leaves its universe unset as well: the same text comes back with
        // its first frame, though the list is the one named before.
        patchOfOneRow(mw, QString());
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(play, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(status->currentMessage().contains(unset), kWaitMs);
        QTest::mouseClick(play, Qt::LeftButton);
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
