#pragma once
// What the tutorial download keeps of a reply, decided from what the server sends
// and nothing else, so that the rules hold without a network: the response's status
// and stated length first, then the body as it arrives. A server error stops the
// transfer at its head; a stated length over the ceiling stops it before any body;
// body bytes past the stated length or the ceiling stop it; a body shorter than
// stated is not kept. A plain value, used on the GUI thread.

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

class TutorialTransfer {
public:
    // The largest tutorial is about 139 MB.
    static constexpr qint64 kMaxBytes = 512LL * 1024 * 1024;

    enum class Failure {
        None,
        Server,   // an error status, or a head that makes no sense
        TooLarge, // stated or sent more than the limit
        Stalled,  // no bytes came for too long
        Network,  // the connection reported an error
        Short,    // the body ended before the stated length
    };

    explicit TutorialTransfer(qint64 maxBytes = kMaxBytes);

    // The response head: the HTTP status and the Content-Length header as sent
    // (nullopt when there was none). False when the transfer must stop; failure()
    // says why.
    bool head(int status, const std::optional<QByteArray>& contentLength);
    // n more body bytes arrived. False when they must not be kept: the transfer stops.
    bool body(qint64 n);
    // No bytes came for too long: the transfer stops.
    void stall();
    // The reply ended (networkError: it reported one). True when the body is whole
    // and may be kept.
    bool finish(bool networkError);

    Failure failure() const { return m_failure; }
    bool stopped() const { return m_failure != Failure::None; }
    qint64 received() const { return m_received; }
    // The body's bound: the stated length when there is one (never over the
    // ceiling), else the ceiling.
    qint64 limit() const { return m_stated >= 0 && m_stated < m_maxBytes ? m_stated : m_maxBytes; }
    // Why it stopped, for the user's message; empty while it has not.
    QString reason() const;

    // Bytes in the unit a reader takes in: "512 bytes", "64.0 KB", "6.9 MB", "2.0 GB"
    // (units of 1024), with the decimals given.
    static QString readableSize(qint64 bytes, int decimals = 1);
    // Two sizes as readableSize gives them, with as many decimals as it takes to tell
    // them apart (whole bytes at worst).
    static std::pair<QString, QString> readableSizes(qint64 a, qint64 b);

    // A Content-Length value: its digits as a number; -1 when it is anything else
    // (blank, signed, a list, too long for a number).
    static qint64 parseLength(const QByteArray& text);

    // The most bytes a tutorial listed with sizeText ("36.72", in MB) may have: that
    // size plus one unit of its last decimal ("36.73" MB, "4.7" for "4.6"), which the
    // rounded figure may hide; -1 when the text is not a plain decimal number.
    static qint64 listedBound(const QString& sizeText);

private:
    bool fail(Failure failure);

    qint64 m_maxBytes;
    qint64 m_stated = -1;
    qint64 m_received = 0;
    bool m_headSeen = false;
    Failure m_failure = Failure::None;
};
