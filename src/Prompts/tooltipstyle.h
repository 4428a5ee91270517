#pragma once
// Readable tooltips: light text on an opaque dark box, in every window.
//
// A tooltip takes the style sheets of the widget it is shown for and of that
// widget's parents, so a parent's plain "background-color: ..." (most of this
// program's forms have one) paints the tip's box and leaves its text black. A style
// sheet of the tip's own wins over every inherited one, so the application-wide
// filter installed here gives each tip its own whenever Qt sets one; the tooltip
// palette says the same for tips drawn without style sheets.

#include <QColor>
#include <QObject>
#include <QString>

class TooltipStyle : public QObject {
    Q_OBJECT
public:
    // Once per application; later calls do nothing. Call after QApplication exists.
    static void install();

    static QColor textColor() { return QColor(255, 255, 255); }
    static QColor boxColor() { return QColor(45, 55, 65); }
    static QString styleSheet();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TooltipStyle(QObject* parent) : QObject(parent) {}
};
