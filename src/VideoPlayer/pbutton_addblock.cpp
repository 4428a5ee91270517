/*
 * A push button that emits specClicked with its index field when clicked, so one slot can serve
 * every layer's button.
 */
#include "VideoPlayer/pbutton_addblock.h"

#include "MainWindow/keyboardorder.h"

PButton_AddBlock::PButton_AddBlock(QWidget* parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("btn_AddBlock"));
    setToolTip(QStringLiteral("Add a block to this layer"));
    KeyboardOrder::keyboardOnly(this);
    connect(this, &QPushButton::clicked, this, &PButton_AddBlock::onClicked);
}

void PButton_AddBlock::onClicked(bool)
{
    emit specClicked(index);
}
