#pragma once
// A start-corner toggle of the patch editor: the corner at which a rectangle's
// LED numbering starts and the direction of its first run. Works like
// LabelPatchStyle; the corner comes from the object name.

#include "engine/model/patchrecords.h"

#include "Patch/togglelabel.h"

#include <QRect>
#include <QString>

class QMouseEvent;

class LabelPatternStyle : public ToggleLabel {
    Q_OBJECT

public:
    LabelPatternStyle(QString ObjName, QRect Pos, QString iconPath, QWidget* parent = nullptr);

    // The corner an object name stands for; a name of no corner gives Begin_BR_To_Left.
    static pelk::PatternType patternForName(const QString& objectName);
    // The editor's object name of a corner's label.
    static QString objectNameOf(pelk::PatternType pattern);
    static QString pressedIcon(pelk::PatternType pattern);
    static QString unpressedIcon(pelk::PatternType pattern);

    pelk::PatternType patternStyle = pelk::Begin_BR_To_Left;

signals:
    void MousePressed(pelk::PatternType pattern, bool pressed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
