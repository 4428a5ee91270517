#pragma once
// The scroll area of the timeline (and of the stage holder). Its items lie over the
// viewport as children of the area itself; the content widget stays empty and only
// gives the scroll bars their range. The owner moves the items when a bar moves.

#include <QScrollArea>

class ScrollArea_VideoEditBase : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollArea_VideoEditBase(QWidget* parent = nullptr);

    QWidget* contentWidget = nullptr;
};
