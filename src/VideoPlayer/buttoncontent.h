#pragma once
// The drag handle of a layers-panel row: a left drag moves the row; a release
// reports a click when the row was not dragged, and then a release.

#include <QPoint>
#include <QPushButton>

class ButtonContent : public QPushButton {
    Q_OBJECT
public:
    explicit ButtonContent(QWidget* parent);

    QPoint oldCursorPoint;
    bool pressed = false;
    bool moveState = false;
    bool clickedState = false;
    QWidget* parentWidget = nullptr;

signals:
    void itemReleased();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
