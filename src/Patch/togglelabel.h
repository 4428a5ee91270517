#pragma once
// What the patch editor's two kinds of toggle labels (drawing tools and start
// corners) share: an icon scaled to the label, a pressed flag that every press
// flips, and the raised or sunken frame that follows the label's own presses.

#include <QLabel>
#include <QRect>
#include <QString>

class ToggleLabel : public QLabel {
    Q_OBJECT

public:
    // Object name, geometry, the raised Windows-panel frame and the icon.
    ToggleLabel(const QString& objectName, const QRect& geometry, const QString& iconPath, QWidget* parent);

    // Shows the icon file scaled to the label; a file that cannot be read shows nothing.
    void setIcon(const QString& iconPath);

    bool pressed = false;
    // The icon file the label shows.
    QString iconFile;

protected:
    // Flips pressed and shows it in the frame; returns the new state.
    bool flip();
};
