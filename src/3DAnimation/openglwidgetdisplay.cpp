/*
 * Draws the axes with fixed-function OpenGL 2.1 calls: requiredFormat asks for a compatibility
 * profile, isSupported probes once whether such a context can be made, and initializeGL sets
 * m_glReady, which resizeGL and paintGL check before any GL call. Mouse and wheel events go to
 * AxesNavigation, and each paint reads its translation and rotation.
 */
#include "3DAnimation/openglwidgetdisplay.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

namespace {
// The pan values logged in paintGL stay hidden unless logging rules enable debug output for this
// category; only warnings show by default.
Q_LOGGING_CATEGORY(lcAxes, "talumox.axesview", QtWarningMsg)
}

OpenGLWidgetDisplay::OpenGLWidgetDisplay(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(requiredFormat());
}

QSurfaceFormat OpenGLWidgetDisplay::requiredFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    return format;
}

bool OpenGLWidgetDisplay::isSupported()
{
    // Computed on the first call only and kept for the life of the process, using a throwaway
    // context that is created and destroyed inside the lambda.
    static const bool supported = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        QOpenGLContext context;
        context.setFormat(requiredFormat());
        return context.create();
    }();
    return supported;
}

void OpenGLWidgetDisplay::mousePressEvent(QMouseEvent* event)
{
    m_navigation.press(event->button(), event->position().toPoint());
}

void OpenGLWidgetDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    m_navigation.release(event->button(), event->position().toPoint());
}

void OpenGLWidgetDisplay::mouseMoveEvent(QMouseEvent* event)
{
    if (m_navigation.move(event->position().toPoint()))
        update();
}

void OpenGLWidgetDisplay::wheelEvent(QWheelEvent* event)
{
    if (m_navigation.wheel(event->angleDelta().y()))
        update();
}

void OpenGLWidgetDisplay::initializeGL()
{
    // A core-profile or ES context has no glBegin: then nothing but the clear is drawn.
    m_glReady = !context()->isOpenGLES() && initializeOpenGLFunctions();
    if (!m_glReady) {
        qWarning() << "3-D view: the OpenGL context has no fixed-function pipeline";
        return;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void OpenGLWidgetDisplay::resizeGL(int w, int h)
{
    if (m_glReady)
        glViewport(0, 0, w, h);
}

void OpenGLWidgetDisplay::paintGL()
{
    if (!m_glReady)
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    qCDebug(lcAxes) << "m_xPan: " << m_navigation.m_xPan << " m_yPan: " << m_navigation.m_yPan;

    glMatrixMode(GL_MODELVIEW);
    // Pushed here and popped at the end, so the translation and rotations do not pile up on the
    // modelview matrix from one paint to the next.
    glPushMatrix();
    // Fixed-function calls multiply in order, so vertices are turned about Y first, then about X,
    // then translated.
    glTranslatef(m_navigation.translateX(), m_navigation.translateY(), m_navigation.translateZ());
    glRotatef(m_navigation.rotationX(), 1.0f, 0.0f, 0.0f);
    glRotatef(m_navigation.rotationY(), 0.0f, 1.0f, 0.0f);

    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    glVertex3f(-1, 0, 0);
    glVertex3f(1, 0, 0);
    glColor3f(0, 1, 0);
    glVertex3f(0, -1, 0);
    glVertex3f(0, 1, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0, 0, -1);
    glVertex3f(0, 0, 1);
    glEnd();

    // Arrow heads at the positive ends: each triangle has its tip at 1.1 on its axis and a base
    // 0.1 wide at 1.
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0);
    glVertex3f(1.1f, 0, 0);
    glVertex3f(1, 0.05f, 0);
    glVertex3f(1, -0.05f, 0);
    glColor3f(0, 1, 0);
    glVertex3f(0, 1.1f, 0);
    glVertex3f(0.05f, 1, 0);
    glVertex3f(-0.05f, 1, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0, 0, 1.1f);
    glVertex3f(0, 0.05f, 1);
    glVertex3f(0, -0.05f, 1);
    glEnd();

    glPopMatrix();
}
