#pragma once
// The rows of the animation editor's two kind lists: the LED animations and the
// 2D kinetic animations, each row with its caption and the animation kind it
// records. The settings window, the preview and the colour roles of a kind are
// found by the kind (SettingsWindowFactory, animationPreviewKinds(), colourRolesFor()).

#include "engine/model/animationsettings.h"

#include <QString>
#include <QStringList>

namespace animationkindrows {

// Which list a row belongs to; the values are the editor's AnimationModel.
enum ListMode { LedList = 0, KineticList = 1 };

struct Row {
    const char* text;
    pelk::VideoAnimationType kind;
};

// The rows of a list, in list order.
int rowCount(ListMode mode);
Row row(ListMode mode, int index);
// The captions of a list, in list order.
QStringList captions(ListMode mode);
// The kind of a row, or -1 for a row outside the list.
int kindOfRow(ListMode mode, int index);
// The list and row that show kind (the LED list first); false for a kind no row shows.
bool rowOfKind(pelk::VideoAnimationType kind, ListMode* mode, int* index);

} // namespace animationkindrows
