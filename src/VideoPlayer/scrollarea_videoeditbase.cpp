#include "VideoPlayer/scrollarea_videoeditbase.h"

ScrollArea_VideoEditBase::ScrollArea_VideoEditBase(QWidget* parent) : QScrollArea(parent)
{
    setAcceptDrops(true);
    // A holder, not a control: a click on one of its items leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setGeometry(10, 570, 1231, 151);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setMaximumSize(16777215, 16777215);
    setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0);"));
    contentWidget = new QWidget();
    setWidget(contentWidget); // the area takes ownership
}
