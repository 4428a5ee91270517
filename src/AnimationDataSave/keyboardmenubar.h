#pragma once
// The start window's menu bar as a keyboard stop: Tab and Shift+Tab reach it and go
// on from it (a plain menu bar keeps Tab to itself), it frames its first menu while it
// has the focus, and Space opens that menu once, when the key comes up, so a held
// key does not go on into the menu and choose an entry. A click leaves the focus
// where it was, as on the buttons.

#include <QMenuBar>

class KeyboardMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit KeyboardMenuBar(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The menu the keyboard opens: the first one shown.
    QAction* keyboardMenu() const;
    bool m_spaceDown = false;
};
