/*
 * Starts a new patch in the editor and greys or enables the universe panel's target address group
 * by device family. seedEditor works in a fixed order: it drops the undo snapshots, adds the first
 * device's row (which also moves the cursor to that device), captions the add and remove buttons,
 * sets the address group, selects the cursor's universe, and only then records the result as the
 * saved state.
 */
#include "Patch/newpatchseeding.h"

#include "AnimationDataSave/newprojectwindow.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/mainpatchwindow.h"
#include "Patch/patchtreecaptions.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace newpatch {

// Recursion goes through direct children only, so each widget is visited once. Each widget's style
// sheet is replaced, and a null widget does nothing.
void setStyleSheetRecursively(QWidget* widget, bool enabled, const QString& textStyle, const QString& lineEditStyle)
{
    if (!widget)
        return;
    widget->setEnabled(enabled);
    widget->setStyleSheet(qobject_cast<QLineEdit*>(widget) ? lineEditStyle : textStyle);
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        setStyleSheetRecursively(child, enabled, textStyle, lineEditStyle);
}

bool ipSettingsEnabled(pelk::DeviceType type)
{
    return type == pelk::ArtNet || type == pelk::TIVAN || type == pelk::KUPA;
}

void seedEditor(MainPatchWindow& editor, int familyIndex)
{
    const pelk::DeviceType type = newPatchFamily(familyIndex).type;
    // Snapshots of an earlier patch must not come back with an undo.
    if (editor.lbl_PatchDisplay_optimized)
        editor.lbl_PatchDisplay_optimized->clearUndoSnapshots();
    editor.addItemWithSubItems(treecaptions::newPatchDevice(type), pelk::familyInfo(type).universesPerDevice);
    editor.captionAddRemoveButtons(type);
    showIpSettings(editor, type);
    editor.showCursorUniverse();
    // Called last, so the seeded patch is the saved baseline and the title carries no unsaved
    // mark.
    editor.markPatchUnchanged();
}

void showIpSettings(MainPatchWindow& editor, pelk::DeviceType type)
{
    // A null group box is passed on as it is, and setStyleSheetRecursively ignores it.
    if (ipSettingsEnabled(type))
        setStyleSheetRecursively(editor.getGroupBoxOfIPfromSubItemClass(), true, QStringLiteral("color:rgb(255,255,255);"),
                                 QStringLiteral("background-color: rgb(255, 255, 255); color:rgb(0,0,0);"));
    else
        setStyleSheetRecursively(editor.getGroupBoxOfIPfromSubItemClass(), false,
                                 QStringLiteral("color:rgb(120,120,120);"),
                                 QStringLiteral("background-color: rgb(120, 120, 120); color:rgb(0,0,0);"));
}

} // namespace newpatch
