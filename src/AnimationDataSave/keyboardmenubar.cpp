/*
 * Space handling splits across press and release: keyPressEvent records a fresh, unmodified press
 * in m_spaceDown, and keyReleaseEvent opens keyboardMenu() only when that flag is set, clearing it
 * first. Focus changes trigger a repaint, so paintEvent adds or drops the frame around that menu's
 * title.
 */
#include "AnimationDataSave/keyboardmenubar.h"

#include "MainWindow/keyboardorder.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

KeyboardMenuBar::KeyboardMenuBar(QWidget* parent) : QMenuBar(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

QAction* KeyboardMenuBar::keyboardMenu() const
{
    for (QAction* action : actions()) {
        if (action->isVisible() && action->isEnabled() && action->menu())
            return action;
    }
    return nullptr;
}

bool KeyboardMenuBar::event(QEvent* event)
{
    // The menu bar's own handling swallows Tab; the widget's moves the focus on.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return QWidget::event(event);
    }
    return QMenuBar::event(event);
}

void KeyboardMenuBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        QMenuBar::keyPressEvent(event);
        return;
    }
    // Auto-repeat presses leave the flag alone, and a Space pressed before the focus arrived opens
    // nothing when it comes up.
    if (!event->isAutoRepeat())
        m_spaceDown = true;
    event->accept();
}

void KeyboardMenuBar::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        QMenuBar::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || !m_spaceDown)
        return;
    m_spaceDown = false;
    if (QAction* menu = keyboardMenu())
        setActiveAction(menu); // opens it, without choosing an entry
}

void KeyboardMenuBar::focusInEvent(QFocusEvent* event)
{
    QMenuBar::focusInEvent(event);
    update();
}

void KeyboardMenuBar::focusOutEvent(QFocusEvent* event)
{
    // A press cut short by a focus change must not open the menu when the key later comes up here.
    m_spaceDown = false;
    QMenuBar::focusOutEvent(event);
    update();
}

void KeyboardMenuBar::paintEvent(QPaintEvent* event)
{
    QMenuBar::paintEvent(event);
    QAction* menu = keyboardMenu();
    // No frame while the menu's popup is showing, or when no menu qualifies.
    if (!hasFocus() || !menu || menu->menu()->isVisible())
        return;
    QPainter painter(this);
    KeyboardOrder::paintFocusFrame(painter, actionGeometry(menu));
}
