/*
 * Builds the playback thread's per-frame output function. It reduces each scene's blocks to their
 * strongest active white, runs the LED pass on the frame with the model's current stage, and
 * copies the pass's results into the loop's OutputResult. The white lists and the pass result live
 * in one state shared by the closure and reused every frame.
 */
#include "engine/output/playbackoutput.h"

#include "engine/output/ledoutput.h"
#include "engine/output/ledsampler.h"
#include "engine/model/pelkcore.h"

#include <algorithm>
#include <memory>

namespace {

struct OutputState {
    QVector<int> blockWhite;
    QVector<BlockWhite> whites;
    LedOutput::FrameResult result;
};

} // namespace

FrameOutput makeLedFrameOutput(LedOutput& output, PelkCore& pelkcore)
{
    auto state = std::make_shared<OutputState>();
    return [&output, &pelkcore, state](const PlaybackFrame& frame) {
        OutputState& s = *state;
        // One entry per scene index, so the sampler finds scene k's white at index k.
        s.blockWhite.resize(frame.sceneBlocks.size());
        for (qsizetype scene = 0; scene < frame.sceneBlocks.size(); ++scene) {
            s.whites.clear();
            for (const BlockValues& block : frame.sceneBlocks[scene])
                s.whites.append(BlockWhite{block.AppendedW, block.whiteChannelState});
            s.blockWhite[scene] = strongestBlockWhite(s.whites);
        }

        LedOutput::FrameFlags flags;
        flags.isRecord = frame.recording;
        flags.exportMode = frame.exportMode;
        // Exports need no picture and send at once; live frames ask for a picture and spread their
        // datagrams over the loop's period.
        flags.wantImage = !frame.exportMode;
        flags.blockWhite = &s.blockWhite;
        flags.spreadMs = frame.exportMode ? 0 : frame.periodMs;

        const std::shared_ptr<const StageSnapshot> stage = pelkcore.stageSnapshot();
        // When no stage is published, an empty default stage is sampled.
        output.processFrame(frame.frames, stage ? *stage : StageSnapshot{}, flags, s.result);

        OutputResult result;
        result.patchImage = s.result.image;
        result.bytesWritten = s.result.recordedBytes;
        result.recordError = s.result.recordError;
        result.sendFailures = s.result.sendFailures;
        // News is reported when the pass sent or failed at least one datagram, or when UDP
        // transfer is off.
        result.sendReported = s.result.datagramsSent + s.result.sendFailures > 0 || !pelkcore.udpTransferOpen.load();
        result.unsent = s.result.unsent; // shared, not copied
        if (s.result.simulate)
            result.simulationColours = s.result.simulateColours;
        return result;
    };
}
