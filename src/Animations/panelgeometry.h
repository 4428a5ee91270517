#pragma once
// A thread-safe copy of an image panel's size and visibility. Drawing threads
// must not ask a widget for its geometry, so the GUI thread publishes it: watch()
// installs a filter on the panel that records its size, place and hidden state on
// every resize, move, show and hide, and state() hands any thread the last record.

#include <QPoint>
#include <QSize>

#include <optional>

class QWidget;

class PanelGeometry {
public:
    struct State {
        QSize size;
        bool hidden = true;
        // Top-left corner in the parent's coordinates.
        QPoint position;
    };

    // GUI thread. Idempotent; the record goes when the panel is destroyed.
    static void watch(QWidget* panel);
    // Any thread: the last record, or none when the panel is not watched.
    static std::optional<State> state(const QWidget* panel);
};
