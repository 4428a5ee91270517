#pragma once
// A drawing-tool toggle of the patch editor: a label showing an icon that flips
// its pressed flag on every press and reports its tool and the new flag. The
// tool is worked out from the label's object name on each press.

#include "engine/model/patchcreationstyle.h"
#include "Patch/togglelabel.h"

#include <QRect>
#include <QString>

class QMouseEvent;

class LabelPatchStyle : public ToggleLabel, public PatchCreationStyles {
    Q_OBJECT

public:
    LabelPatchStyle(QString ObjName, QRect Pos, QString iconPath, QWidget* parent = nullptr);

    // The tool an object name stands for; a name of no tool gives Rectangle.
    static PatchCreationStyle styleForName(const QString& objectName);
    // Resource paths of the tool's icons.
    static QString pressedIcon(PatchCreationStyle style);
    static QString unpressedIcon(PatchCreationStyle style);

    PatchCreationStyle patchStyle = HandCursor;

signals:
    void MousePressed(LabelPatchStyle::PatchCreationStyle style, bool pressed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
