// The version check's HTTP response reader. Input: byte 0 gives a piece size
// (1 to 256); the rest is the response, fed whole to one reader and in pieces of
// that size to another, then the connection's end. Contract: both readers end the
// same way with the same status and body; a body never passes its bound; a
// complete response has a status from 200 to 599; a refusal says why; after the end
// nothing changes.
#include "AnimationDataSave/httpresponsereader.h"

#include <cstdlib>

namespace {

constexpr qint64 kHead = 1024;
constexpr qint64 kBody = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int piece = data[0] + 1;
    const QByteArray response(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    HttpResponseReader whole(kHead, kBody);
    whole.feed(response);
    whole.finish();

    HttpResponseReader pieces(kHead, kBody);
    for (qsizetype at = 0; at < response.size(); at += piece) {
        pieces.feed(response.mid(at, piece));
        if (pieces.body().size() > kBody)
            std::abort();
    }
    pieces.finish();

    for (const HttpResponseReader* r : {&whole, &pieces}) {
        if (r->state() == HttpResponseReader::State::Reading)
            std::abort();
        if (r->body().size() > kBody)
            std::abort();
        if (r->state() == HttpResponseReader::State::Complete && (r->status() < 200 || r->status() > 599))
            std::abort();
        if ((r->state() == HttpResponseReader::State::Refused) == r->error().isEmpty())
            std::abort();
    }
    if (whole.state() != pieces.state() || whole.status() != pieces.status()
        || (whole.state() == HttpResponseReader::State::Complete && whole.body() != pieces.body()))
        std::abort();
    const HttpResponseReader::State end = whole.state();
    if (whole.feed("HTTP/1.1 200 OK\r\n\r\n") != end || whole.finish() != end)
        std::abort();
    return 0;
}
