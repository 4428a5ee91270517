#pragma once
// One output pass per frame: samples the LEDs (LedSampler), places their channels in
// the family's packet buffer of the model, completes one packet per universe and
// sends it to the universe's node and/or appends it to the recording. One object per
// model; the frame loop and the animation preview both call processFrame(), which
// holds PelkCore::outputMutex for the whole pass (packet buffers, frame counter,
// sinks). Datagrams go out on the object's sending thread (DatagramSender) while the
// pass samples and builds the next universes; the pass returns when all are sent, or,
// for a frame spread over its period (FrameFlags::spreadMs), when all are handed over:
// the sender paces them on its own thread. A steady run allocates nothing per frame.

#include "engine/output/datagramsender.h"
#include "engine/output/dmxoutputplan.h"
#include "engine/output/ledsampler.h"
#include "engine/output/outputsinks.h"
#include "engine/output/sharedsampling.h"
#include "engine/model/stagesnapshot.h"
#include "engine/model/pelkcore.h"

#include <QColor>
#include <QImage>
#include <QVector>
#include <opencv2/core.hpp>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class LedOutput {
public:
    // Milliseconds since the epoch, UTC; the reply freshness rule reads it once per frame.
    using Clock = std::function<qint64()>;

    static constexpr quint16 kArtNetPort = 6454;
    // A node counts as present while its last ArtPollReply is at most this many
    // whole seconds old.
    static constexpr int kReplyFreshSeconds = pelk::kReplyFreshSeconds;

    // What the caller owns of a frame: its own flags, read once by it.
    struct FrameFlags {
        bool isRecord = false;   // live recording: completed packets also go to the record sink
        bool exportMode = false; // scene export: no picture, records counted in recordedBytes
        bool wantImage = true;   // produce the LED picture (never in export mode)
        // Per scene index: strongestBlockWhite() of the scene's active blocks.
        const QVector<int>* blockWhite = nullptr;
        // The frame loop's period: the datagrams leave spread over it instead of in one
        // burst, and the pass does not wait for them. 0: sent at once, waited for.
        int spreadMs = 0;
    };

    struct FrameResult {
        QImage image;                    // one pixel per LED cell; null in export mode
        bool simulate = false;           // simulateColours is filled (simulation view on)
        QVector<QColor> simulateColours; // one per LED, in wiring order
        qint64 recordedBytes = 0;        // export mode: packet bytes written (time stamps not counted)
        // A record could not be written: the record sink was stopped (the file closed)
        // and no later record of this pass was tried; the text says why.
        QString recordError;
        // Datagrams through the sink, and failures, since the last pass reported them:
        // each datagram is counted once, by the first pass after it went through the
        // sink (a spread frame's by the passes after it, never its own; a flushed one's
        // by the pass after the flush).
        int datagramsSent = 0;
        int sendFailures = 0;
        int recordFailures = 0;
        int refusedUniverses = 0; // start address outside the packet buffer: no packet
        // With output on: the universes that were not sent and why (no Target IP, the
        // broadcast address or no fresh reply from the node for the Art-Net families; no
        // valid node address), in patch order. Cleared each pass, keeping its capacity.
        QVector<dmx::UnsentUniverse> unsent;
        bool patchMismatch = false; // fewer sampled LEDs than the model holds: later universes not sent
    };

    explicit LedOutput(PelkCore& pelkcore);

    // The recording file that records go to unless another sink is set; the GUI opens
    // and closes it (both take the output lock).
    FileRecordSink& recordingFile() { return m_file; }

    // Any thread; each takes the output lock. Sinks are not owned; null puts back the
    // defaults: datagrams through PelkCore::sendDatagram(), records into recordingFile().
    // The datagrams of an earlier frame still being sent leave first, to the old sink.
    void setDatagramSink(DatagramSink* sink);
    // Any thread: what a spread frame still has queued leaves at once; returns when it
    // went through the sink. The datagrams a flush (here or in setDatagramSink()) sends
    // or fails are reported by the next pass, with its own. Only what the destructor sends is never reported: an owner that wants every
    // count flushes and runs a pass before it lets the output go.
    void flush();
    void setRecordSink(RecordSink* sink);
    void setClock(Clock clock);
    void setArtNetPort(quint16 port);
    // GUI thread, when a recording or an export starts: the frame counter to 0.
    void resetFrameCounter();

    // The frame loop's entry, once per frame (and the preview's, with its own stage).
    // Reads the output switches of the model once, at the start.
    void processFrame(const QVector<cv::Mat>& frames, const StageSnapshot& stage, const FrameFlags& flags,
                      FrameResult& out);

    // The colours of the last pass; only for the thread that called processFrame().
    const std::vector<LedColour>& lastColours() const { return m_sampler.colours(); }

private:
    struct Switches {
        bool udp, fullChannel, is1024, manualWhite, simulate;
        int manualWhiteValue, fps;
    };
    QImage* acquireImage(const QSize& size);
    void collectFreshNodes();
    bool isFresh(quint32 ipv4) const;
    // Has each universe's LEDs sampled before it builds its packet.
    void sendUniverses(const Switches& sw, const FrameFlags& flags, FrameResult& out);
    // Appends the packet to the record sink; an export counts the bytes written. A
    // failure stops the sink and clears `recording`.
    void record(const char* packet, qint64 bytes, quint16 stamp, const FrameFlags& flags, FrameResult& out,
                bool& recording);
    // Hands the datagram to the sending thread, or lists a universe without a valid
    // node address as not sent.
    void send(const char* data, qint64 size, const dmx::UniversePlan& u, FrameResult& out);

    PelkCore& m_pelkcore;
    CoreDatagramSink m_coreSink;
    FileRecordSink m_file;
    DatagramSink* m_datagrams;
    RecordSink* m_records;
    Clock m_clock;
    quint16 m_port = kArtNetPort;

    LedSampler m_sampler;
    SharedSampling m_sharedSampling; // its helper thread samples with the pass
    std::shared_ptr<const PelkCore::PatchSnapshot> m_planPatch;
    dmx::OutputPlan m_plan;
    std::vector<quint32> m_freshNodes;
    std::vector<std::pair<qint64, qint64>> m_replyTimes; // per reply: local time key, UTC ms
    std::array<QImage, 3> m_images; // the GUI may still show the last one or two
    // Sent or failed by a flush from outside a pass; the next pass reports them.
    DatagramSender::Counts m_flushed;
    // Last: it sends through m_coreSink until it stops, and stops first.
    DatagramSender m_sender;
};
