#pragma once
// A background picture of the patch canvas and the floating panel that shows it.
// The canvas owns the records (GUI thread only).

#include <QImage>
#include <opencv2/core/types.hpp>

class GraphViewPatch;

// One background picture laid under the LEDs.
struct Background_Image {
    // Top-left corner of the picture in base pixels: the base pixel under its
    // panel's corner, read back after every drag and unlock.
    int posInTableX = 0;
    int posInTableY = 0;
    // Size of the picture when it was added; times the view scale gives the
    // panel's size when the panels are laid out again after a zoom or fit.
    int defWidth = 0;
    int defHeight = 0;
    // -255..255; see canvasgeom::brightenChannel.
    int brightness = 0;
    // The picture as loaded; every rescale and recolour starts from it.
    QImage qimage;
    // The floating panel showing the picture. The canvas owns it (a child
    // widget); copies of a record share it and never delete it.
    GraphViewPatch* img_Label = nullptr;
    // True while the picture is locked (baked into the background layer, its panel hidden).
    bool locked = false;
    // Where the picture was last locked into the baked-background layer; empty
    // until the first lock, kept after an unlock.
    cv::Rect embeddedRoi;
};
