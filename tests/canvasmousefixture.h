#pragma once
// Real mouse events for the patch canvas's gesture tests. Presses and releases
// go through QTest, which also remembers the held buttons for QTest::mouseMove;
// moves without a button are sent as the window system sends them (QTest would
// only move the cursor). Avoid the view point (0, 0): QTest reads it as "the
// widget's centre".

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest>

namespace mousetest {

inline void hover(QWidget& w, QPoint p)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// The pointer moves to p and the button goes down there.
inline void press(QWidget& w, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    hover(w, p);
    QTest::mousePress(&w, button, Qt::NoModifier, p);
}

// With the buttons of the last QTest press still held.
inline void dragTo(QWidget& w, QPoint p)
{
    QTest::mouseMove(&w, p);
}

// A move with the given buttons held, whatever QTest last pressed.
inline void moveHolding(QWidget& w, QPoint p, Qt::MouseButtons held)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::NoButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

inline void release(QWidget& w, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(&w, button, Qt::NoModifier, p);
}

inline void click(QWidget& w, QPoint p)
{
    press(w, p);
    release(w, p);
}

// A right press alone: in the running program the menu it opens takes the
// release, so the canvas never sees it.
inline void rightPress(QWidget& w, QPoint p)
{
    hover(w, p);
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

inline void wheel(QWidget& w, QPoint p, int delta)
{
    QWheelEvent event(QPointF(p), QPointF(w.mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &event);
}

} // namespace mousetest
