/*
 * Free functions that give a QLabel the raised-panel toggle look, load an icon file into it, and
 * switch its frame between raised and sunken.
 */
#include "Patch/toggleicons.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace toggleicons {

void setUp(QLabel* label, const QString& objectName, const QRect& geometry)
{
    label->setObjectName(objectName);
    label->setFrameShape(QFrame::WinPanel);
    label->setFrameShadow(QFrame::Raised);
    label->setGeometry(geometry);
    label->setScaledContents(true);
}

void show(QLabel* label, const QString& iconPath)
{
    const QImage image(iconPath);
    // A null QImage, from a missing or unreadable file, clears the pixmap rather than leaving the
    // previous icon.
    label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void setSunken(QLabel* label, bool sunken)
{
    label->setFrameShadow(sunken ? QFrame::Sunken : QFrame::Raised);
}

} // namespace toggleicons
