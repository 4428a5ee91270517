#pragma once
// Publishes an image panel's size, place and visibility to its FrameSink record, so
// that drawing threads never ask the widget: watch() installs a filter on the panel
// that publishes them on every resize, move, show and hide. Until then the panel's
// record stays empty.

class QWidget;

class PanelGeometry {
public:
    // GUI thread. Idempotent; widgets that are no FrameSink are ignored.
    static void watch(QWidget* panel);
};
