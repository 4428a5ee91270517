#pragma once
// What the engine may do with an image panel: hand it a frame, read its last frame,
// ask whether the user holds it, and read the place, size and visibility the GUI
// thread last published for it. Workers never ask the widget itself.
//
// Threads: setImage(), image(), isPressed() and publishedGeometry() are safe on any
// thread; publishGeometry() is called by the GUI thread, which owns the panel.

#include <QImage>
#include <QPoint>
#include <QSize>

#include <mutex>
#include <optional>

class FrameSink {
public:
    struct Geometry {
        QSize size;
        bool hidden = true;
        // Top-left corner in the parent's coordinates.
        QPoint position;
    };

    virtual ~FrameSink();

    // Any thread. Dropped while the panel is pressed.
    virtual void setImage(QImage image) = 0;
    // Any thread: the last stored frame.
    virtual QImage image() const = 0;
    // Any thread: true while the user holds the panel (drags or resizes it).
    virtual bool isPressed() const = 0;

    // Any thread: the last published geometry; none until the GUI publishes one.
    // (Not geometry(): a panel widget has one of its own.)
    std::optional<Geometry> publishedGeometry() const;
    // GUI thread.
    void publishGeometry(const Geometry& geometry);

protected:
    FrameSink() = default;
    FrameSink(const FrameSink&) = delete;
    FrameSink& operator=(const FrameSink&) = delete;

private:
    mutable std::mutex m_geometryMutex;
    std::optional<Geometry> m_geometry;
};
