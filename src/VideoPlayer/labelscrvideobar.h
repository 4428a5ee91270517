#pragma once
// The side bar at the layers panel's left edge; its button collapses and expands
// the panel (the main window acts on the button's clicks).

#include <QLabel>
#include <QSize>
#include <QString>

class QPushButton;

class LabelScrVideoBar : public QLabel {
    Q_OBJECT
public:
    enum ButtonDir { Left = 0, Right = 1 };
    Q_ENUM(ButtonDir)

    explicit LabelScrVideoBar(QWidget* parent = nullptr);

    QPushButton* btnShow = nullptr;
    ButtonDir buttonDir = Right;
    QSize scrAreaOpenedSize;
    QLabel* lblBar = nullptr;
    QLabel* lblBar2 = nullptr;

    void setSize(QSize size);

    // The button's tooltip while the panel is open and while it is collapsed.
    static QString collapseTip() { return QStringLiteral("Hide the layers panel"); }
    static QString openTip() { return QStringLiteral("Show the layers panel"); }
};
