/*
 * Press records the held button and position; move turns the distance since then into rotation
 * (left) or pan (middle, which wins when both are held), and wheel turns notches into depth.
 */
#include "3DAnimation/axesnavigation.h"

void AxesNavigation::press(Qt::MouseButton button, const QPoint& pos)
{
    if (button == Qt::LeftButton) {
        m_mousePress = true;
        m_lastPos = pos;
    } else if (button == Qt::MiddleButton) {
        md_mousePress = true;
        m_lastPos = pos;
    }
}

void AxesNavigation::release(Qt::MouseButton button, const QPoint& pos)
{
    if (button == Qt::LeftButton) {
        m_mousePress = false;
        md_mousePress = false;
        m_lastPos = pos;
    } else if (button == Qt::MiddleButton) {
        md_mousePress = false;
    }
}

bool AxesNavigation::move(const QPoint& pos)
{
    const int dx = pos.x() - m_lastPos.x();
    const int dy = pos.y() - m_lastPos.y();
    if (md_mousePress) {
        // A pan is an eighth of the pixel move, with y negated because screen y grows downward: 16
        // pixels right gives m_xPan 2 and translateX 0.125.
        m_xPan += dx / 8.0f;
        m_yPan -= dy / 8.0f;
    } else if (m_mousePress) {
        m_xRot -= dy;
        m_yRot -= dx;
    } else {
        return false;
    }
    m_lastPos = pos;
    return true;
}

bool AxesNavigation::wheel(int angleDeltaY)
{
    // Integer division: a 120 notch adds 1, so translateZ grows by 1/16 unit, and any delta from
    // -119 to 119 adds 0.
    m_zoom += angleDeltaY / 120;
    return true;
}
