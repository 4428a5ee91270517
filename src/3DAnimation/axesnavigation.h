#pragma once
// What the mouse does to the axes view: rotation with the left button, pan with
// the middle button, depth with the wheel. Plain state and arithmetic, so the
// rules are tested without an OpenGL context; the widget only forwards events.

#include <QPoint>
#include <Qt>

class AxesNavigation {
public:
    void press(Qt::MouseButton button, const QPoint& pos);
    void release(Qt::MouseButton button, const QPoint& pos);
    // True when the view changed and must be repainted.
    bool move(const QPoint& pos);
    // angleDeltaY in eighths of a degree (one notch is 120). True when repainted.
    bool wheel(int angleDeltaY);

    // The model-view transform in units and degrees: translate, then rotate about
    // X, then about Y.
    float translateX() const { return m_xPan / 16.0f; }
    float translateY() const { return m_yPan / 16.0f; }
    float translateZ() const { return m_zoom / 16.0f; }
    float rotationX() const { return m_xRot / 16.0f; }
    float rotationY() const { return m_yRot / 16.0f; }

    bool m_mousePress = false; // left button held: rotating
    bool md_mousePress = false; // middle button held: panning
    QPoint m_lastPos{0, 0};
    float m_xRot = 0;  // sixteenths of a degree
    float m_yRot = 0;
    float m_zoom = -10; // sixteenths of a unit
    float m_xPan = 0;
    float m_yPan = 0;
};
