// The tutorial download's reply handling, without a network. Input: the first two
// bytes are the HTTP status (big-endian, mod 1000), byte 2 says whether a
// Content-Length header came; then its text up to the first newline; then each
// byte is an event: 0xff a stall, 0xfe the reply's end with a network error, 0xfd
// its end without one, any other value n a body piece of n * 97 bytes. The limit is
// 64 KiB. Contract: no more than the limit (nor the stated length) is ever accepted;
// once refused, nothing more is; a body kept at the end has the stated length when
// one was given, a 2xx status and no failure; a parsed length is the text's digits.
#include "HelpMenu/tutorialtransfer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    constexpr qint64 kLimit = 64 * 1024;
    const int status = ((data[0] << 8) | data[1]) % 1000;
    const bool hasLength = data[2] & 1;
    const QByteArray rest(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    const qsizetype newline = rest.indexOf('\n');
    const QByteArray lengthText = newline < 0 ? rest : rest.left(newline);
    const QByteArray events = newline < 0 ? QByteArray() : rest.mid(newline + 1);

    const qint64 parsed = TutorialTransfer::parseLength(lengthText);
    if (parsed >= 0) {
        const QByteArray digits = lengthText.trimmed();
        for (const char c : digits)
            if (c < '0' || c > '9')
                std::abort();
        if (digits.toLongLong() != parsed)
            std::abort();
    }

    TutorialTransfer transfer(kLimit);
    const bool headOk = transfer.head(status, hasLength ? std::optional<QByteArray>(lengthText) : std::nullopt);
    if (headOk != !transfer.stopped())
        std::abort();
    if (headOk && (status < 200 || status > 299 || (hasLength && (parsed < 0 || parsed > kLimit))))
        std::abort();
    qint64 accepted = 0;
    bool ended = false;
    bool kept = false;
    for (const char byte : events) {
        const quint8 e = quint8(byte);
        if (ended)
            break;
        if (e == 0xff) {
            transfer.stall();
            if (!transfer.stopped())
                std::abort();
        } else if (e == 0xfe || e == 0xfd) {
            const bool wasStopped = transfer.stopped();
            kept = transfer.finish(e == 0xfe);
            ended = true;
            if (kept && (wasStopped || e == 0xfe || transfer.stopped()))
                std::abort();
        } else {
            const bool wasStopped = transfer.stopped();
            const qint64 piece = qint64(e) * 97;
            if (transfer.body(piece)) {
                if (wasStopped)
                    std::abort();
                accepted += piece;
            } else if (!transfer.stopped()) {
                std::abort();
            }
        }
        if (accepted > kLimit || accepted > transfer.limit() || transfer.limit() > kLimit)
            std::abort();
        if (transfer.stopped() && transfer.reason().isEmpty())
            std::abort();
    }
    if (kept && ((hasLength && accepted != parsed) || transfer.received() != accepted))
        std::abort();
    return 0;
}
