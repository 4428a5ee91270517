#pragma once
// The main window's keyboard stops and their order. Tab and Shift+Tab go through the
// controls in reading order: the toolbar left to right, the media column (its three
// buttons, the media list, the block's settings), the stage's check box and
// transport, the layers panel (its collapse button, then, while it is open, row by
// row: show, lock, frame, select), and the timeline (scene, its four buttons, then
// layer by layer each block, its three buttons, and the layer's add-block button).
// The order is worked out at each press, so rows, layers and blocks made later take
// their places. Scroll areas and stage panels are no stops (they have nothing to
// press and show no focus); the media list is the one exception, the window's first
// focus, where Space and Return do nothing and Delete removes the selected tile. A
// block is a stop because a click on it chooses it for the scene: Space does the same.
// The media tiles are no stops: their name field edits nothing.

#include <QList>

class MainWindow;
class QAbstractScrollArea;
class QPainter;
class QRect;
class QWidget;

class KeyboardOrder {
public:
    explicit KeyboardOrder(MainWindow& window) : m_window(window) {}

    // Buttons, tool buttons and check boxes in `root` (with root, not in the windows it
    // owns) take the focus from the keyboard only: a click leaves it where it was, so
    // a Space or Return after a click does not press the clicked control again (the
    // desktop convention for toolbar controls). For controls made in code; the forms
    // set it themselves.
    static void keyboardOnly(QWidget* root);

    // Draws a focus frame on the area's viewport while the area has the focus (for the
    // media list, whose frame lies under its viewport).
    static void showFocusOf(QAbstractScrollArea* area);
    // Draws the focus frame over the widget and its children while the widget has the
    // focus (for a composite whose children cover it: a timeline block, with its
    // selection mark put on it later). The frame takes no clicks or drops.
    static void showFocusOver(QWidget* widget);
    // The frame showFocusOver draws (and the start window's menu bar), along the inside
    // of `rect`: light, with a dark inner line, so that it shows on dark panels and on
    // light pictures alike.
    static void paintFocusFrame(QPainter& painter, const QRect& rect);

    // Focuses the next (or previous) stop after the focused widget, wrapping around,
    // and scrolls the timeline or the layers panel to show it. False with no stop.
    bool moveFocus(bool next);

private:
    // The stops now visible and enabled, by region, in order.
    QList<QList<QWidget*>> regions() const;
    QList<QWidget*> regionRoots(int region) const;

    MainWindow& m_window;
};
