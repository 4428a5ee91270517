#pragma once
// A frameless busy indicator: the animated logo and a subtitle. Shown and hidden
// on the GUI thread only (LoadingThread does that around its work).

#include <QSize>
#include <QString>
#include <QWidget>

class QMovie;

namespace Ui {
class LoadingWindow;
}

class LoadingWindow : public QWidget {
    Q_OBJECT

public:
    explicit LoadingWindow(QWidget* parent = nullptr);
    ~LoadingWindow() override;

    void setSubText(const QString& text);
    QString subText() const;
    // Geometry (0, 0, size) with both labels centred in it.
    void UpdateSize(QSize size);

private:
    Ui::LoadingWindow* ui;
    QMovie* m_movie = nullptr;
};
