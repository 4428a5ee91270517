/*
 * A small HTTP/1.1 server on loopback for tests. Each accepted socket gets a byte buffer in
 * m_buffers. A request is parsed once its header block and its Content-Length worth of body have
 * arrived, then recorded and answered. The response is the next one queued for the path, else the
 * fixed one for the path, else the default (404). Responses can be delayed or misbehave: the
 * connection can be dropped, left unanswered, or fed endless headers or body. Being in m_buffers
 * marks a socket as live, and delayed replies and feed timers check that before writing.
 */
#include "httptestserver.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Any status not listed gets the reason phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Requests larger than this are not read on: tests never send so much.
constexpr qsizetype kMaxRequestBytes = 64 * 1024 * 1024;

} // namespace

// Names are compared case-insensitively and the first match wins; an absent header gives an empty
// array.
QByteArray HttpTestServer::Request::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

HttpTestServer::HttpTestServer(QObject* parent)
    : QObject(parent)
{
    m_default.status = 404;
    // Requests to a server on loopback need no proxy look-up, which otherwise costs
    // about a second for each new network access manager.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::onNewConnection);
}

HttpTestServer::~HttpTestServer()
{
    closeConnections();
}

bool HttpTestServer::listen()
{
    // Port 0 lets the system pick a free port, which port() reads back.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 HttpTestServer::port() const
{
    return m_server.serverPort();
}

QUrl HttpTestServer::url(const QByteArray& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()) + QString::fromLatin1(path));
}

void HttpTestServer::setResponse(const QByteArray& path, const Response& response)
{
    m_responses.insert(path, response);
}

void HttpTestServer::enqueueResponse(const QByteArray& path, const Response& response)
{
    m_queued[path].enqueue(response);
}

void HttpTestServer::setDefaultResponse(const Response& response)
{
    m_default = response;
}

bool HttpTestServer::waitForRequests(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The wait runs in slices of at most 50 ms and wakes early on requestReceived. count is
    // compared with every request recorded so far.
    while (m_requests.size() < count) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        QEventLoop loop;
        connect(this, &HttpTestServer::requestReceived, &loop, &QEventLoop::quit);
        QTimer::singleShot(int(std::min<qint64>(left, 50)), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void HttpTestServer::closeConnections()
{
    // The keys are copied and the map cleared before the sockets are aborted. Disconnecting this
    // first keeps the disconnected handler from deleting a socket a second time.
    const auto sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

HttpTestServer::Response HttpTestServer::responseFor(const QByteArray& path)
{
    // Queued responses are used up one per request; once a path's queue is empty, its fixed
    // response or the default applies.
    auto queued = m_queued.find(path);
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->dequeue();
    return m_responses.value(path, m_default);
}

void HttpTestServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Removing the socket from the map first ensures it is scheduled for deletion only once.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (m_buffers.remove(socket))
                socket->deleteLater();
        });
    }
}

void HttpTestServer::onReadyRead(QTcpSocket* socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    QByteArray& buffer = *it;
    buffer += socket->readAll();
    // A buffer past 64 MB makes the server abort and forget the socket.
    if (buffer.size() > kMaxRequestBytes) {
        m_buffers.remove(socket);
        socket->abort();
        socket->deleteLater();
        return;
    }
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;

    Request request;
    // Splitting on '\n' and then trimming also strips the '\r'. "GET /a HTTP/1.1" gives method GET
    // and path /a.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or a colon at position 0, are skipped.
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    bool lengthOk = false;
    const qsizetype length = request.header("Content-Length").toLongLong(&lengthOk);
    // A missing, invalid or non-positive Content-Length means no body. With headEnd 40 and length
    // 10, 54 bytes must be buffered before the request is parsed.
    const qsizetype bodyLength = lengthOk && length > 0 ? length : 0;
    if (buffer.size() - (headEnd + 4) < bodyLength)
        return; // the body is still on its way
    request.body = buffer.mid(headEnd + 4, bodyLength);
    // Bytes after this request stay in the buffer for the next readyRead.
    buffer.remove(0, headEnd + 4 + bodyLength);

    m_requests.append(request);
    const Response response = responseFor(request.path);
    // requestReceived is emitted after the request is recorded but before any reply is written.
    emit requestReceived();

    // The socket may be deleted, dropped or closed before a delayed reply fires, so the QPointer
    // and the m_buffers check guard it.
    QPointer<QTcpSocket> guarded(socket);
    auto act = [this, guarded, response] {
        if (guarded && m_buffers.contains(guarded.data()))
            respond(guarded.data(), response);
    };
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, this, act);
    else
        act();
}

void HttpTestServer::respond(QTcpSocket* socket, const Response& response)
{
    if (response.action == Action::DropConnection) {
        m_buffers.remove(socket);
        socket->abort();
        socket->deleteLater();
        return;
    }
    // NeverAnswer without sendBodyBytes writes nothing and leaves the connection open.
    if (response.action == Action::NeverAnswer && response.sendBodyBytes < 0)
        return;

    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + reasonPhrase(response.status) + "\r\n";
    // The status line is followed by filler headers that never end with a blank line.
    if (response.action == Action::EndlessHeader) {
        socket->write(out);
        feedEndlessly(socket, true);
        return;
    }
    for (const auto& h : response.headers)
        out += h.first + ": " + h.second + "\r\n";
    // statedLength overrides the real body size and may disagree with it. EndlessBody and
    // omitLength send no length at all.
    if (response.statedLength >= 0)
        out += "Content-Length: " + QByteArray::number(response.statedLength) + "\r\n";
    else if (response.action != Action::EndlessBody && !response.omitLength)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (response.action == Action::EndlessBody) {
        socket->write(out + response.body);
        feedEndlessly(socket, false);
        return;
    }
    // sendBodyBytes cuts the body short. Under NeverAnswer, the partial body is written and the
    // socket stays open.
    out += response.sendBodyBytes >= 0 ? response.body.left(response.sendBodyBytes) : response.body;
    socket->write(out);
    if (response.action == Action::NeverAnswer)
        return;
    socket->disconnectFromHost();
}

void HttpTestServer::feedEndlessly(QTcpSocket* socket, bool headerLines)
{
    // Sixteen header lines or a block of body bytes (16 KB), each millisecond while
    // the client takes them; the timer goes with the socket.
    const QByteArray line = QByteArray("X-Filler: ") + QByteArray(1000, 'h') + "\r\n";
    // A header batch is 16 lines of 1012 bytes each (16192 bytes); a body batch is 16384 bytes.
    const QByteArray filler = headerLines ? line.repeated(16) : QByteArray(16 * 1024, 'b');
    // The timer is parented to the socket, so it is destroyed with it.
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [this, socket, filler] {
        if (socket->state() != QAbstractSocket::ConnectedState || !m_buffers.contains(socket))
            return;
        // New bytes are written only while less than 64 KB is still pending, so a slow client is
        // not flooded. m_endlessBytes totals what was written.
        if (socket->bytesToWrite() < 64 * 1024) {
            socket->write(filler);
            m_endlessBytes += filler.size();
        }
    });
    timer->start(1);
}
