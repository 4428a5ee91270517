#pragma once
// The group rotation window: a slider and a text box for the angle (-180 to
// 180 degrees). Every change of the angle is reported at once so the canvas can
// preview the rotation; "OK" asks it to apply, closing asks it to drop it.
//
// Each handler emits as its last action, so a receiver may dispose of the window
// from its slot, but only with deleteLater(): the button's own code is still on
// the stack while OK(true) is delivered.

#include <QMainWindow>

namespace Ui {
class RotateSettingWindow;
}

class RotateSettingWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit RotateSettingWindow(QWidget* parent = nullptr);
    ~RotateSettingWindow() override;

signals:
    void valueChanged(int angle);
    void OK(bool apply);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_sld_angle_valueChanged(int value);
    void on_btn_close_clicked();
    void on_lineEdit_textEdited(const QString& text);

private:
    Ui::RotateSettingWindow* ui;
};
