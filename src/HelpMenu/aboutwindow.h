#pragma once
// The about box: logo, this build's version, the maker's contact details and a
// button that opens the maker's about page in the default browser.

#include <QMainWindow>

namespace Ui {
class AboutWindow;
}

class AboutWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

public slots:
    // Opens <web site>/about-us; with no web site configured, says so.
    void on_pushButton_clicked();

private:
    Ui::AboutWindow* ui;
};
