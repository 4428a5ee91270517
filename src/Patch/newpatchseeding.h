#pragma once
// What follows "OK" in the New Patch window: the editor's tree gets the first
// device's rows, the add and remove buttons their captions, and the target
// address group of the universe panel is enabled or greyed by family. The main
// window and the stand-alone editor both start a patch this way.

#include "engine/model/patchrecords.h"

#include <QString>

class MainPatchWindow;
class QWidget;

namespace newpatch {

// Gives widget and every widget inside it the enabled state; line edits get
// lineEditStyle, every other widget textStyle.
void setStyleSheetRecursively(QWidget* widget, bool enabled, const QString& textStyle, const QString& lineEditStyle);

// Whether the panel's target address group is usable for the family: the
// families that send live Art-Net (ArtNet, TIVAN, KUPA).
bool ipSettingsEnabled(pelk::DeviceType type);

// Enables the panel's target address group with its white look, or greys it, by family.
void showIpSettings(MainPatchWindow& editor, pelk::DeviceType type);

// Seeds the editor for the New Patch entry familyIndex (the dialog's curr_Index),
// whose first device the dialog has appended to the model.
void seedEditor(MainPatchWindow& editor, int familyIndex);

} // namespace newpatch
