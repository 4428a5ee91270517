/*
 * Sets up the simple-colour form and binds an empty list, so no control of this window is tied to
 * the stored settings.
 */
#include "Animations/simplecolorwindow.h"

#include "ui_simplecolorwindow.h"

SimpleColorWindow::SimpleColorWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::SimpleColorWindow)
{
    ui->setupUi(this);
    bindFields({});
}

SimpleColorWindow::~SimpleColorWindow()
{
    delete ui;
}
