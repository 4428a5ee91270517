/*
 * Sets up the main window's output side. setUp() makes the Art-Net discovery and the adapter
 * explorer before the output controls, which take both, then makes the recording control, and
 * hands several of them to the window's fields. Three trouble texts (adapter, send failures,
 * unsent universes) are each updated by their own signal, and showTrouble() joins them into one
 * status-bar message. The other slots pass the window's actions to these objects, so setUp() must
 * run before them.
 */
#include "MainWindow/outputcommands.h"

#include "AnimationDataSave/animationdatasavewindow.h"
#include "AnimationDataSave/networkadapterexplorer.h"
#include "engine/output/artnetdiscovery.h"
#include "MainWindow/outputcontrols.h"
#include "MainWindow/patchcommands.h"
#include "MainWindow/recordingcontrol.h"
#include "Platform/artnetendpoint.h"
#include "engine/playback/videoplayerthread.h"
#include "mainwindow.h"
#include "engine/model/pelkcore.h"
#include "ui_mainwindow.h"

#include <QStatusBar>

void OutputCommands::setUp()
{
    MainWindow& w = m_window;
    ArtNetDiscovery::Options options;
    // The port and the poll address come from the platform's Art-Net endpoint.
    options.port = w.platform().artNet->port();
    options.pollTarget = w.platform().artNet->pollAddress();
    m_discovery = new ArtNetDiscovery(w.pelkcore, options, &w);
    m_discovery->bindSocket();
    m_discovery->start();
    // The window keeps the address of the discovery's poll timer, not a timer of its own.
    w.udpSenderTimer = &m_discovery->pollTimer();
    // Each node address found is offered to the patch commands. The window is the connection's
    // context, so the connection ends with the window.
    QObject::connect(m_discovery, &ArtNetDiscovery::nodeAddressFound, &w,
                     [&w](const QString& address) { w.patchCommands().offerNodeAddress(address); });

    m_explorer = new NetworkAdapterExplorer(w.ui->cbox_NetworkAdapter, nullptr, &w);
    w.networkExplorerThread = m_explorer;
    m_controls = new OutputControls(w.pelkcore, m_discovery, m_explorer,
                                    OutputControls::Widgets{w.ui->actionOpen_Transfer, w.ui->actionDisable_Art_Net,
                                                            w.ui->cBox_Artnet},
                                    &w);
    m_controls->clearDiscoveredAddresses = [&w] { w.patchCommands().clearDiscoveredAddresses(); };

    w.adataSaveWindow = new AnimationDataSaveWindow(w.pelkcore, &w);
    m_recording = new RecordingControl(w.pelkcore, w.videoPlayer_th, &w.ledOutput(), w.adataSaveWindow,
                                       RecordingControl::Widgets{w.ui->btn_StartRecord, w.ui->txt_RecordLocation, &w},
                                       &w);
    // The adapter list is read only after the controls and the recording control exist.
    m_explorer->refresh();

    // Output trouble stays in the status bar until it clears; light on the dark window.
    w.statusBar()->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    // The status bar is the context of this lambda and of the ones below, so they stop with it.
    QObject::connect(m_controls, &OutputControls::adapterProblem, w.statusBar(), [this](const QString& text) {
        m_adapterTrouble = text;
        showTrouble();
    });
    QObject::connect(w.videoPlayer_th, &VideoPlayerThread::outputFailing, w.statusBar(),
                     [this](bool failing, int failures) {
                         // When the failure clears, its text becomes empty and showTrouble leaves
                         // it out.
                         m_sendTrouble = failing ? outputFailureText(failures) : QString();
                         showTrouble();
                     });
    // A menu's hover puts its status tip in the bar and clears it after: the trouble
    // comes back then, not only at its next change.
    QObject::connect(w.statusBar(), &QStatusBar::messageChanged, w.statusBar(), [this](const QString& text) {
        // Only an emptied message brings the trouble back; while a status tip shows, the tip
        // stays.
        if (text.isEmpty())
            showTrouble();
    });
    VideoPlayerThread* player = w.videoPlayer_th;
    QObject::connect(player, &VideoPlayerThread::outputUnsent, w.statusBar(),
                     [this, player] {
                         // The unsent text is rebuilt from the player's current list each time the
                         // signal comes.
                         m_unsentTrouble = unsentText(player->unsentUniverses());
                         showTrouble();
                     });
    // The text names the universes of the patch that plays: a replaced patch's goes,
    // and the next frame names those of the new one, whatever the old list was.
    QObject::connect(&w.patchCommands(), &PatchCommands::patchReplaced, w.statusBar(), [this, player] {
        player->reportUnsentAgain();
        m_unsentTrouble.clear();
        showTrouble();
    });
}

void OutputCommands::showTrouble()
{
    QStringList texts;
    // The texts go in a fixed order (adapter, send, unsent). Empty ones are skipped, and two
    // spaces separate the rest.
    for (const QString& text : {m_adapterTrouble, m_sendTrouble, m_unsentTrouble})
        if (!text.isEmpty())
            texts << text;
    if (texts.isEmpty())
        m_window.statusBar()->clearMessage();
    else
        m_window.statusBar()->showMessage(texts.join(QStringLiteral("  ")));
}

QString OutputCommands::outputFailureText(int failures)
{
    // Singular wording for exactly one failed datagram; otherwise the count goes into the plural
    // sentence.
    return failures == 1 ? QStringLiteral("Art-Net output is failing: 1 datagram of the last frame could not be sent.")
                         : QStringLiteral("Art-Net output is failing: %1 datagrams of the last frame could not be sent.")
                               .arg(failures);
}

QString OutputCommands::unsentText(const QVector<dmx::UnsentUniverse>& universes)
{
    // One sentence per reason (and per node address), in the order the universes came.
    QVector<QPair<dmx::UnsentReason, quint32>> groups;
    // Each (reason, address) pair is kept once, in the order it first appears. For example,
    // universes 0 and 2 with NoAnswer at one node and universe 1 with NoTarget give two groups.
    for (const dmx::UnsentUniverse& u : universes)
        if (!groups.contains(qMakePair(u.why, u.ipv4)))
            groups << qMakePair(u.why, u.ipv4);
    QStringList sentences;
    for (const auto& [why, address] : std::as_const(groups)) {
        QStringList numbers;
        for (const dmx::UnsentUniverse& u : universes)
            if (u.why == why && u.ipv4 == address)
                numbers << QString::number(u.universe + 1);
        QString reason;
        switch (why) {
        case dmx::UnsentReason::NoTarget: reason = QStringLiteral("No Target IP is set"); break;
        case dmx::UnsentReason::Broadcast:
            reason = QStringLiteral("Target IP BroadCast sends nothing for Art-Net");
            break;
        case dmx::UnsentReason::NoAnswer:
            // The node's 32-bit IPv4 value is shown as text through QHostAddress.
            reason = QStringLiteral("No Art-Net node answered at %1").arg(QHostAddress(address).toString());
            break;
        case dmx::UnsentReason::InvalidAddress: reason = QStringLiteral("No valid node address"); break;
        }
        // For the example above, this gives "No Art-Net node answered at …: universes 1, 3 are not
        // sent" and "No Target IP is set: universe 2 is not sent".
        sentences << (numbers.size() == 1
                          ? QStringLiteral("%1: universe %2 is not sent").arg(reason, numbers[0])
                          : QStringLiteral("%1: universes %2 are not sent").arg(reason, numbers.join(QStringLiteral(", "))));
    }
    // The sentences are joined with two spaces, as in showTrouble.
    return sentences.join(QStringLiteral("  "));
}

void OutputCommands::setArtNetOutput(bool on)
{
    if (on)
        m_controls->enableArtNet();
    else
        m_controls->disableArtNet();
}

void OutputCommands::setFrameRate(int fps)
{
    // The box holds 1 to 40; playback and recording read the model's rate.
    if (fps >= 1 && fps <= 40 && m_controls)
        m_controls->frameRateChanged(fps);
}

void OutputCommands::setChannelMode(int index)
{
    m_controls->channelModeChanged(index);
}

void OutputCommands::chooseAdapter(int index)
{
    // An index change that arrives before setUp has made the controls is dropped.
    if (m_controls)
        m_controls->adapterChanged(index);
}

void OutputCommands::refreshAdapters()
{
    m_explorer->refresh();
}

void OutputCommands::startStopRecording()
{
    m_recording->on_btn_StartRecord_clicked();
}

void OutputCommands::chooseRecordLocation()
{
    m_recording->on_btn_recordLocation_clicked();
}

void OutputCommands::exportScene()
{
    m_recording->on_actionSave_Animation_triggered();
}

void OutputCommands::sendPoll()
{
    m_discovery->sendArtNetPoll();
}

void OutputCommands::readReplies()
{
    m_discovery->ReadyRead();
}
