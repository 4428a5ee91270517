// The patch commands as the main window's menus run them: New Patch with its question
// and the editor prepared per family, Patch Editor with and without a patch, Patch
// Simulation taking the canvas and its colours, the finished patch handed to the
// stage, and discovered node addresses offered to the universe panel.
#include "AnimationDataSave/newprojectwindow.h"
#include "Patch/datamethodwindow.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/mainpatchwindow.h"
#include "Patch/subitemclass.h"
#include "engine/model/universesettings.h"
#include "Patch/universetreewidget.h"
#include "Patch/widgetsimulatorwindow.h"
#include "engine/output/artnetdiscovery.h"
#include "MainWindow/patchcommands.h"
#include "recordingprompter.h"
#include "showrig.h"
#include "testenv.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkProxyFactory>
#include <QPushButton>
#include <QUdpSocket>
#include <QtTest>

namespace {
// A main window with the "Patch" menu wired to the commands.
struct Window {
    // Declared before commands, so the window exists when its address is passed to the commands;
    // members are destroyed in reverse order, so the commands go first.
    QMainWindow main;
    PatchCommands commands;
    QMenu* menu;
    QAction* newPatch;
    QAction* editor;
    QAction* simulation;
    QAction* dataMethod;
    // The player is nullptr in every test here except the one that runs playback. Each menu entry
    // calls its PatchCommands slot when triggered.
    Window(PelkCore* pelkcore, VideoPlayerThread* player) : commands(pelkcore, player, &main)
    {
        menu = main.menuBar()->addMenu(QStringLiteral("Patch"));
        newPatch = menu->addAction(QStringLiteral("New Patch"), &commands, &PatchCommands::newPatch);
        editor = menu->addAction(QStringLiteral("Patch Editor"), &commands, &PatchCommands::showPatchEditor);
        simulation = menu->addAction(QStringLiteral("Patch Simulation"), &commands,
                                     &PatchCommands::startSimulation);
        dataMethod = menu->addAction(QStringLiteral("Data Method"), &commands, &PatchCommands::showDataMethod);
        // The window is shown and waited for so the menu bar has real geometry. Clicks at computed
        // positions would miss a window that is not yet exposed.
        main.resize(800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }
    // Opens the menu with the mouse and clicks the entry.
    void choose(QAction* action)
    {
        QMenuBar* bar = main.menuBar();
        // Clicks the middle of the "Patch" title in the bar, which opens the menu as a user would.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        // QTRY_VERIFY keeps processing events until the popup shows, up to its default timeout.
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // Waiting for the menu to close lets the click be handled before the caller checks what
        // the command did.
        QTRY_VERIFY(!menu->isVisible());
    }
    // "OK" in the New Patch window for the family entry.
    void acceptNewPatch(int entry)
    {
        // The dialog is the one the commands opened. The check fails when none is open or it is
        // hidden.
        NewProjectWindow* dialog = commands.newPatchWindow();
        QVERIFY(dialog && dialog->isVisible());
        // The entry is the family's index in the combo box, in the order of the data rows below: 0
        // Art-Net, 1 ORNIK, 2 ORNA, 3 TIVAN, 4 KUPA, 5 MARDO.
        dialog->findChild<QComboBox*>(QStringLiteral("cbox_DeviceType"))->setCurrentIndex(entry);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_OK")), Qt::LeftButton);
    }
};
} // namespace

class TestPatchCommands : public QObject {
    Q_OBJECT
private slots:
    // Turns off Qt's use of the system proxy settings for the whole run.
    void initTestCase() { QNetworkProxyFactory::setUseSystemConfiguration(false); }
    void newPatchPreparesEditorPerFamily_data();
    void newPatchPreparesEditorPerFamily();
    void patchEditorWithoutPatchStartsNewPatch();
    void newPatchOverExistingAsksAndClearsWhilePlaying();
    void simulationBorrowsTheCanvas();
    void finishedPatchGoesToStage();
    void nodeAddressesReachTheUniversePanel();
    void discoveredAddressesKeepThePanelsCap();
};

void TestPatchCommands::newPatchPreparesEditorPerFamily_data()
{
    // Per family: the caption of the tree's single top-level item, its number of universe
    // children, whether the address group box is enabled, and the add button's text.
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("universes");
    QTest::addColumn<bool>("addressGroup");
    QTest::addColumn<QString>("addText");
    // Art-Net alone is captioned without a number and adds universes rather than devices.
    QTest::newRow("Art-Net") << 0 << "Art-Net" << 1 << true << "Add Universe";
    QTest::newRow("ORNIK") << 1 << "ORNIK 1" << 6 << false << "Add Device";
    QTest::newRow("ORNA") << 2 << "ORNA 1" << 8 << false << "Add Device";
    QTest::newRow("TIVAN") << 3 << "TIVAN 1" << 64 << true << "Add Device";
    // KUPA sends only to a universe's target address, so the group is usable.
    QTest::newRow("KUPA") << 4 << "KUPA 1" << 8 << true << "Add Device";
    QTest::newRow("MARDO") << 5 << "MARDO 1" << 1 << false << "Add Device";
}

// Each row builds its own core and window, so no row sees another's patch.
void TestPatchCommands::newPatchPreparesEditorPerFamily()
{
    QFETCH(int, entry);
    QFETCH(QString, caption);
    QFETCH(int, universes);
    QFETCH(bool, addressGroup);
    QFETCH(QString, addText);
    PelkCore pelkcore;
    // The prompter collects the messages and questions the commands show; its queued answers reply
    // to them.
    RecordingPrompter prompter;
    Window w(&pelkcore, nullptr);
    w.choose(w.newPatch);
    QVERIFY(prompter.questions.isEmpty()); // no patch yet: no question
    w.acceptNewPatch(entry);

    MainPatchWindow* editor = w.commands.editor();
    QVERIFY(editor->isVisible());
    // One device per new patch, whose children are its universes, e.g. 64 for TIVAN.
    QCOMPARE(editor->treeWidget->topLevelItemCount(), 1);
    QCOMPARE(editor->treeWidget->topLevelItem(0)->text(0), caption);
    QCOMPARE(editor->treeWidget->topLevelItem(0)->childCount(), universes);
    QCOMPARE(editor->getGroupBoxOfIPfromSubItemClass()->isEnabled(), addressGroup);
    QCOMPARE(editor->btn_Add->text(), addText);
    // Accepting the dialog also publishes the patch, so the snapshot already holds that one
    // device.
    QCOMPARE(pelkcore.patchSnapshot()->devices.size(), 1);
}

void TestPatchCommands::patchEditorWithoutPatchStartsNewPatch()
{
    PelkCore pelkcore;
    RecordingPrompter prompter;
    Window w(&pelkcore, nullptr);
    // Playback is flagged as running to see whether the command pauses it.
    pelkcore.videoPlay.PlayPause = true;
    w.choose(w.editor);
    QCOMPARE(prompter.messages, QStringList{"Firstly you need to create a Patch structure!"});
    QVERIFY(prompter.questions.isEmpty());
    QVERIFY(w.commands.newPatchWindow()->isVisible());
    // The pause happens even though the command ends in the New Patch dialog instead of the
    // editor.
    QVERIFY(!pelkcore.videoPlay.PlayPause.load());
    w.acceptNewPatch(0);
    QVERIFY(w.commands.editor()->isVisible());

    // With the editor on screen the command does nothing, not even pausing.
    pelkcore.videoPlay.PlayPause = true;
    w.choose(w.editor);
    QVERIFY(pelkcore.videoPlay.PlayPause.load());
    // Still only the first message: the second choice showed nothing.
    QCOMPARE(prompter.messages.size(), 1);

    w.choose(w.dataMethod);
    QVERIFY(w.commands.dataMethodWindow()->isVisible());
}

void TestPatchCommands::newPatchOverExistingAsksAndClearsWhilePlaying()
{
    // A show built from one universe with one fixture over Art-Net, with a player the commands can
    // reach.
    showrig::Show show(QVector<PelkCore::Universe>{ledrig::universe({ledrig::fixture(3)})}, pelk::ArtNet);
    PelkCore& pelkcore = show.rig.pelkcore;
    RecordingPrompter prompter;
    Window w(&pelkcore, &show.player);
    w.choose(w.newPatch);
    w.acceptNewPatch(2); // an ORNA patch in the editor's tree
    w.commands.editor()->hide();
    // The count after accepting the ORNA patch, which the No answer must leave untouched.
    const int devices = pelkcore.devices.size();
    pelkcore.patchInfo.def_pikselsPos = {QPoint(0, 0)};
    // One pixel position is published with the patch, so after Yes both the core's lists and the
    // snapshot can be checked as emptied.
    pelkcore.publishPatch();

    // Playback samples the patch all the while.
    pelkcore.videoPlay.PlayPause = true;
    show.player.start();
    // More than five frames prove playback reads the patch before New Patch is chosen again.
    QVERIFY(testenv::waitUntil([&] { return show.frames > 5; }));

    // No: nothing changes.
    MainPatchWindow* first = w.commands.editor();
    // Queued before the menu click; the prompter hands it to the replace question.
    prompter.answers << QMessageBox::No;
    w.choose(w.newPatch);
    // The prompter records a question as caption and text joined by a bar.
    QCOMPARE(prompter.questions, QStringList{"Warning!|" + PatchCommands::replaceQuestion()});
    QCOMPARE(pelkcore.devices.size(), devices);
    QCOMPARE(w.commands.editor(), first);

    // Yes: the patch is emptied between two frames and a fresh editor waits for the dialog.
    prompter.answers << QMessageBox::Yes;
    // A QPointer clears itself when its object is destroyed, so the old editor's deletion can be
    // awaited below.
    QPointer<MainPatchWindow> old = first;
    w.choose(w.newPatch);
    QVERIFY(pelkcore.devices.isEmpty());
    QVERIFY(pelkcore.patchInfo.def_pikselsPos.isEmpty());
    QVERIFY(pelkcore.patchSnapshot()->devices.isEmpty());
    QVERIFY(pelkcore.patchSnapshot()->pixelPositions.isEmpty());
    QVERIFY(w.commands.editor() != first);
    // The fresh editor stays empty until the dialog is accepted.
    QCOMPARE(w.commands.editor()->treeWidget->topLevelItemCount(), 0);
    QVERIFY(w.commands.newPatchWindow()->isVisible());
    // The old editor may be destroyed only after further events, hence QTRY.
    QTRY_VERIFY(old.isNull());
    const int framesNow = show.frames;
    // Five more frames after the clear show the player keeps running on the empty patch.
    QVERIFY(testenv::waitUntil([&] { return show.frames > framesNow + 5; })); // playback goes on
    w.acceptNewPatch(3);
    // Entry 3 is TIVAN, which the family table gives 64 universes.
    QCOMPARE(w.commands.editor()->treeWidget->topLevelItem(0)->childCount(), 64);
    // Stopped before the show, and the player in it, go out of scope.
    show.player.stopAndWait();
}

void TestPatchCommands::simulationBorrowsTheCanvas()
{
    PelkCore pelkcore;
    RecordingPrompter prompter;
    Window w(&pelkcore, nullptr);
    w.choose(w.newPatch);
    w.acceptNewPatch(0);
    // Kept so the canvas can be followed from the editor into the simulation window and back.
    LabelPatchDisplay_optimized* canvas = w.commands.editor()->lbl_PatchDisplay_optimized;

    // While the editor is open the canvas moves out of it.
    w.choose(w.simulation);
    QVERIFY(pelkcore.simulatePatch);
    QVERIFY(w.commands.simulationWindow()->isVisible());
    QVERIFY(w.commands.simulationWindow()->holdsCanvas());
    // Starting the simulation switches the editing tool to the hand cursor.
    QCOMPARE(pelkcore.patch_Style, PatchCreationStyles::HandCursor);
    w.commands.onSimulateScene(QVector<QColor>{Qt::red});
    // One red colour draws into the simulation image; more than one column shows it was drawn.
    QVERIFY(canvas->img_Simulaiton.cols > 1);

    // Patch Editor (with the editor closed) takes it back and ends the simulation.
    w.commands.editor()->hide();
    w.choose(w.editor);
    QVERIFY(!pelkcore.simulatePatch);
    QVERIFY(!w.commands.simulationWindow()->holdsCanvas());
    // Being visible to the editor again means the canvas is back in the editor's widget tree.
    QVERIFY(canvas->isVisibleTo(w.commands.editor()));
    const cv::Mat before = canvas->img_Simulaiton.clone();
    w.commands.onSimulateScene(QVector<QColor>{Qt::green});
    QCOMPARE(canvas->img_Simulaiton.cols, before.cols); // no simulation: colours ignored

    // After a New Patch that replaced the editor, the new canvas is simulated.
    w.commands.editor()->hide();
    // A patch exists now, so New Patch asks; Yes lets it replace the editor.
    prompter.answers << QMessageBox::Yes;
    w.choose(w.newPatch);
    w.acceptNewPatch(0);
    w.commands.editor()->hide();
    w.choose(w.simulation);
    // The simulation window points at the new editor's canvas, not the one taken earlier.
    QCOMPARE(w.commands.simulationWindow()->lbl_patchDisplay_optimized.data(),
             w.commands.editor()->lbl_PatchDisplay_optimized);
    QVERIFY(w.commands.simulationWindow()->holdsCanvas());
}

void TestPatchCommands::finishedPatchGoesToStage()
{
    PelkCore pelkcore;
    RecordingPrompter prompter;
    Window w(&pelkcore, nullptr);
    QList<QSize> sizes;
    QList<bool> replaced;
    QImage shown;
    int raised = 0;
    // The hook replaces the stage and records each call's size, flag and image.
    w.commands.addPatchToStage = [&](int width, int height, QImage image, bool another) {
        sizes << QSize(width, height);
        replaced << another;
        shown = image;
    };
    w.commands.afterPatchOnStage = [&] { ++raised; };
    w.choose(w.newPatch);
    w.acceptNewPatch(0);
    LabelPatchDisplay_optimized* canvas = w.commands.editor()->lbl_PatchDisplay_optimized;
    // The editor's export signal is emitted directly, as its finish button would emit it.
    emit w.commands.editor()->exportPatch();
    // The stage size is the canvas's width and height times the point spacing of 10 checked below,
    // e.g. 40 by 30 gives 400 by 300.
    QCOMPARE(sizes, QList<QSize>{QSize(canvas->getWidth() * 10, canvas->getHeight() * 10)});
    QCOMPARE(raised, 1);
    QCOMPARE(pelkcore.patchInfo.def_PointSpacing, 10);

    // An edit of the same patch keeps its box on the stage; a New Patch takes its own.
    QCOMPARE(replaced, QList<bool>{true});
    emit w.commands.editor()->exportPatch();
    QCOMPARE(replaced, (QList<bool>{true, false}));
    w.commands.editor()->hide();
    prompter.answers << QMessageBox::Yes;
    w.choose(w.newPatch);
    w.acceptNewPatch(0);
    emit w.commands.editor()->exportPatch();
    QCOMPARE(replaced, (QList<bool>{true, false, true}));
}

void TestPatchCommands::nodeAddressesReachTheUniversePanel()
{
    PelkCore pelkcore;
    RecordingPrompter prompter;
    Window w(&pelkcore, nullptr);
    ArtNetDiscovery discovery(&pelkcore);
    // Each address the discovery finds is offered to the commands' universe panel.
    connect(&discovery, &ArtNetDiscovery::nodeAddressFound, &w.commands, &PatchCommands::offerNodeAddress);
    QVERIFY(discovery.bindSocket());
    QUdpSocket node;
    // Builds a reply datagram and sends it to the local port the discovery listens on. The byte at
    // index 13 ends up as the last part of the listed address, e.g. reply(5) is listed as
    // 10.0.0.5.
    auto reply = [&](quint8 last) {
        QByteArray b(239, '\0');
        std::memcpy(b.data(), "Art-Net\0\0\x21\x0a\x00\x00", 13);
        b[13] = char(last);
        node.writeDatagram(b, QHostAddress::LocalHost, 6454);
    };

    // Before any patch: the reply is listed, nothing is offered.
    reply(5);
    // The datagram is read even with no patch.
    QTRY_COMPARE(discovery.datagramsRead(), 1);
    QComboBox* box = w.commands.editor()->subItem->cbox_ips;
    // Before a patch the box keeps only its 4 entries.
    QCOMPARE(box->count(), 4);

    w.choose(w.newPatch);
    w.acceptNewPatch(0);
    // The editor built by New Patch has a new box, so it is looked up again.
    box = w.commands.editor()->subItem->cbox_ips;
    reply(5);
    reply(5);
    reply(6);
    // One read earlier plus three now makes 4.
    QTRY_COMPARE(discovery.datagramsRead(), 4);
    // Three replies add two entries: the second reply from .5 is not listed twice.
    QCOMPARE(box->count(), 6);
    QCOMPARE(box->itemText(4), QStringLiteral("10.0.0.5"));
    QCOMPARE(box->itemText(5), QStringLiteral("10.0.0.6"));

    // An adapter change clears them; the next reply puts its address back.
    w.commands.clearDiscoveredAddresses();
    QCOMPARE(box->count(), 4);
    reply(6);
    // Only the .6 entry comes back, so 4 becomes 5.
    QTRY_COMPARE(box->count(), 5);
    {
        // The list of replies is read under the core's mutex for it.
        std::lock_guard<std::mutex> lock(pelkcore.artPollMutex);
        // Five replies from two nodes leave one entry per node, so clearing the box did not empty
        // this list.
        QCOMPARE(pelkcore.ArtPollReplyVec.size(), 2);
    }
}

void TestPatchCommands::discoveredAddressesKeepThePanelsCap()
{
    PelkCore pelkcore;
    RecordingPrompter prompter;
    Window w(&pelkcore, nullptr);
    ArtNetDiscovery discovery(&pelkcore);
    connect(&discovery, &ArtNetDiscovery::nodeAddressFound, &w.commands, &PatchCommands::offerNodeAddress);
    QVERIFY(discovery.bindSocket());
    w.choose(w.newPatch);
    w.acceptNewPatch(0);
    QComboBox* box = w.commands.editor()->subItem->cbox_ips;
    // A new patch's box starts with FirstNode entries, 4 in the test above.
    QCOMPARE(box->count(), universeaddress::FirstNode);

    // More nodes than the panel offers, each answering once: 10.0.1.0, 10.0.1.1, ...
    QUdpSocket node;
    // Six more nodes than the box has room for.
    const int nodes = universeaddress::MaxNodeEntries + 6;
    for (int i = 0; i < nodes; ++i) {
        QByteArray b(239, '\0');
        std::memcpy(b.data(), "Art-Net\0\0\x21\x0a\x00\x01", 13);
        b[13] = char(i);
        node.writeDatagram(b, QHostAddress::LocalHost, 6454);
        // Waiting for each datagram to be read keeps the replies handled in sending order.
        QTRY_COMPARE(discovery.datagramsRead(), i + 1);
    }
    // The box stops growing at the cap, and the last six nodes are dropped.
    QCOMPARE(box->count(), universeaddress::FirstNode + universeaddress::MaxNodeEntries);
    QCOMPARE(box->itemText(universeaddress::FirstNode), QStringLiteral("10.0.1.0"));
    QCOMPARE(box->itemText(box->count() - 1),
             QStringLiteral("10.0.1.%1").arg(universeaddress::MaxNodeEntries - 1));
}

// QTEST_MAIN builds the application object and runs each private slot as a test.
QTEST_MAIN(TestPatchCommands)
#include "tst_patchcommands.moc"
