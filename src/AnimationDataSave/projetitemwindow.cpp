#include "AnimationDataSave/projetitemwindow.h"

#include "ui_projetitemwindow.h"

#include <QLabel>
#include <QPointer>

ProjetItemWindow::ProjetItemWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::ProjetItemWindow)
{
    if (parent)
        setWindowFlags(Qt::Widget);
    ui->setupUi(this);
    m_ownStyle = styleSheet();
}

namespace {

// Long names and folders are cut in the middle to the label's width; the whole
// text shows as the label's tip.
void showCut(QLabel* label, const QString& text)
{
    // The style sheet's font applies once the label is polished.
    label->ensurePolished();
    // The ellipsis may come from a fallback font that measures wider than it draws.
    const int room = label->width() - 2 * label->fontMetrics().averageCharWidth();
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
    label->setToolTip(text);
}

} // namespace

ProjetItemWindow::~ProjetItemWindow() { delete ui; }

void ProjetItemWindow::setProjectInfo(const QString& projName, const QString& projDir, const QString& projDate)
{
    m_name = projName;
    m_directory = projDir;
    m_date = projDate;
    showCut(ui->lbl_ProjectName, projName);
    showCut(ui->lbl_directory, projDir);
    ui->lbl_Date->setText(projDate);
}

QString ProjetItemWindow::projectName() const { return m_name; }
QString ProjetItemWindow::directory() const { return m_directory; }
QString ProjetItemWindow::date() const { return m_date; }

void ProjetItemWindow::setClicked(bool clicked)
{
    const QString style = clicked ? QStringLiteral("background-color: rgb(35, 45, 55);") : m_ownStyle;
    // Setting a style sheet restyles the whole row, even an unchanged one.
    if (styleSheet() != style)
        setStyleSheet(style);
}

void ProjetItemWindow::on_pushButton_2_clicked()
{
    // The receiver may remove this row while it handles the click.
    QPointer<ProjetItemWindow> self(this);
    emit openSelectedProject(m_name, m_directory);
    if (self)
        setClicked(true);
}

void ProjetItemWindow::on_pushButton_clicked() { emit deleteProjectItem(this); }
