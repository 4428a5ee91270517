#pragma once
// The duration dialog of a scene export: the user sets how long to export, starts or
// cancels, and follows the growing file size and the exported seconds.

#include <QMainWindow>
#include <QString>
#include <QTime>

class PelkCore;
class QCloseEvent;

namespace Ui {
class AnimationDataSaveWindow;
}

class AnimationDataSaveWindow : public QMainWindow {
    Q_OBJECT
public:
    AnimationDataSaveWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~AnimationDataSaveWindow() override;

    // Shows a size text; one more frame exported.
    void ShowDataSize(QString text);
    // Progress and size back to their start; the duration stays for the next export.
    void SetDefault();

    PelkCore* pelkcore;
    Ui::AnimationDataSaveWindow* ui;
    int recordLength = 0; // seconds
    int currFrameNumb = 0;

signals:
    void Start(int seconds);
    void Cancel(bool cancelled);

protected:
    // Closing from the title bar cancels: the export would otherwise go on, with the
    // main window hidden and nothing on screen to stop it.
    void closeEvent(QCloseEvent* event) override;
    // The seconds are edited first: a focus that does not come from a click selects
    // them (the time edit itself would select the hours).
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_timeEdit_userTimeChanged(const QTime& time);
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();
};
