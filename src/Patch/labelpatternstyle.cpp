/*
 * Start-corner toggle labels, backed by one table that maps each corner label's object name to its
 * pattern and icon paths. Pattern lookups index the table by the enum's value, while name lookups
 * search it. A press reads the corner from the object name, flips the pressed flag and emits both.
 */
#include "Patch/labelpatternstyle.h"

#include <QMouseEvent>

namespace {

struct CornerIcons {
    const char* objectName;
    pelk::PatternType pattern;
    const char* unpressed;
    const char* pressed;
};

// In the order of the enumeration; the last also stands for every other name.
constexpr CornerIcons Corners[] = {
    {"lbl_Begin_BL_To_Up", pelk::Begin_LB_To_Up, ":/icons/begin_bl_to_up_Unpressed.png",
     ":/icons/begin_bl_to_up_Pressed.png"},
    {"lbl_Begin_BL_To_Right", pelk::Begin_LB_To_Right, ":/icons/begin_bl_to_right_Unpressed.png",
     ":/icons/begin_bl_to_right_Pressed.png"},
    {"lbl_Begin_TL_To_Down", pelk::Begin_TL_To_Down, ":/icons/begin_tl_to_bottom_Unpressed.png",
     ":/icons/begin_tl_to_bottom_Pressed.png"},
    {"lbl_Begin_TL_To_Right", pelk::Begin_TL_To_Right, ":/icons/begin_tl_to_right_Unpressed.png",
     ":/icons/begin_tl_to_right_Pressed.png"},
    {"lbl_Begin_TR_To_Down", pelk::Begin_TR_To_Down, ":/icons/begin_tr_to_down_Unpressed.png",
     ":/icons/begin_tr_to_down_Pressed.png"},
    {"lbl_Begin_TR_To_Left", pelk::Begin_TR_To_Left, ":/icons/begin_tr_to_left_Unpressed.png",
     ":/icons/begin_tr_to_left_Pressed.png"},
    {"lbl_Begin_BR_To_Up", pelk::Begin_BR_To_Up, ":/icons/begin_br_to_up_Unpressed.png",
     ":/icons/begin_br_to_up_Pressed.png"},
    {"lbl_Begin_BR_To_Left", pelk::Begin_BR_To_Left, ":/icons/begin_br_to_left_Unpressed.png",
     ":/icons/begin_br_to_left_Pressed.png"},
};

// Indexes by enum value, so the rows must stay in enumeration order. A value below 0 or past the
// last row, such as -1 or 8, gets the last row, Begin_BR_To_Left.
const CornerIcons& cornerOf(pelk::PatternType pattern)
{
    const int i = int(pattern);
    return Corners[(i >= 0 && i < int(std::size(Corners))) ? i : int(std::size(Corners)) - 1];
}

} // namespace

LabelPatternStyle::LabelPatternStyle(QString ObjName, QRect Pos, QString iconPath, QWidget* parent)
    : ToggleLabel(ObjName, Pos, iconPath, parent)
{
}

// Exact match on the whole name; an unknown name gives the last corner.
pelk::PatternType LabelPatternStyle::patternForName(const QString& objectName)
{
    for (const CornerIcons& c : Corners)
        if (objectName == QLatin1String(c.objectName))
            return c.pattern;
    return pelk::Begin_BR_To_Left;
}

// For patterns with a row this gives back the name that patternForName maps to the same pattern.
QString LabelPatternStyle::objectNameOf(pelk::PatternType pattern)
{
    return QString::fromLatin1(cornerOf(pattern).objectName);
}

QString LabelPatternStyle::pressedIcon(pelk::PatternType pattern)
{
    return QString::fromLatin1(cornerOf(pattern).pressed);
}

QString LabelPatternStyle::unpressedIcon(pelk::PatternType pattern)
{
    return QString::fromLatin1(cornerOf(pattern).unpressed);
}

// flip() runs before the emit, so the signal carries the new pressed state.
void LabelPatternStyle::mousePressEvent(QMouseEvent* event)
{
    patternStyle = patternForName(objectName());
    flip();
    event->accept();
    emit MousePressed(patternStyle, pressed);
}
