#pragma once
// The small frameless box that floats on the canvas while a line of LEDs is
// drawn: it shows how many LEDs the line gets and spreads a typed number of
// LEDs evenly along the line.

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QVector>

namespace Ui {
class LineAreaPixelCountWindow;
}

// A line on the canvas in base pixels: the smaller and larger coordinate of its
// two end points on each axis, the end (cursor) and start (press) points of the
// drag, and the cell size.
struct LineCellSpan {
    int startX = 0;
    int endX = 0;
    int startY = 0;
    int endY = 0;
    int eX = 0;
    int eY = 0;
    int sX = 0;
    int sY = 0;
    int pointSpacing = 10;
};

// The cells (top-left corners) of count LEDs spread evenly along the line,
// walking the longer axis (y on a tie) from its smaller to its larger coordinate;
// duplicates are dropped. Empty when count is below 2, above maxCount, or so
// large that the walk would not advance.
QVector<QPoint> spreadLineCells(const LineCellSpan& line, int count, int maxCount);

class LineAreaPixelCountWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit LineAreaPixelCountWindow(QWidget* parent = nullptr);
    ~LineAreaPixelCountWindow() override;

    // A new line; cells typed for an earlier line are dropped.
    void setPixelROI(int startX, int endX, int startY, int endY, int eX, int eY, int sX, int sY,
                     int pointSpacing);
    // Shows text in the count box; its number becomes the largest count accepted.
    void setPixelCountText(QString text);

signals:
    void setPreviewLinePixels(QVector<QPoint> cells);
    void setLinePixels(QVector<QPoint> cells);

protected:
    // The count box takes the keys while the box is shown, so Return applies it.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_txt_PixelCount_textEdited(const QString& text);
    void on_txt_PixelCount_returnPressed();
    void on_pushButton_clicked();

private:
    void apply();

    Ui::LineAreaPixelCountWindow* ui;
    int startX = 0;
    int endX = 0;
    int startY = 0;
    int endY = 0;
    int eX = 0;
    int eY = 0;
    int sX = 0;
    int sY = 0;
    int pointSpacing = 10;
    int maxCount = 0;
    QVector<QPoint> points;
};
