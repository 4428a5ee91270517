/*
 * Applies the download rules step by step: head checks the status and the stated length, body adds
 * up the bytes against limit(), and stall and finish close the transfer. Every check goes through
 * fail, which records only the first failure, so once stopped() is true every later call returns
 * false and reason() explains that first cause.
 */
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
    // Signs, inner spaces and lists all fail here: "+5" and "5, 5" give -1, while " 1024 " gives
    // 1024.
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

qint64 TutorialTransfer::listedBound(const QString& sizeText)
{
    // At most six digits on either side of the point: the list's figures are short.
    const QString text = sizeText.trimmed();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // "4." and ".5" are refused; with at most twelve digits the product below stays far inside the
    // qint64 range.
    if (whole.isEmpty() || whole.size() > 6 || fraction.size() > 6 || (point >= 0 && fraction.isEmpty()))
        return -1;
    qint64 units = 0; // the size in units of its last decimal
    qint64 perMegabyte = 1;
    for (const QChar c : whole + fraction) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        units = units * 10 + (c.unicode() - '0');
    }
    // For "36.72", units is 3672 and perMegabyte is 100, so the bound is (3673 × 1048576 + 99) /
    // 100 = 38514197 bytes.
    for (qsizetype i = 0; i < fraction.size(); ++i)
        perMegabyte *= 10;
    // (units + 1) / perMegabyte MB, rounded up to whole bytes.
    return ((units + 1) * 1048576 + perMegabyte - 1) / perMegabyte;
}

bool TutorialTransfer::fail(Failure failure)
{
    // Only the first cause is kept; returning false lets callers write return fail(...).
    if (m_failure == Failure::None)
        m_failure = failure;
    return false;
}

bool TutorialTransfer::head(int status, const std::optional<QByteArray>& contentLength)
{
    if (stopped())
        return false;
    // Recorded even for an error status, so finish can tell apart a reply that never had a head.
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
    // Body bytes counted before the head are checked against the bound the head has just set.
    if (m_received > limit())
        return fail(Failure::TooLarge);
    return true;
}

bool TutorialTransfer::body(qint64 n)
{
    // Bytes after a stop, or a negative count, are refused; a failure already recorded stays the
    // reason.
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
    // The checks run in this order, so a network error outranks a missing head and a short body;
    // without a stated length, any body within the ceiling counts as whole.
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
        // A stated length over the ceiling failed at the head; otherwise the body itself ran past
        // limit().
        if (m_stated > m_maxBytes) {
            const auto [stated, most] = readableSizes(m_stated, m_maxBytes);
            return QStringLiteral("the server announced %1, more than the limit of %2").arg(stated, most);
        }
        return QStringLiteral("the server sent more than %1").arg(readableSize(limit()));
    case Failure::Stalled:
        return QStringLiteral("no data came from the server");
    case Failure::Network:
        return QStringLiteral("the connection failed");
    case Failure::Short: {
        const auto [received, stated] = readableSizes(m_received, m_stated);
        return QStringLiteral("the server sent %1 of %2").arg(received, stated);
    }
    }
    return QString();
}

QString TutorialTransfer::readableSize(qint64 bytes, int decimals)
{
    if (bytes < 1024)
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // Divides by 1024 until the value is under 1024 or the unit is TB: 7245000 bytes are 7075.2
    // KB, then "6.9 MB".
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QLatin1String(units[unit]));
}

std::pair<QString, QString> TutorialTransfer::readableSizes(qint64 a, qint64 b)
{
    // 1048576 and 1048600 both read "1.000 MB" even at three decimals, so they come back as whole
    // bytes; equal sizes return at one decimal.
    for (int decimals = 1; decimals <= 3; ++decimals) {
        const QString ta = readableSize(a, decimals), tb = readableSize(b, decimals);
        if (ta != tb || a == b)
            return {ta, tb};
    }
    return {QStringLiteral("%1 bytes").arg(a), QStringLiteral("%1 bytes").arg(b)};
}
