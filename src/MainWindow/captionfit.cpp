/*
 * Estimates the width each captioned widget needs: the text's advance in its current font plus a
 * fixed allowance for its kind. fits() compares that estimate with the widget's width.
 * shrinkToFit() visits root and every descendant, and lowers each one's font until it fits or
 * reaches the floor.
 */
#include "MainWindow/captionfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>

namespace {
// Room a widget's frame, indicator or arrow takes besides its text.
int needed(const QWidget* widget)
{
    const QFontMetrics fm(widget->font());
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        // Wrapped or rich text has no single-line width to measure, so these labels always count
        // as fitting.
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
            return 0;
        return fm.horizontalAdvance(label->text()) + 2 * label->margin() + 2 * label->frameWidth() + 2;
    }
    if (auto* box = qobject_cast<const QCheckBox*>(widget))
        return box->text().isEmpty() ? 0 : fm.horizontalAdvance(box->text()) + 20;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return 0;
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return fm.horizontalAdvance(button->text()) + icon + 8;
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
        return widest == 0 ? 0 : widest + 26;
    }
    return 0;
}
} // namespace

bool CaptionFit::fits(const QWidget* widget)
{
    return needed(widget) <= widget->width();
}

void CaptionFit::shrinkToFit(QWidget* root, double minPointSize)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        QFont font = widget->font();
        // The widget is measured again after each half-point step. A 6.2 pt font with a floor of
        // 6.0 stays as it is, because 5.7 would fall below the floor. A font set in pixels reports
        // a point size of -1 and is never shrunk.
        while (!fits(widget) && font.pointSizeF() - 0.5 >= minPointSize) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
            widget->setFont(font);
        }
    }
}
