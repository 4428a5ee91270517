#pragma once
// The axes view of the 3-D window: the three coordinate axes with arrow heads,
// drawn with the fixed-function pipeline, turned, panned and moved in depth by
// the mouse (AxesNavigation holds the rules).

#include "3DAnimation/axesnavigation.h"

#include <QOpenGLFunctions_2_1>
#include <QOpenGLWidget>

class OpenGLWidgetDisplay : public QOpenGLWidget, protected QOpenGLFunctions_2_1 {
    Q_OBJECT
public:
    explicit OpenGLWidgetDisplay(QWidget* parent = nullptr);

    // The fixed-function drawing needs a compatibility profile; set before the
    // first context is made.
    static QSurfaceFormat requiredFormat();
    // GUI thread: whether the platform can show an OpenGL widget at all (the
    // offscreen and minimal platforms cannot, and showing one there crashes).
    static bool isSupported();

    const AxesNavigation& navigation() const { return m_navigation; }
    // False when the context offers no fixed-function pipeline: the view then
    // stays black instead of calling functions it does not have.
    bool hasFixedFunctions() const { return m_glReady; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    AxesNavigation m_navigation;
    bool m_glReady = false;
};
