#include "MainWindow/outputcommands.h"

#include "mainwindow.h"
#include "pelkcore.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

void OutputCommands::setArtNetOutput(bool on)
{
    m_window.notAvailableYet(on ? QStringLiteral("Enable Art-Net") : QStringLiteral("Disable Art-Net"));
}

void OutputCommands::setFrameRate(int fps)
{
    // The box holds 1 to 40; playback and recording read the model's rate.
    if (fps >= 1 && fps <= 40)
        m_window.pElkcore->FPS = fps;
}

void OutputCommands::setChannelMode(int)
{
    m_window.notAvailableYet(QStringLiteral("Channel mode"));
}

void OutputCommands::chooseAdapter(int) {}

void OutputCommands::refreshAdapters()
{
    m_window.notAvailableYet(QStringLiteral("Network adapters"));
}

void OutputCommands::startStopRecording()
{
    m_window.notAvailableYet(QStringLiteral("Live Record"));
}

void OutputCommands::chooseRecordLocation()
{
    m_window.notAvailableYet(QStringLiteral("Record Location"));
}

void OutputCommands::exportScene()
{
    m_window.notAvailableYet(QStringLiteral("Export Scene"));
}

void OutputCommands::sendPoll() {}

void OutputCommands::readReplies()
{
    // Nothing reads the replies yet; drained so they do not pile up in the socket.
    QUdpSocket* socket = m_window.pElkcore->udpSocket;
    while (socket && socket->hasPendingDatagrams())
        socket->receiveDatagram(0);
}
