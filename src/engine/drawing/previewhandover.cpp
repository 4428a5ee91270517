/*
 * Hands a drawn preview frame to the editor. The frame goes as an image to the core's preview
 * label and, given a sampler, to the patch panel.
 */
#include "engine/drawing/previewhandover.h"

#include "engine/playback/framesink.h"
#include "engine/model/pelkcore.h"

namespace {
bool showable(const QImage& image)
{
    // Example: a 0 x 480 or 100000 x 10 image is not shown, while 1 x 99999 is.
    constexpr int kLargest = 99999;
    return image.width() >= 1 && image.width() <= kLargest && image.height() >= 1 && image.height() <= kLargest;
}
} // namespace

bool handOverPreviewFrame(PelkCore* pelkcore, FrameSink* patchPanel, cv::Mat* frame, bool hideBackground,
                          const AnimationAlgorithms::SamplingFunction& sampler)
{
    // A null core gives false just as a playing stage does.
    if (!pelkcore || pelkcore->videoPlay.PlayPause.load())
        return false;
    if (pelkcore->lbl_AnimationPreview) {
        const QImage image = pelkcore->matToQImage(*frame);
        pelkcore->lbl_AnimationPreview->setImage(!hideBackground && showable(image) ? image : QImage());
    }
    if (patchPanel && sampler)
        AnimationAlgorithms::SET_PATCHFrame(pelkcore, patchPanel, frame, sampler);
    return true;
}
