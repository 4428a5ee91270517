#pragma once
// The sampling-method window: how the image pixels under one LED are reduced to
// the LED's colour, with a short explanation of each method. The choice is the
// model's currDataMethod; closing without "Save" goes back to the saved one.

#include <QMainWindow>
#include <QStringList>
#include <QVector>

class PelkCore;

namespace Ui {
class DataMethodWindow;
}

class DataMethodWindow : public QMainWindow {
    Q_OBJECT

public:
    DataMethodWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~DataMethodWindow() override;

    // Makes the method of that list index current and shows its explanation.
    void SetCurrentMethod(int index);

    QVector<QStringList> infoList;
    int savedIndex = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_comboBox_currentIndexChanged(int index);
    void on_btn_Save_clicked();

private:
    Ui::DataMethodWindow* ui;
    PelkCore* pelkcore;
};
