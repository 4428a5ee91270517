#pragma once
// Reads one HTTP/1.x response from the bytes of a connection, within fixed bounds:
// the status line and headers together (trailers of a chunked body included) and
// the body each have a ceiling, and a response past one is refused at once, so the
// caller can close the connection instead of reading on. The body is delimited by
// Content-Length, by chunked transfer coding, or by the end of the connection.
// Interim (1xx) responses are not supported. A plain value: no sockets, no threads.

#include <QByteArray>
#include <QString>

class HttpResponseReader {
public:
    enum class State {
        Reading,  // more bytes are needed
        Complete, // the whole response was read; bytes after it are ignored
        Refused,  // malformed, over a bound, or cut short: error() says why
    };

    HttpResponseReader(qint64 maxHeadBytes, qint64 maxBodyBytes);

    // The next bytes from the connection.
    State feed(const QByteArray& bytes);
    // The connection was closed: ends a body that runs to the close; any other
    // response not yet complete is cut short.
    State finish();

    State state() const { return m_state; }
    int status() const { return m_status; }
    const QByteArray& body() const { return m_body; }
    const QString& error() const { return m_error; }

private:
    enum class Part { StatusLine, Headers, FixedBody, ChunkSize, ChunkData, ChunkDataEnd, Trailers, BodyToClose };

    // One line (without its line end) of the head when it is all there; false when
    // more bytes are needed or the head is over its bound.
    bool takeLine(QByteArray* line);
    bool statusLine(const QByteArray& line);
    bool header(const QByteArray& line);
    void endOfHeaders();
    bool chunkSize(const QByteArray& line);
    bool appendBody(const char* data, qint64 size);
    State refuse(const QString& why);
    State complete();

    const qint64 m_maxHeadBytes;
    const qint64 m_maxBodyBytes;
    State m_state = State::Reading;
    Part m_part = Part::StatusLine;
    QByteArray m_pending; // bytes not yet taken
    qint64 m_headBytes = 0;
    int m_status = 0;
    qint64 m_length = -1;  // Content-Length, when given
    bool m_chunked = false;
    qint64 m_chunkLeft = 0;
    QByteArray m_body;
    QString m_error;
};
