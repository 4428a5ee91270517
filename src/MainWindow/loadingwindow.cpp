/*
 * Builds the frameless loading window from its form and shows the logo: animated when the GIF
 * resource exists, otherwise as a still picture. UpdateSize() lays the window over a given size
 * with both labels centred.
 */
#include "MainWindow/loadingwindow.h"

#include "ui_loadingwindow.h"

#include <QFile>
#include <QMovie>
#include <QPixmap>

LoadingWindow::LoadingWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , ui(new Ui::LoadingWindow)
{
    ui->setupUi(this);
    const QString gif = QStringLiteral(":/icons/talumox-logo.gif");
    // Without the GIF, the PNG is scaled once to the label's current size and keeps its aspect
    // ratio.
    if (QFile::exists(gif)) {
        m_movie = new QMovie(gif, QByteArray(), this);
        ui->gifLabel->setMovie(m_movie);
        m_movie->start();
    } else {
        ui->gifLabel->setPixmap(QPixmap(QStringLiteral(":/icons/logo.png"))
                                    .scaled(ui->gifLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

LoadingWindow::~LoadingWindow()
{
    delete ui;
}

void LoadingWindow::setSubText(const QString& text)
{
    ui->lbl_Title->setText(text);
}

QString LoadingWindow::subText() const
{
    return ui->lbl_Title->text();
}

void LoadingWindow::UpdateSize(QSize size)
{
    setGeometry(0, 0, size.width(), size.height());
    for (QWidget* label : {static_cast<QWidget*>(ui->gifLabel), static_cast<QWidget*>(ui->lbl_Title)}) {
        QRect r = label->geometry();
        // Each label keeps its width and is centred across the window. For example, a width of 800
        // puts a 200-wide label at x 300.
        r.moveLeft((size.width() - r.width()) / 2);
        label->setGeometry(r);
    }
    QRect gif = ui->gifLabel->geometry();
    QRect title = ui->lbl_Title->geometry();
    // The two labels move together and keep their vertical gap. The block runs from the GIF's top
    // to the title's bottom. For example, GIF top 100, title top 300, title bottom 330 and height
    // 1000 give block 230, top 385 and title top 585.
    const int block = title.bottom() - gif.top();
    const int top = (size.height() - block) / 2;
    title.moveTop(top + (title.top() - gif.top()));
    gif.moveTop(top);
    ui->gifLabel->setGeometry(gif);
    ui->lbl_Title->setGeometry(title);
}
