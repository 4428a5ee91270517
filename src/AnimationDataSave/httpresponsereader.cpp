/*
 * Parses one HTTP/1 response from bytes that arrive in pieces: feed appends them to m_pending and
 * steps the m_part machine (status line, headers, then a fixed, to-close or chunked body with
 * trailers) until it needs more bytes, completes or refuses. Head lines, chunk sizes and trailers
 * count against m_maxHeadBytes, and body bytes against m_maxBodyBytes. Complete and Refused are
 * final: feed and finish then return the state unchanged.
 */
#include "AnimationDataSave/httpresponsereader.h"

#include <algorithm>

namespace {

// A number in the given base (10 or 16) of at most as many digits as always fit a
// qint64; -1 otherwise.
qint64 number(const QByteArray& text, int base)
{
    // 15 hex digits stay below 2^60 and 18 decimal digits below 10^18, both within qint64. No sign
    // or space is accepted, so "1A" in base 16 is 26 and "+5" gives -1.
    if (text.isEmpty() || text.size() > (base == 16 ? 15 : 18))
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return -1;
        value = value * base + digit;
    }
    return value;
}

} // namespace

HttpResponseReader::HttpResponseReader(qint64 maxHeadBytes, qint64 maxBodyBytes)
    : m_maxHeadBytes(maxHeadBytes)
    , m_maxBodyBytes(maxBodyBytes)
{
}

HttpResponseReader::State HttpResponseReader::refuse(const QString& why)
{
    // Only the first refusal is kept, and a complete response is never turned into a refused one.
    // The state is returned so that callers can pass it straight on.
    if (m_state == State::Reading) {
        m_state = State::Refused;
        m_error = why;
        m_pending.clear();
    }
    return m_state;
}

HttpResponseReader::State HttpResponseReader::complete()
{
    m_state = State::Complete;
    m_pending.clear();
    return m_state;
}

bool HttpResponseReader::takeLine(QByteArray* line)
{
    const qsizetype end = m_pending.indexOf('\n');
    const qint64 length = end < 0 ? m_pending.size() : end + 1;
    // Checked before any newline is seen, so a line that never ends is refused once the pending
    // bytes pass the bound: with 8,000 head bytes used, 300 pending and a bound of 8,192, it is
    // refused.
    if (m_headBytes + length > m_maxHeadBytes) {
        refuse(QStringLiteral("the response's head is longer than %1 bytes").arg(m_maxHeadBytes));
        return false;
    }
    if (end < 0)
        return false;
    m_headBytes += length;
    *line = m_pending.left(end);
    // A line may end in CRLF or in a bare LF.
    if (line->endsWith('\r'))
        line->chop(1);
    m_pending.remove(0, end + 1);
    return true;
}

bool HttpResponseReader::statusLine(const QByteArray& line)
{
    // "HTTP/1.1 200 OK"
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ' || (line.size() > 12 && line[12] != ' ')) {
        refuse(QStringLiteral("the response has no HTTP/1 status line"));
        return false;
    }
    // Characters 9 to 11; a non-digit makes number return -1, which the range check refuses, as it
    // does interim 1xx statuses.
    m_status = int(number(line.mid(9, 3), 10));
    if (m_status < 200 || m_status > 599) {
        refuse(QStringLiteral("the response's status is not supported"));
        return false;
    }
    m_part = Part::Headers;
    return true;
}

bool HttpResponseReader::header(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) {
        refuse(QStringLiteral("a response header is malformed"));
        return false;
    }
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        const qint64 length = number(value, 10);
        // Repeated Content-Length headers are accepted only when they agree.
        if (length < 0 || (m_length >= 0 && length != m_length)) {
            refuse(QStringLiteral("the response's Content-Length is malformed"));
            return false;
        }
        if (length > m_maxBodyBytes) {
            refuse(QStringLiteral("the response announces more than %1 bytes").arg(m_maxBodyBytes));
            return false;
        }
        m_length = length;
    } else if (name == "transfer-encoding") {
        // Only the last coding is checked, case-insensitively, so "gzip, chunked" is taken as
        // chunked.
        if (!value.toLower().endsWith("chunked")) {
            refuse(QStringLiteral("the response's transfer coding is not supported"));
            return false;
        }
        m_chunked = true;
    }
    return true;
}

void HttpResponseReader::endOfHeaders()
{
    // 204 and 304 carry no body, whatever their headers say. Chunked wins over Content-Length, and
    // without either the body runs until finish().
    if (m_status == 204 || m_status == 304)
        m_part = Part::FixedBody, m_length = 0;
    else if (m_chunked)
        m_part = Part::ChunkSize;
    else if (m_length >= 0)
        m_part = Part::FixedBody;
    else
        m_part = Part::BodyToClose;
}

bool HttpResponseReader::chunkSize(const QByteArray& line)
{
    const qsizetype extension = line.indexOf(';');
    // Extensions after ';' are dropped, so "1a;x=y" is a chunk of 26 bytes.
    const qint64 size = number((extension < 0 ? line : line.left(extension)).trimmed(), 16);
    if (size < 0) {
        refuse(QStringLiteral("a chunk size of the response is malformed"));
        return false;
    }
    // Refused on the announced size, before any of the chunk's bytes arrive.
    if (m_body.size() + size > m_maxBodyBytes) {
        refuse(QStringLiteral("the response is longer than %1 bytes").arg(m_maxBodyBytes));
        return false;
    }
    m_chunkLeft = size;
    m_part = size == 0 ? Part::Trailers : Part::ChunkData;
    return true;
}

bool HttpResponseReader::appendBody(const char* data, qint64 size)
{
    // Up to the bound, however the bytes were split, then no more.
    const qint64 room = m_maxBodyBytes - m_body.size();
    // With a bound of 100, a body of 90 and 20 new bytes, 10 are kept and then the response is
    // refused.
    m_body.append(data, std::min(size, room));
    if (size > room) {
        refuse(QStringLiteral("the response is longer than %1 bytes").arg(m_maxBodyBytes));
        return false;
    }
    return true;
}

HttpResponseReader::State HttpResponseReader::feed(const QByteArray& bytes)
{
    if (m_state != State::Reading)
        return m_state;
    m_pending += bytes;
    // Runs as long as a part ends with bytes still to parse; each case returns when it needs more
    // bytes or the state becomes final.
    for (;;) {
        QByteArray line;
        switch (m_part) {
        case Part::StatusLine:
            if (!takeLine(&line) || !statusLine(line))
                return m_state;
            break;
        case Part::Headers:
            if (!takeLine(&line))
                return m_state;
            if (line.isEmpty())
                endOfHeaders();
            else if (!header(line))
                return m_state;
            break;
        case Part::FixedBody: {
            // A zero length, as for 204, completes here at once; bytes past the body are dropped
            // by complete().
            const qint64 take = std::min<qint64>(m_length - m_body.size(), m_pending.size());
            if (!appendBody(m_pending.constData(), take))
                return m_state;
            m_pending.remove(0, take);
            if (m_body.size() == m_length)
                return complete();
            return m_state;
        }
        case Part::BodyToClose:
            if (!appendBody(m_pending.constData(), m_pending.size()))
                return m_state;
            m_pending.clear();
            return m_state;
        case Part::ChunkSize:
            // Chunk lines count against the head's bound, so that they cannot run on.
            if (!takeLine(&line) || !chunkSize(line))
                return m_state;
            break;
        case Part::ChunkData: {
            const qint64 take = std::min<qint64>(m_chunkLeft, m_pending.size());
            if (!appendBody(m_pending.constData(), take))
                return m_state;
            m_pending.remove(0, take);
            m_chunkLeft -= take;
            if (m_chunkLeft > 0)
                return m_state;
            m_part = Part::ChunkDataEnd;
            break;
        }
        case Part::ChunkDataEnd:
            if (!takeLine(&line))
                return m_state;
            // The empty line is the CRLF that follows a chunk's data.
            if (!line.isEmpty())
                return refuse(QStringLiteral("a chunk of the response is longer than its size"));
            m_part = Part::ChunkSize;
            break;
        case Part::Trailers:
            if (!takeLine(&line))
                return m_state;
            if (line.isEmpty())
                return complete();
            // Trailer lines are read and ignored until the empty line.
            break;
        }
    }
}

HttpResponseReader::State HttpResponseReader::finish()
{
    if (m_state != State::Reading)
        return m_state;
    if (m_part == Part::BodyToClose)
        return complete();
    // A close ends only a to-close body; a short fixed or chunked body and an unfinished head are
    // refused.
    return refuse(QStringLiteral("the connection closed before the response was complete"));
}
