#pragma once
// One row of the start screen's recent-projects list: the project's name, folder
// and last save time; a click on the row opens the project, "X" removes it from
// the list. The list gives a row another entry as it scrolls.

#include <QMainWindow>
#include <QString>

namespace Ui {
class ProjetItemWindow;
}

class ProjetItemWindow : public QMainWindow {
    Q_OBJECT

public:
    // Made with a parent, the row is a plain child of it (a main window would be a
    // window of its own), before its form is built: moving a built form under a
    // styled parent restyles every part of it again.
    explicit ProjetItemWindow(QWidget* parent = nullptr);
    ~ProjetItemWindow() override;

    void setProjectInfo(const QString& projName, const QString& projDir, const QString& projDate);
    QString projectName() const;
    QString directory() const;
    QString date() const;
    // The look of a clicked row (the window's background), or the row's own.
    void setClicked(bool clicked);

signals:
    void openSelectedProject(QString fileName, QString directory);
    void deleteProjectItem(ProjetItemWindow* w);

private slots:
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();

private:
    Ui::ProjetItemWindow* ui;
    // The texts as given; the labels show them cut to their width.
    QString m_name;
    QString m_directory;
    QString m_date;
    QString m_ownStyle;
};
