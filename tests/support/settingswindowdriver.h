#pragma once
// Acts on any control of an animation settings window as a user would, with the
// QTest inputs of previewrig.h, and reads back what the control shows; so that
// one table of (control, input) rows can drive every window.

#include "Animations/settingsfield.h"

#include <QList>
#include <QString>
#include <QVector>

class QWidget;

namespace windowdriver {

// A spin box gets the keys typed over its text and the edit ended (Return); a
// line edit gets the keys typed over its text (no keys: the text is deleted); a
// slider is moved with the keyboard to the number input; a combo box is moved
// with the arrow keys to the item numbered input; a check box is clicked.
void operate(QWidget* control, const QString& input);

// What the control shows: a spin box's or line edit's text, a slider's or
// combo box's number, a check box's "1" or "0".
QString shown(const QWidget* control);

// Sends every probe value to every field's setter, each on a copy of base. The
// first store after which the settings-file reader's repair would change the
// record, as "control <- value"; empty when none would.
QString storeNeedingRepair(const QVector<SettingsField>& fields, const pelk::AnimationSettings& base,
                           const QList<int>& probes);

} // namespace windowdriver
