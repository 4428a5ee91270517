#include "AnimationDataSave/projetitemwindow.h"

#include "ui_projetitemwindow.h"

#include <QPointer>

ProjetItemWindow::ProjetItemWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::ProjetItemWindow)
{
    ui->setupUi(this);
    // Long folders are cut at the label's edge; the whole one shows as a tip.
    ui->lbl_directory->setTextInteractionFlags(Qt::NoTextInteraction);
}

ProjetItemWindow::~ProjetItemWindow() { delete ui; }

void ProjetItemWindow::setProjectInfo(const QString& projName, const QString& projDir, const QString& projDate)
{
    ui->lbl_ProjectName->setText(projName);
    ui->lbl_directory->setText(projDir);
    ui->lbl_directory->setToolTip(projDir);
    ui->lbl_Date->setText(projDate);
}

QString ProjetItemWindow::projectName() const { return ui->lbl_ProjectName->text(); }
QString ProjetItemWindow::directory() const { return ui->lbl_directory->text(); }
QString ProjetItemWindow::date() const { return ui->lbl_Date->text(); }

void ProjetItemWindow::on_pushButton_2_clicked()
{
    // The receiver may remove this row while it handles the click.
    QPointer<ProjetItemWindow> self(this);
    emit openSelectedProject(ui->lbl_ProjectName->text(), ui->lbl_directory->text());
    if (self)
        setStyleSheet(QStringLiteral("background-color: rgb(35, 45, 55);"));
}

void ProjetItemWindow::on_pushButton_clicked() { emit deleteProjectItem(this); }
