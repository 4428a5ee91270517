#pragma once
// One saved colour swatch. It reports clicks and asks for its own deletion; its
// owner deletes it.

#include <QColor>
#include <QLabel>
#include <QMenu>

class QAction;

class LabelColorBlock : public QLabel {
    Q_OBJECT
public:
    LabelColorBlock(QColor color, QWidget* parent = nullptr);

    const QColor color;
    QMenu contextMenu;
    QAction* deleteAction = nullptr;

signals:
    void itemSelected(LabelColorBlock* block, QColor color);
    void itemDeleted(LabelColorBlock* block);

public slots:
    void PerformDeletActionTriggered(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
