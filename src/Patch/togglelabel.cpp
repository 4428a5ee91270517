/*
 * A QLabel toggle that sets itself up as a raised, scaled panel, remembers its icon path, and lets
 * subclasses flip a pressed flag mirrored in the frame shadow.
 */
#include "Patch/togglelabel.h"

#include <QImage>
#include <QPixmap>

ToggleLabel::ToggleLabel(const QString& objectName, const QRect& geometry, const QString& iconPath, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(objectName);
    setFrameShape(QFrame::WinPanel);
    setFrameShadow(QFrame::Raised);
    setGeometry(geometry);
    setScaledContents(true);
    setIcon(iconPath);
}

void ToggleLabel::setIcon(const QString& iconPath)
{
    iconFile = iconPath;
    const QImage image(iconPath);
    // An unreadable file clears the pixmap, while iconFile still keeps the path.
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

bool ToggleLabel::flip()
{
    pressed = !pressed;
    setFrameShadow(pressed ? QFrame::Sunken : QFrame::Raised);
    return pressed;
}
