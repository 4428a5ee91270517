#include "VideoPlayer/pbutton_addblock.h"

PButton_AddBlock::PButton_AddBlock(QWidget* parent) : QPushButton(parent)
{
    setToolTip(QStringLiteral("Add a block to this layer"));
    connect(this, &QPushButton::clicked, this, &PButton_AddBlock::onClicked);
}

void PButton_AddBlock::onClicked(bool)
{
    emit specClicked(index);
}
