#pragma once
// What the two kinds of toggle labels of the patch editor (drawing tools and
// start corners) share: how they are set up, show their icon and their state.

#include <QRect>
#include <QString>

class QLabel;

namespace toggleicons {

// Object name, geometry and the raised Windows-panel frame.
void setUp(QLabel* label, const QString& objectName, const QRect& geometry);
// The icon file as a pixmap scaled to fill the label; nothing when it cannot be read.
void show(QLabel* label, const QString& iconPath);
// Sunken frame when pressed, raised otherwise.
void setSunken(QLabel* label, bool sunken);

} // namespace toggleicons
