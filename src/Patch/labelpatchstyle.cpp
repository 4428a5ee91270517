/*
 * Drawing-tool toggle labels, backed by one table that maps each label's object name to its tool
 * and icon resource paths. The name and icon lookups search this table, so a tool or name missing
 * from it falls back to Rectangle. Each press reads the tool again from the object name, flips the
 * pressed flag and emits both.
 */
#include "Patch/labelpatchstyle.h"

#include <QMouseEvent>

namespace {

struct ToolIcons {
    const char* objectName;
    LabelPatchStyle::PatchCreationStyle style;
    const char* unpressed;
    const char* pressed;
};

// Rectangle last: it also stands for every name of no other tool.
constexpr ToolIcons Tools[] = {
    {"lbl_SinglePixel", LabelPatchStyle::SinglePixel, ":/icons/singlePixelPatch_Unpressed.png",
     ":/icons/singlePixelPatch_Pressed.png"},
    {"lbl_Line", LabelPatchStyle::Line, ":/icons/linePatch_UnPressed.png", ":/icons/linePatch_Pressed.png"},
    {"lbl_Cursor", LabelPatchStyle::Cursor, ":/icons/cursorPatch_Unpress.png", ":/icons/cursorPatch_Pressed.png"},
    {"lbl_HandCursor", LabelPatchStyle::HandCursor, ":/icons/handCursorPatch_UnPressed.png",
     ":/icons/handCursorPatch_Pressed.png"},
    {"lbl_Rect", LabelPatchStyle::Rectangle, ":/icons/rectPatch_Unpressed.png", ":/icons/rectPatch_Pressed.png"},
};

// Linear search by tool; a tool with no row gets the last row, Rectangle's.
const ToolIcons& toolOf(LabelPatchStyle::PatchCreationStyle style)
{
    for (const ToolIcons& t : Tools)
        if (t.style == style)
            return t;
    return Tools[std::size(Tools) - 1];
}

} // namespace

LabelPatchStyle::LabelPatchStyle(QString ObjName, QRect Pos, QString iconPath, QWidget* parent)
    : ToggleLabel(ObjName, Pos, iconPath, parent)
{
}

// Exact match on the whole name. The Rectangle fallback is returned here directly, whatever the
// table order.
LabelPatchStyle::PatchCreationStyle LabelPatchStyle::styleForName(const QString& objectName)
{
    for (const ToolIcons& t : Tools)
        if (objectName == QLatin1String(t.objectName))
            return t.style;
    return Rectangle;
}

QString LabelPatchStyle::pressedIcon(PatchCreationStyle style)
{
    return QString::fromLatin1(toolOf(style).pressed);
}

QString LabelPatchStyle::unpressedIcon(PatchCreationStyle style)
{
    return QString::fromLatin1(toolOf(style).unpressed);
}

// The tool is read again on every press. flip() runs before the emit, so the signal carries the
// new pressed state.
void LabelPatchStyle::mousePressEvent(QMouseEvent* event)
{
    patchStyle = styleForName(objectName());
    flip();
    event->accept();
    emit MousePressed(patchStyle, pressed);
}
