#include "Prompts/tooltipstyle.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QToolTip>

void TooltipStyle::install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<TooltipStyle*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    QPalette palette = QToolTip::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ToolTipBase, boxColor());
        palette.setColor(group, QPalette::ToolTipText, textColor());
        palette.setColor(group, QPalette::Window, boxColor());
        palette.setColor(group, QPalette::WindowText, textColor());
    }
    QToolTip::setPalette(palette);
    app->installEventFilter(new TooltipStyle(app));
}

QString TooltipStyle::styleSheet()
{
    const QColor text = textColor();
    const QColor box = boxColor();
    return QStringLiteral("color: rgb(%1, %2, %3); background-color: rgb(%4, %5, %6); "
                          "border: 1px solid rgb(160, 170, 180); border-radius: 0px; padding: 1px; "
                          "background-image: none;")
        .arg(text.red())
        .arg(text.green())
        .arg(text.blue())
        .arg(box.red())
        .arg(box.green())
        .arg(box.blue());
}

bool TooltipStyle::eventFilter(QObject* watched, QEvent* event)
{
    // Qt gives a tip shown for a widget with a style sheet an empty sheet of its own
    // (to bind it to that widget's sheets) and then works out its size; the tip's
    // sheet is replaced by ours as soon as it changes, so the size is ours too.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Polish || type == QEvent::StyleChange) && watched->inherits("QTipLabel")) {
        auto* tip = static_cast<QLabel*>(watched);
        const QString sheet = styleSheet();
        if (tip->styleSheet() != sheet)
            tip->setStyleSheet(sheet);
    }
    return QObject::eventFilter(watched, event);
}
