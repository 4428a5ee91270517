#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the program's online side.
// It records every request (method, path, headers, body) and answers each path
// with a canned response: a status and body, after a delay, or not at all
// (the connection dropped, or held open without an answer, or a body cut short),
// or as a hostile server would: a stated length it never sends, a body or a header
// that never ends.
// It lives on the thread that creates it and needs that thread's event loop.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

class HttpTestServer : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method;  // "GET", "POST", ...
        QByteArray path;    // the request target as sent, query included
        Headers headers;    // in order, names as sent
        QByteArray body;
        // The first header of that name (case-insensitive); empty when absent.
        QByteArray header(const QByteArray& name) const;
    };

    enum class Action {
        Answer,          // status line, headers and body, then the connection closes
        DropConnection,  // the request is read, then the connection closes unanswered
        NeverAnswer,     // the request is read and the connection stays open, silent
        EndlessBody,     // the head (status, headers), then body bytes without end
        EndlessHeader,   // the status line, then header lines without end
    };

    struct Response {
        int status = 200;
        QByteArray body;
        Headers headers;        // extra headers; Content-Length and Connection are added
        int delayMs = 0;        // wait before answering (or dropping)
        Action action = Action::Answer;
        // When >= 0, only that many body bytes are sent (Content-Length still gives
        // the whole body): Answer then closes, NeverAnswer holds the connection open.
        int sendBodyBytes = -1;
        // When >= 0, the Content-Length sent instead of the body's size (Answer,
        // NeverAnswer, EndlessBody); EndlessBody sends none when it is -1.
        qint64 statedLength = -1;
        // No Content-Length at all: the body ends with the connection.
        bool omitLength = false;
    };

    explicit HttpTestServer(QObject* parent = nullptr);
    ~HttpTestServer() override;

    // Listens on 127.0.0.1 on a free port. False when that fails.
    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>" with the given path appended.
    QUrl url(const QByteArray& path = QByteArray()) const;

    // The response for requests to path (exact match, query included): kept for every
    // later request to it until replaced.
    void setResponse(const QByteArray& path, const Response& response);
    // A one-shot response for the next request to path, before any set with setResponse.
    void enqueueResponse(const QByteArray& path, const Response& response);
    // For paths with no response of their own (initially 404 with an empty body).
    void setDefaultResponse(const Response& response);

    QList<Request> requests() const { return m_requests; }
    int requestCount() const { return m_requests.size(); }
    // Runs the event loop until count requests were received or timeoutMs passed.
    bool waitForRequests(int count, int timeoutMs = 15000);
    void clearRequests() { m_requests.clear(); }
    // Closes every open connection (those held by NeverAnswer included).
    void closeConnections();
    // Connections open now (the client has not closed them, nor the server).
    int openConnections() const { return int(m_buffers.size()); }
    // Bytes of the endless answers written so far, over all connections.
    qint64 endlessBytesSent() const { return m_endlessBytes; }

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Response& response);
    // Keeps writing filler (header lines or body bytes) while the socket is open.
    void feedEndlessly(QTcpSocket* socket, bool headerLines);
    Response responseFor(const QByteArray& path);

    QTcpServer m_server;
    QList<Request> m_requests;
    QHash<QByteArray, Response> m_responses;
    QHash<QByteArray, QQueue<Response>> m_queued;
    Response m_default;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    qint64 m_endlessBytes = 0;
};
