/*
 * Builds the side bar from two flat strips and a transparent collapse button, and fits all three
 * to the bar's height whenever its size is set.
 */
#include "labelscrvideobar.h"

#include <QIcon>
#include <QPushButton>

LabelScrVideoBar::LabelScrVideoBar(QWidget* parent) : QLabel(parent)
{
    lblBar = new QLabel(this);
    lblBar->setStyleSheet(QStringLiteral("background-color:rgb(73,87,102);"));
    lblBar2 = new QLabel(this);
    lblBar2->setStyleSheet(QStringLiteral("background-color: rgb(45, 55, 65);"));
    btnShow = new QPushButton(this);
    btnShow->setObjectName(QStringLiteral("btn_LayersPanel"));
    btnShow->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);"));
    btnShow->setIcon(QIcon(QStringLiteral(":/icons/RightOpenButton.png")));
    btnShow->setToolTip(collapseTip());
    move(0, 0);
}

void LabelScrVideoBar::setSize(QSize size)
{
    resize(size);
    // The two-pixel strip sits one pixel right of the ten-pixel strip, so both run the full height
    // of the bar.
    lblBar->setGeometry(11, 0, 2, size.height());
    lblBar2->setGeometry(0, 0, 10, size.height());
    // The button's top edge is at half the height, so a height of 400 puts it at y 200, with its
    // 24-pixel square just below the middle.
    btnShow->setGeometry(0, size.height() / 2, 24, 24);
}
