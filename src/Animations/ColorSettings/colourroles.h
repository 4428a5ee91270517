#pragma once
// The colour roles of each animation kind: display names with pointers to the
// colour fields of a settings record, as the colour picker takes them.

#include "engine/model/animationsettings.h"

#include <QColor>
#include <QList>
#include <QString>

struct ColourRoles {
    QList<QString> names;
    QList<QColor*> colours;
};

// The roles of kind in settings; empty for a kind without colour roles. Roles
// that point into a colour list exist only for the entries the list holds, and
// stay valid only until that list or the record is replaced or resized.
// Taking a pointer into a shared list detaches it, a write: for the shared
// record call this inside PelkCore::editAnimationSettings(), and hand the roles
// to the picker after the lock is released (the picker takes it to write).
ColourRoles colourRolesFor(pelk::VideoAnimationType kind, pelk::AnimationSettings& settings);
