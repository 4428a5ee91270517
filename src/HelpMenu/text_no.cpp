/*
 * Shows the page as "current/total" in a line edit: each setter stores its number and rewrites the
 * whole text through updateText. The key and mouse overrides confine typing and caret movement to
 * the leading page digits, so a user edit can change only the current page.
 */
#include "HelpMenu/text_no.h"

#include <QKeyEvent>
#include <QMouseEvent>

Text_No::Text_No(QWidget* parent) : QLineEdit(parent)
{
    // The member defaults of 1 are replaced here, so a new field reads "0/0".
    setTotalPages(0);
    setCurrentPage(0);
}

void Text_No::setCurrentPage(int page)
{
    m_currentPage = page;
    updateText();
}

void Text_No::setTotalPages(int total)
{
    m_totalPages = total;
    updateText();
}

void Text_No::updateText()
{
    setText(QStringLiteral("%1/%2").arg(m_currentPage).arg(m_totalPages));
}

int Text_No::currentPageLength() const
{
    return QString::number(m_currentPage).size();
}

void Text_No::keyPressEvent(QKeyEvent* event)
{
    const int length = currentPageLength();
    // The caret stays within the page digits, so Backspace and Left never reach
    // the total after the slash.
    if (cursorPosition() < 0 || cursorPosition() > length)
        setCursorPosition(length);
    const int key = event->key();
    // At position 0 these keys have nothing to act on; ignoring the event passes it on instead of
    // letting the line edit handle it.
    if (key == Qt::Key_Left || key == Qt::Key_Backspace) {
        if (cursorPosition() == 0) {
            event->ignore();
            return;
        }
    } else if (key == Qt::Key_Right || key == Qt::Key_Delete) {
        // At the end of the page digits these keys would move onto the slash or delete it.
        if (cursorPosition() >= length) {
            event->ignore();
            return;
        }
    } else {
        const QString text = event->text();
        // Any other key passes only when its text starts with a digit, so letters, the slash and
        // keys with no text, such as Home, are dropped.
        if (text.isEmpty() || text.at(0) < QLatin1Char('0') || text.at(0) > QLatin1Char('9')) {
            event->ignore();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void Text_No::mousePressEvent(QMouseEvent* event)
{
    // Marks a press in progress; mouseMoveEvent selects only while it is set, and
    // mouseReleaseEvent clears it.
    clicked = true;
    QLineEdit::mousePressEvent(event);
    const int length = currentPageLength();
    // A click at or after two characters before the end of the page digits puts the caret at their
    // end; with a one-digit page every click does.
    if (cursorPosition() >= length - 2)
        setCursorPosition(length);
}

void Text_No::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int length = currentPageLength();
    const int p = cursorPositionAt(event->position().toPoint());
    // A double click past the page digits selects nothing and moves the caret three characters
    // before their end, or to 0.
    if (p > length) {
        setCursorPosition(qMax(0, length - 3));
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void Text_No::mouseMoveEvent(QMouseEvent* /*event*/)
{
    const int length = currentPageLength();
    // While the press lasts, dragging selects the whole page number instead of following the
    // mouse.
    if (clicked && cursorPosition() >= length - 2)
        setSelection(0, length);
}

void Text_No::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    clicked = false;
}
