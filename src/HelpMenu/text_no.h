#pragma once
// The page field of the user manual: "current/total". The user may type only
// the page digits; clicks and keys keep the caret within them.

#include <QLineEdit>

class Text_No : public QLineEdit {
    Q_OBJECT
public:
    explicit Text_No(QWidget* parent = nullptr);

    // Set by the program: never emit textEdited.
    void setCurrentPage(int page);
    void setTotalPages(int total);
    void updateText();

    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    // Characters of the current page in decimal: the page digits run from 0 to it.
    int currentPageLength() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_totalPages = 1;
    int m_currentPage = 1;
    bool clicked = false;
};
