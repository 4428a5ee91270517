/*
 * Builds the editor's preview sampler. It is a lambda that holds only a reference to the LED
 * output and turns the first preview frame into the output's sampled image.
 */
#include "engine/drawing/previewsampling.h"

#include "engine/playback/framesink.h"
#include "engine/output/ledoutput.h"
#include "engine/model/stagesnapshot.h"

AnimationAlgorithms::SamplingFunction previewSamplingFunction(LedOutput& output)
{
    return [&output](QList<FrameSink*>* panels, QList<cv::Mat>* frames, double, FrameSink* target) {
        // Any missing list, panel, target or published geometry yields a null image, and no output
        // pass runs.
        if (!panels || !frames || panels->isEmpty() || frames->isEmpty())
            return QImage();
        if (!panels->first() || !target)
            return QImage();
        const auto source = panels->first()->publishedGeometry();
        const auto patch = target->publishedGeometry();
        if (!source || !patch)
            return QImage();
        const StageSnapshot stage = StageSnapshot::preview(QRect(source->position, source->size),
                                                           QRect(patch->position, patch->size));
        // Only the first frame is passed on, as a one-element scene list that matches the
        // one-scene stage.
        const QVector<cv::Mat> sceneFrames{frames->first()};
        LedOutput::FrameFlags flags;
        LedOutput::FrameResult result;
        output.processFrame(sceneFrames, stage, flags, result);
        return result.image;
    };
}
