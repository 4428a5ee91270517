#pragma once
// Finds the Art-Net nodes: owns the program's one UDP socket (port 6454 on every
// address, shared with other programs), broadcasts an ArtPoll once a second and keeps
// every real ArtPollReply in PelkCore::ArtPollReplyVec with its arrival time. An
// entry lives while its node's replies are fresh (pelk::kReplyFreshSeconds, the rule
// playback sends by); a full list drops its oldest entry for a new node, so a flood of
// replies never locks a real node out. The socket is attached to the model, so
// playback sends its ArtDmx through it too.
//
// GUI thread only: the timer and the socket's notifications run there. The reply
// list is written under PelkCore::artPollMutex; playback reads it under the same lock.

#include "engine/model/artnetpackets.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>

class PelkCore;
class QUdpSocket;

class ArtNetDiscovery : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint16 port = 6454;
        QHostAddress pollTarget = QHostAddress(QHostAddress::Broadcast);
        int firstPollMs = 2000;
        int pollIntervalMs = 1000;
        // The most entries; a flood of replies from ever new addresses stops growing
        // the list here, the newest kept.
        int maxReplies = 1024;
    };
    using Now = std::function<QDateTime()>;

    ArtNetDiscovery(PelkCore* pelkcore, const Options& options, QObject* parent = nullptr);
    explicit ArtNetDiscovery(PelkCore* pelkcore, QObject* parent = nullptr);
    ~ArtNetDiscovery() override;

    // Closes the socket if open and binds it again to the wildcard address and the
    // Art-Net port (address sharing). False, with the reason in lastBindError(), when
    // the bind fails; the socket is then closed.
    bool bindSocket();
    QString lastBindError() const { return m_bindError; }
    bool isBound() const;
    QUdpSocket* socket() const { return m_socket; }

    // Arms the poll timer with the first delay (2000 ms).
    void start();
    // Art-Net output switched on: the next poll one interval from now.
    void restartPolling();
    QTimer& pollTimer() { return m_timer; }
    // The program is closing: stops the poll and closes the socket for good; a later
    // start, restart or bind does nothing (a bind fails).
    void shutDown();
    bool isShutDown() const { return m_shutDown; }

    // The time stamp of replies (UTC) and the clock of their expiry; tests inject their own.
    void setNow(Now now);

    // Takes one received reply: drops the expired entries, then refreshes the entry
    // with the same node address, Net, Sub-Net and first output universe, or appends
    // one (in place of the oldest entry when the list is full).
    void processArtNetReply(const pelk::artnet_reply_t& reply);

    // "%1.%2.%3.%4" of the reply's node address.
    static QString nodeAddressText(const pelk::artnet_reply_t& reply);

    int pollsSent() const { return m_pollsSent; }
    int datagramsRead() const { return m_read; }
    // Datagrams that were no ArtPollReply (our own ArtPoll among them).
    int droppedDatagrams() const { return m_dropped; }
    // Fresh entries that made room for a new node in a full list.
    int replacedEntries() const { return m_replaced; }

public slots:
    // Sends the ArtPoll to the poll target and re-arms the timer with the interval.
    void sendArtNetPoll();
    // Reads every pending datagram.
    void ReadyRead();

signals:
    // A reply arrived from this node address; offered to the universe panel.
    void nodeAddressFound(const QString& address);

private:
    // Removes the entries whose last reply is no longer fresh at nowMs (ms since the epoch).
    static void expireReplies(QVector<pelk::ArtPollReplyPackage>& list, qint64 nowMs);

    PelkCore* m_pelkcore;
    Options m_options;
    QUdpSocket* m_socket;
    QTimer m_timer;
    Now m_now;
    QString m_bindError;
    int m_pollsSent = 0;
    int m_dropped = 0;
    int m_replaced = 0;
    int m_read = 0;
    bool m_shutDown = false;
};
