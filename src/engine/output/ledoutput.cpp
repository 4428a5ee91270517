/*
 * Runs the per-frame output pass under the core's outputMutex. processFrame reads the switches
 * once, rebuilds the plan when a new patch is published, starts LED sampling and, when sending,
 * recording or exporting, calls sendUniverses. sendUniverses fills the family's one shared packet
 * buffer universe by universe, records it and pushes it to DatagramSender, which copies it, so the
 * buffer can be reset for the next universe. Counts from flushes between frames wait in m_flushed
 * for the next frame's result. The setters take the same mutex, so a sink, port or clock never
 * changes in the middle of a frame.
 */
#include "engine/output/ledoutput.h"

#include "engine/model/devicefamilies.h"

#include <QDateTime>
#include <QDebug>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {
// Rewrites the whole ArtDmx-shaped header and clears the data area, so nothing of
// another universe or an earlier frame is left in the packet.
template <class Packet>
void resetPacket(Packet& p, quint16 opCode, quint16 universeField)
{
    // The header is written with length 0; setLength() puts in the real length once the data area
    // is filled.
    pelk::initDmxHeader(p, opCode, 0);
    p.universe = qToLittleEndian<quint16>(universeField);
}

// A reply's arrival time in UTC milliseconds. Local times are converted through the
// C library's time zone code, which is slow and allocates, so a conversion is kept
// while the entry still holds the same local time.
qint64 arrivalMs(const QDateTime& arrival, std::pair<qint64, qint64>& cache)
{
    if (arrival.timeSpec() == Qt::UTC || arrival.timeSpec() == Qt::OffsetFromUTC)
        return arrival.toMSecsSinceEpoch();
    // Day and millisecond are folded into one number, so equal keys mean the same local time. A
    // cached value of 0 counts as empty.
    const qint64 localKey = arrival.date().toJulianDay() * 86400000 + arrival.time().msecsSinceStartOfDay();
    if (cache.first != localKey || cache.second == 0) {
        cache.first = localKey;
        cache.second = arrival.toMSecsSinceEpoch();
    }
    return cache.second;
}

void leaveOut(LedOutput::FrameResult& out, const dmx::UniversePlan& u, dmx::UnsentReason why, quint32 ipv4 = 0)
{
    out.unsent.append(dmx::UnsentUniverse{ipv4, u.device, u.universeIndex, why});
}

template <class Packet>
void setLength(Packet& p, int length)
{
    // The length goes out high byte first: 512 gives lengthHi 2 and length 0.
    p.lengthHi = quint8(length >> 8);
    p.length = quint8(length & 0xFF);
}
} // namespace

LedOutput::LedOutput(PelkCore& pelkcore)
    : m_pelkcore(pelkcore),
      m_coreSink(pelkcore),
      m_file(pelkcore.outputMutex),
      m_datagrams(&m_coreSink),
      m_records(&m_file),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_sharedSampling(m_sampler)
{
    // Reserved so that frames with up to 64 nodes add no allocations.
    m_freshNodes.reserve(64);
    m_replyTimes.reserve(64);
}

void LedOutput::setDatagramSink(DatagramSink* sink)
{
    std::lock_guard<std::mutex> lock(m_pelkcore.outputMutex);
    // The sender hands the old sink back before it is replaced. Its unreported counts wait in
    // m_flushed for the next frame.
    m_flushed = m_flushed + m_sender.flush();
    m_datagrams = sink ? sink : &m_coreSink;
}

void LedOutput::flush()
{
    std::lock_guard<std::mutex> lock(m_pelkcore.outputMutex);
    m_flushed = m_flushed + m_sender.flush();
}

void LedOutput::setRecordSink(RecordSink* sink)
{
    std::lock_guard<std::mutex> lock(m_pelkcore.outputMutex);
    m_records = sink ? sink : &m_file;
}

void LedOutput::setClock(Clock clock)
{
    std::lock_guard<std::mutex> lock(m_pelkcore.outputMutex);
    m_clock = std::move(clock);
}

void LedOutput::setArtNetPort(quint16 port)
{
    std::lock_guard<std::mutex> lock(m_pelkcore.outputMutex);
    m_port = port;
}

void LedOutput::resetFrameCounter()
{
    std::lock_guard<std::mutex> lock(m_pelkcore.outputMutex);
    m_pelkcore.time = 0;
}

QImage* LedOutput::acquireImage(const QSize& size)
{
    if (size.isEmpty())
        return nullptr;
    // Reuse a picture nobody else holds any more; a shared one would be copied on write.
    for (QImage& img : m_images) {
        // First choice: a picture of the right size that no result still shares.
        if (!img.isNull() && img.size() == size && img.isDetached())
            return &img;
    }
    // Next: any empty or unshared slot is reallocated at the new size.
    for (QImage& img : m_images) {
        if (img.isNull() || img.isDetached()) {
            img = QImage(size, QImage::Format_ARGB32);
            return img.isNull() ? nullptr : &img;
        }
    }
    // Every picture is still shared, so the first is replaced; its old holders keep their own data
    // through Qt's implicit sharing.
    m_images[0] = QImage(size, QImage::Format_ARGB32);
    return m_images[0].isNull() ? nullptr : &m_images[0];
}

void LedOutput::collectFreshNodes()
{
    m_freshNodes.clear();
    // Read before artPollMutex is taken; without a clock, the wall clock is used.
    const qint64 now = m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
    std::lock_guard<std::mutex> lock(m_pelkcore.artPollMutex);
    const QVector<PelkCore::ArtPollReplyPackage>& replies = m_pelkcore.ArtPollReplyVec;
    // There is one cache per reply index, and it only grows. A reply that moves to another index
    // just misses its cache once.
    if (m_replyTimes.size() < size_t(replies.size()))
        m_replyTimes.resize(size_t(replies.size()));
    for (int i = 0; i < replies.size(); ++i) {
        const PelkCore::ArtPollReplyPackage& reply = replies[i];
        if (!reply.curr_DateTime.isValid())
            continue;
        if (!pelk::replyIsFresh(arrivalMs(reply.curr_DateTime, m_replyTimes[size_t(i)]), now))
            continue;
        const quint8* ip = reply.ArtPollReply.ip;
        // Packed the same way as UniversePlan::ipv4, so isFresh() compares like with like.
        m_freshNodes.push_back(quint32(ip[0]) << 24 | quint32(ip[1]) << 16 | quint32(ip[2]) << 8 | ip[3]);
    }
    // Sorted once per frame, so each universe's lookup is a binary search.
    std::sort(m_freshNodes.begin(), m_freshNodes.end());
    m_freshNodes.erase(std::unique(m_freshNodes.begin(), m_freshNodes.end()), m_freshNodes.end());
}

bool LedOutput::isFresh(quint32 ipv4) const
{
    return std::binary_search(m_freshNodes.begin(), m_freshNodes.end(), ipv4);
}

void LedOutput::record(const char* packet, qint64 bytes, quint16 stamp, const FrameFlags& flags, FrameResult& out,
                       bool& recording)
{
    // Written bytes are counted only in export mode. A failure clears the caller's recording flag,
    // so the rest of the frame is not recorded, and the sink's message becomes the frame's
    // recordError.
    if (m_records->writeRecord(packet, bytes, stamp)) {
        if (flags.exportMode)
            out.recordedBytes += bytes;
        return;
    }
    ++out.recordFailures;
    out.recordError = m_records->stopAfterFailure();
    recording = false;
    qWarning().noquote() << out.recordError;
}

void LedOutput::send(const char* data, qint64 size, const dmx::UniversePlan& u, FrameResult& out)
{
    // An invalid address never reaches the sender; the universe is listed as unsent instead.
    if (u.addressValid)
        m_sender.push(data, size, &u.address);
    else
        leaveOut(out, u, dmx::UnsentReason::InvalidAddress);
}

void LedOutput::processFrame(const QVector<cv::Mat>& frames, const StageSnapshot& stage, const FrameFlags& flags,
                             FrameResult& out)
{
    std::lock_guard<std::mutex> lock(m_pelkcore.outputMutex);
    // The switches may change at any moment on the GUI thread: one reading per frame.
    const Switches sw{m_pelkcore.udpTransferOpen.load(),        m_pelkcore.fullChannelOpen.load(),
                      m_pelkcore.is1024Channel.load(),          m_pelkcore.manuelWhiteChannelState.load(),
                      m_pelkcore.simulatePatch.load(),          m_pelkcore.manuelWhiteChannelValue.load(),
                      m_pelkcore.FPS.load()};
    // Advanced first, so recordStamp() in sendUniverses sees this frame's counter.
    ++m_pelkcore.time;

    out.image = QImage();
    out.simulate = false;
    out.recordedBytes = 0;
    out.recordFailures = out.refusedUniverses = 0;
    // Counts from flushes since the last frame are reported once here and then cleared.
    out.datagramsSent = std::exchange(m_flushed.sent, 0);
    out.sendFailures = std::exchange(m_flushed.failures, 0);
    out.recordError.clear();
    out.unsent.clear();
    out.patchMismatch = false;

    const std::shared_ptr<const PelkCore::PatchSnapshot> patch = m_pelkcore.patchSnapshot();
    // The snapshots are compared by pointer, so the plan is rebuilt only when a different patch is
    // published.
    if (patch != m_planPatch) {
        // The sender's slots hold copies of the old plan's addresses: what is left of a
        // spread frame keeps its pace.
        m_plan = dmx::OutputPlan::build(patch->devices, patch->deviceType);
        m_planPatch = patch;
    }

    // Export never builds a picture.
    QImage* image = (!flags.exportMode && flags.wantImage) ? acquireImage(LedSampler::imageSize(*patch)) : nullptr;
    LedSampler::WhiteSource white;
    white.manual = sw.manualWhite;
    white.manualValue = sw.manualWhiteValue;
    white.blockWhite = flags.blockWhite;
    // Each universe's LEDs are sampled (by this thread or the sampling helper) before
    // its packet is built, so the first datagrams are on their way while later LEDs are
    // still sampled.
    m_sampler.begin(patch, stage, frames, white, image);
    // start() comes before sending and finish() after it. Colours and the picture are read only
    // once finish() has returned.
    m_sharedSampling.start(m_sampler.ledCount());
    if (sw.udp || flags.isRecord || flags.exportMode)
        sendUniverses(sw, flags, out);
    m_sharedSampling.finish();
    // The result shares the picture's data. While a caller holds it, the picture is not detached,
    // so the next frame's acquireImage() draws into another one.
    if (image)
        out.image = *image;

    if (sw.simulate) {
        const std::vector<LedColour>& colours = m_sampler.colours();
        out.simulate = true;
        out.simulateColours.resize(int(colours.size()));
        QColor* dst = out.simulateColours.data();
        for (const LedColour& c : colours)
            *dst++ = QColor(c.r, c.g, c.b, 255);
    }
}

void LedOutput::sendUniverses(const Switches& sw, const FrameFlags& flags, FrameResult& out)
{
    const dmx::Family family = m_plan.family;
    // All universes of the plan share one family, so one buffer and one size serve the whole
    // frame.
    const int size = dmx::familyDataSize(family);
    const std::vector<LedColour>& colours = m_sampler.colours();
    // Recording needs an open sink. It can stop partway through the frame when a write fails.
    bool recording = (flags.isRecord || flags.exportMode) && m_records->isOpen();
    const quint16 stamp = dmx::recordStamp(m_pelkcore.time, sw.fps);
    // Only Art-Net and Kupa universes are held back until a node answers a poll. Tivan is sent to
    // any valid address, and Orn is only recorded.
    const bool needsReply = family == dmx::Family::ArtNet || family == dmx::Family::Kupa;
    if (needsReply && sw.udp)
        collectFreshNodes();

    quint8* data = nullptr;
    switch (family) {
    case dmx::Family::ArtNet: data = m_pelkcore.DMX512ArtNet.data; break;
    case dmx::Family::Kupa:
    case dmx::Family::Tivan: data = m_pelkcore.DMX1024ArtNet.data; break;
    case dmx::Family::Orn: data = m_pelkcore.DMXORN.data; break;
    }

    // A negative spread becomes 0, which sends the frame at once. Milliseconds become nanoseconds,
    // and the expected count is one datagram per universe.
    if (sw.udp)
        m_sender.beginFrame(m_datagrams, m_port, qint64(std::max(0, flags.spreadMs)) * 1000000,
                            int(m_plan.universes.size()));
    for (const dmx::UniversePlan& u : m_plan.universes) {
        // The sampled colours end before this universe's LEDs do. The loop stops, so later
        // universes are not sent either.
        if (size_t(u.firstLed) + size_t(u.ledCount) > colours.size()) {
            // The LED list ends inside this universe: it and the rest are not complete.
            out.patchMismatch = true;
            break;
        }
        // This is the same test that makes packetLength() refuse. It is done before the buffer is
        // touched, so a refused universe costs nothing.
        if (u.startAddress < 0 || u.startAddress >= size) {
            ++out.refusedUniverses;
            continue;
        }
        // Makes sure every LED of this universe is sampled before its colours are read.
        m_sharedSampling.ensure(u.firstLed + u.ledCount);
        // For example, net 1 with subUni 0x23 gives Port-Address 0x0123.
        const quint16 artDmxUniverse = quint16(u.subUni | (u.net << 8));
        switch (family) {
        case dmx::Family::ArtNet: resetPacket(m_pelkcore.DMX512ArtNet, pelk::kOpDmx, artDmxUniverse); break;
        case dmx::Family::Kupa:
        case dmx::Family::Tivan: resetPacket(m_pelkcore.DMX1024ArtNet, pelk::kOpDmx, artDmxUniverse); break;
        case dmx::Family::Orn: resetPacket(m_pelkcore.DMXORN, pelk::kOpOrnRecord, u.universeValue); break;
        }

        int total = 0;
        int led = u.firstLed;
        for (int f = u.firstFixture; f < u.firstFixture + u.fixtureCount; ++f) {
            const dmx::FixturePlan& fx = m_plan.fixtures[f];
            // Fast path for a whole RGB fixture. If it declines, the same fixture is placed LED by
            // LED below.
            if (dmx::placeRgbFixture(data, size, u.startAddress + total, fx, colours.data() + led)) {
                led += fx.ledCount;
                total += fx.ledCount * fx.chSize;
                continue;
            }
            for (int i = 0; i < fx.ledCount; ++i, ++led) {
                const LedColour& c = colours[size_t(led)];
                // An LED that does not fit is skipped, but total still advances. Later LEDs
                // therefore keep their own channels.
                dmx::placeLed(data, size, u.startAddress, total, fx, c.r, c.g, c.b, c.w);
                total += fx.chSize;
            }
        }
        // The start address was already checked above, so layout.refused is never set here.
        const dmx::PacketLayout layout = dmx::packetLength(family, u, size, sw.fullChannel, sw.is1024);
        const int length = layout.length;

        switch (family) {
        case dmx::Family::Orn: {
            auto& p = m_pelkcore.DMXORN;
            setLength(p, length);
            // deviceNo is the universe's position in the device list.
            p.deviceNo = qToLittleEndian<quint16>(quint16(u.device));
            // The plan's family sends ORN records: ORNIK, ORNA or Mardo.
            const std::array<char, 10>& tag = devicefamilies::deviceTag(m_pelkcore, m_plan.deviceType);
            std::memcpy(p.deviceType, tag.data(), sizeof p.deviceType);
            // Orn records are only recorded, never sent as datagrams.
            if (recording)
                record(reinterpret_cast<const char*>(&p), pelk::kOrnHeaderSize + length, stamp, flags, out, recording);
            break;
        }
        case dmx::Family::Tivan: {
            auto& p = m_pelkcore.DMX1024ArtNet;
            setLength(p, length);
            const qint64 bytes = pelk::kArtDmxHeaderSize + length;
            if (recording)
                record(reinterpret_cast<const char*>(&p), bytes, stamp, flags, out, recording);
            // Tivan is sent to any valid address without waiting for a poll answer. Export never
            // sends.
            if (!flags.exportMode && sw.udp)
                send(reinterpret_cast<const char*>(&p), bytes, u, out);
            break;
        }
        case dmx::Family::Kupa:
        case dmx::Family::ArtNet: {
            const char* packet = family == dmx::Family::Kupa ? reinterpret_cast<const char*>(&m_pelkcore.DMX1024ArtNet)
                                                             : reinterpret_cast<const char*>(&m_pelkcore.DMX512ArtNet);
            if (family == dmx::Family::Kupa)
                setLength(m_pelkcore.DMX1024ArtNet, length);
            else
                setLength(m_pelkcore.DMX512ArtNet, length);
            if (sw.udp) {
                // Sent only to a node that answers; no node answers from the broadcast address.
                using dmx::UnsentReason;
                // The checks run in this order, so each universe gets one reason: no target, then
                // invalid, then broadcast, then no answer.
                if (!u.hasAddress)
                    leaveOut(out, u, UnsentReason::NoTarget);
                else if (!u.addressValid)
                    leaveOut(out, u, UnsentReason::InvalidAddress);
                else if (u.ipv4 == 0xFFFFFFFFu)
                    leaveOut(out, u, UnsentReason::Broadcast);
                else if (isFresh(u.ipv4))
                    send(packet, pelk::kArtDmxHeaderSize + length, u, out);
                else
                    leaveOut(out, u, UnsentReason::NoAnswer, u.ipv4);
            }
            break;
        }
        }
    }
    if (sw.udp) {
        // For a spread frame these are earlier frames' datagrams; this frame's are reported by a
        // later one.
        const DatagramSender::Counts counts = m_sender.finishFrame();
        out.datagramsSent += counts.sent;
        out.sendFailures += counts.failures;
    }
}
