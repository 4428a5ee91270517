/*
 * Turns a LedOutput into the preview's sampling function. It maps the first frame from the first
 * panel's rectangle onto the target patch's rectangle and returns the image the output renders.
 */
#include "Animations/previewsampling.h"

#include "Animations/panelgeometry.h"
#include "Patch/graphviewpatch.h"
#include "engine/output/ledoutput.h"
#include "engine/model/stagesnapshot.h"

AnimationAlgorithms::SamplingFunction previewSamplingFunction(LedOutput& output)
{
    // The output is captured by reference, so it must outlive the returned function. The double
    // argument is ignored.
    return [&output](QList<GraphViewPatch*>* panels, QList<cv::Mat>* frames, double, GraphViewPatch* target) {
        // A missing or empty list, or missing geometry for either panel, gives an empty image.
        if (!panels || !frames || panels->isEmpty() || frames->isEmpty())
            return QImage();
        const auto source = PanelGeometry::state(panels->first());
        const auto patch = PanelGeometry::state(target);
        if (!source || !patch)
            return QImage();
        const StageSnapshot stage = StageSnapshot::preview(QRect(source->position, source->size),
                                                           QRect(patch->position, patch->size));
        const QVector<cv::Mat> sceneFrames{frames->first()};
        LedOutput::FrameFlags flags;
        LedOutput::FrameResult result;
        output.processFrame(sceneFrames, stage, flags, result);
        return result.image;
    };
}
