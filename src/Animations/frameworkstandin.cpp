// Stand-in for the drawing framework's support operations until it lands.
#include "Animations/animationalgorithms.h"

#include <opencv2/imgproc.hpp>

// Puts the single frame and the core's preview panel into one-element lists and hands them to the
// sampler with the current video scale and the target panel.
void AnimationAlgorithms::SET_PATCHFrame(PelkCore* core, GraphViewPatch* panel, cv::Mat* frame,
                                         SamplingFunction sampler)
{
    QList<GraphViewPatch*> panels{core->lbl_AnimationPreview};
    QList<cv::Mat> frames{*frame};
    sampler(&panels, &frames, core->videoScale.load(), panel);
}

// Rotates about the centre into a canvas the size of the rotated frame's bounding box. Shifting
// the translation by half the growth keeps every corner in view, and uncovered pixels become
// transparent black.
void AnimationAlgorithms::RotateImage(cv::Mat* frame, int angle)
{
    const cv::Point2f centre(frame->cols / 2.0f, frame->rows / 2.0f);
    const cv::Rect box = cv::RotatedRect(centre, cv::Size2f(float(frame->cols), float(frame->rows)), float(angle)).boundingRect();
    cv::Mat m = cv::getRotationMatrix2D(centre, angle, 1.0);
    m.at<double>(0, 2) += (box.width - frame->cols) / 2.0;
    m.at<double>(1, 2) += (box.height - frame->rows) / 2.0;
    cv::warpAffine(*frame, *frame, m, box.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 0));
}
