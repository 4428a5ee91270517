/*
 * Discovers Art-Net nodes by polling and keeping their replies. The constructor wires the
 * single-shot timer to sendArtNetPoll and the socket's readyRead to ReadyRead, and attaches the
 * socket to the model. Each poll drops expired replies under artPollMutex, sends the model's
 * ArtnetPoll if the socket is bound, and re-arms the timer, so polling repeats. Valid replies go
 * to processArtNetReply, which refreshes or adds an entry under the same mutex and then emits the
 * node address. After shutDown, each later start, poll and bind sees the flag and does nothing.
 */
#include "engine/output/artnetdiscovery.h"

#include "engine/model/pelkcore.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>

#include <algorithm>
#include <cstring>

ArtNetDiscovery::ArtNetDiscovery(PelkCore* pelkcore, const Options& options, QObject* parent)
    : QObject(parent), m_pelkcore(pelkcore), m_options(options), m_socket(new QUdpSocket(this)),
      m_now([] { return QDateTime::currentDateTimeUtc(); })
{
    // A proxy look-up would start a resolver thread for a socket that only ever
    // talks Art-Net on the local network.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // Single-shot: sendArtNetPoll re-arms the timer itself, so a poll that returns early after
    // shutDown ends the cycle.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ArtNetDiscovery::sendArtNetPoll);
    connect(m_socket, &QUdpSocket::readyRead, this, &ArtNetDiscovery::ReadyRead);
    m_pelkcore->attachUdpSocket(m_socket);
}

ArtNetDiscovery::ArtNetDiscovery(PelkCore* pelkcore, QObject* parent) : ArtNetDiscovery(pelkcore, Options{}, parent) {}

ArtNetDiscovery::~ArtNetDiscovery()
{
    // Detaches only while the model still holds this socket, so a different socket attached since
    // is left in place.
    if (m_pelkcore->udpSocket == m_socket)
        m_pelkcore->attachUdpSocket(nullptr);
}

bool ArtNetDiscovery::bindSocket()
{
    if (m_shutDown) {
        m_bindError = QStringLiteral("the program is closing");
        return false;
    }
    // Closing first lets bindSocket run again after an earlier bind, since binding needs an
    // unconnected socket.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->close();
    const bool ok = m_socket->bind(QHostAddress::AnyIPv4, m_options.port,
                                   QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    m_bindError = ok ? QString() : m_socket->errorString();
    qDebug() << "Bind success?" << ok << "Error:" << m_socket->errorString() << "Error code:" << m_socket->error();
    if (ok)
        qDebug() << "Bound to" << m_socket->localAddress() << m_socket->localPort();
    else
        m_socket->close();
    return ok;
}

bool ArtNetDiscovery::isBound() const
{
    return m_socket->state() == QAbstractSocket::BoundState;
}

void ArtNetDiscovery::start()
{
    if (!m_shutDown)
        m_timer.start(m_options.firstPollMs);
}

void ArtNetDiscovery::restartPolling()
{
    if (!m_shutDown)
        m_timer.start(m_options.pollIntervalMs);
}

void ArtNetDiscovery::shutDown()
{
    m_shutDown = true;
    m_timer.stop();
    m_socket->close(); // the model's send descriptor follows the socket's state
}

void ArtNetDiscovery::setNow(Now now)
{
    m_now = now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); });
}

void ArtNetDiscovery::sendArtNetPoll()
{
    if (m_shutDown)
        return;
    {
        // The braces release the lock before the datagram is written.
        std::lock_guard<std::mutex> lock(m_pelkcore->artPollMutex);
        expireReplies(m_pelkcore->ArtPollReplyVec, m_now().toMSecsSinceEpoch());
    }
    // While unbound (a failed bind) the poll cannot go out; the next one is tried anyway.
    if (isBound()) {
        m_socket->writeDatagram(reinterpret_cast<const char*>(&m_pelkcore->ArtnetPoll), qint64(sizeof(pelk::artnet_poll_t)),
                                m_options.pollTarget, m_options.port);
        ++m_pollsSent;
    }
    // Re-armed whether or not the poll went out, so an unbound socket is tried again every
    // interval.
    m_timer.start(m_options.pollIntervalMs);
}

void ArtNetDiscovery::ReadyRead()
{
    // The socket does not signal again for datagrams that were already waiting.
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        const QByteArray bytes = datagram.data();
        ++m_read;
        pelk::artnet_reply_t reply;
        // Our own broadcast ArtPoll also arrives on the shared port; it fails parsing and is only
        // counted.
        if (!pelk::parseArtPollReply(bytes.constData(), bytes.size(), reply)) {
            ++m_dropped;
            continue;
        }
        processArtNetReply(reply);
    }
}

QString ArtNetDiscovery::nodeAddressText(const pelk::artnet_reply_t& reply)
{
    return QStringLiteral("%1.%2.%3.%4").arg(reply.ip[0]).arg(reply.ip[1]).arg(reply.ip[2]).arg(reply.ip[3]);
}

void ArtNetDiscovery::expireReplies(QVector<PelkCore::ArtPollReplyPackage>& list, qint64 nowMs)
{
    list.removeIf([nowMs](const PelkCore::ArtPollReplyPackage& entry) {
        return !entry.curr_DateTime.isValid() || pelk::replyHasExpired(entry.curr_DateTime.toMSecsSinceEpoch(), nowMs);
    });
}

void ArtNetDiscovery::processArtNetReply(const pelk::artnet_reply_t& reply)
{
    const QDateTime now = m_now();
    {
        std::lock_guard<std::mutex> lock(m_pelkcore->artPollMutex);
        QVector<PelkCore::ArtPollReplyPackage>& list = m_pelkcore->ArtPollReplyVec;
        expireReplies(list, now.toMSecsSinceEpoch());
        // An entry's key is node address, Net, Sub-Net and first output universe, so one node can
        // hold several entries.
        auto known = std::find_if(list.begin(), list.end(), [&](const PelkCore::ArtPollReplyPackage& entry) {
            const pelk::artnet_reply_t& r = entry.ArtPollReply;
            return std::memcmp(r.ip, reply.ip, sizeof reply.ip) == 0 && r.subH == reply.subH && r.sub == reply.sub
                && r.swout[0] == reply.swout[0];
        });
        if (known != list.end()) {
            // The entry keeps the bytes of its first reply; only its time moves on.
            known->curr_DateTime = now;
        } else {
            // The max keeps room for at least one entry: with maxReplies 0 and one entry, that
            // entry is erased and the new one appended.
            if (list.size() >= std::max(1, m_options.maxReplies)) {
                // Full of fresh entries: the one whose last reply is oldest makes room.
                auto oldest = std::min_element(list.begin(), list.end(), [](const auto& a, const auto& b) {
                    // expireReplies has just removed invalid and stale times, so every compared
                    // time is valid.
                    return a.curr_DateTime.toMSecsSinceEpoch() < b.curr_DateTime.toMSecsSinceEpoch();
                });
                list.erase(oldest);
                ++m_replaced;
            }
            PelkCore::ArtPollReplyPackage entry;
            entry.ArtPollReply = reply;
            entry.curr_DateTime = now;
            list.append(entry);
        }
    }
    // Emitted after the lock is released, and also for a refreshed entry, so a known node's
    // address is offered again on every reply.
    emit nodeAddressFound(nodeAddressText(reply));
}
