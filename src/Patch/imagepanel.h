#pragma once
// What engine code (the scene renderers) may do with an image panel, without the
// widget's header: hand it a frame and read its last frame. Both are safe on any
// thread (GraphViewPatch::setImage() and image()); defined with the panel.

#include <QImage>

class GraphViewPatch;

namespace imagepanel {

// Hands the panel a frame; dropped while the panel is pressed.
void setImage(GraphViewPatch* panel, QImage image);
// The panel's last stored frame.
QImage image(const GraphViewPatch* panel);

} // namespace imagepanel
