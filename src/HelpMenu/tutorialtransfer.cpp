#include "HelpMenu/tutorialtransfer.h"

TutorialTransfer::TutorialTransfer(qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
}

qint64 TutorialTransfer::parseLength(const QByteArray& text)
{
    const QByteArray digits = text.trimmed();
    // 18 digits always fit a qint64.
    if (digits.isEmpty() || digits.size() > 18)
        return -1;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool TutorialTransfer::fail(Failure failure)
{
    if (m_failure == Failure::None)
        m_failure = failure;
    return false;
}

bool TutorialTransfer::head(int status, const std::optional<QByteArray>& contentLength)
{
    if (stopped())
        return false;
    m_headSeen = true;
    if (status < 200 || status > 299)
        return fail(Failure::Server);
    if (contentLength) {
        m_stated = parseLength(*contentLength);
        if (m_stated < 0)
            return fail(Failure::Server);
        if (m_stated > m_maxBytes)
            return fail(Failure::TooLarge);
    }
    if (m_received > limit())
        return fail(Failure::TooLarge);
    return true;
}

bool TutorialTransfer::body(qint64 n)
{
    if (stopped() || n < 0)
        return fail(Failure::Server);
    m_received += n;
    if (m_received > limit())
        return fail(Failure::TooLarge);
    return true;
}

void TutorialTransfer::stall()
{
    fail(Failure::Stalled);
}

bool TutorialTransfer::finish(bool networkError)
{
    if (stopped())
        return false;
    if (networkError)
        return fail(Failure::Network);
    if (!m_headSeen)
        return fail(Failure::Server);
    if (m_stated >= 0 && m_received != m_stated)
        return fail(Failure::Short);
    return true;
}

QString TutorialTransfer::reason() const
{
    switch (m_failure) {
    case Failure::None:
        return QString();
    case Failure::Server:
        return QStringLiteral("the server answered with an error");
    case Failure::TooLarge:
        return m_stated > m_maxBytes ? QStringLiteral("the server announced %1 bytes, more than the limit of %2")
                                           .arg(m_stated)
                                           .arg(m_maxBytes)
                                     : QStringLiteral("the server sent more than %1 bytes").arg(limit());
    case Failure::Stalled:
        return QStringLiteral("no data came from the server");
    case Failure::Network:
        return QStringLiteral("the connection failed");
    case Failure::Short:
        return QStringLiteral("the server sent %1 of %2 bytes").arg(m_received).arg(m_stated);
    }
    return QString();
}
