/*
 * Turns a typed LED count into evenly spaced grid cells along the line being drawn, and hands them
 * to the canvas through two signals. The canvas first stores the line with setPixelROI and the
 * upper bound with setPixelCountText. Each edit recomputes the cells with spreadLineCells and
 * emits them as a preview, and Return or the button applies them. apply emits the final cells and
 * hides the box, and every hide drops the computed cells so they never carry over to another line.
 */
#include "lineareapixelcountwindow.h"
#include "ui_lineareapixelcountwindow.h"

#include <QHideEvent>

#include <cmath>
#include <cstdlib>

namespace {

// Top-left corner of the cell holding v (truncating remainder, as the canvas does).
int snapped(int v, int spacing)
{
    // Example: v = 37 with spacing 10 gives 30. C++ remainder keeps the sign of v, so v = -7 gives
    // 0, not -10.
    return v - v % spacing;
}

} // namespace

QVector<QPoint> spreadLineCells(const LineCellSpan& l, int count, int maxCount)
{
    QVector<QPoint> cells;
    if (count < 2 || count > maxCount || l.pointSpacing < 1)
        return cells;

    const bool alongX = std::abs(l.startX - l.endX) > std::abs(l.startY - l.endY);
    const int from = alongX ? l.startX : l.startY;
    const int to = alongX ? l.endX : l.endY;
    // Example: from 0 to 90 with count 4 gives step 30, visiting 0, 30, 60 and 90. Integer
    // division can stop short: 0 to 100 with count 4 steps by 33 and ends at 99.
    const int step = (to - from) / (count - 1);
    if (step <= 0)
        return cells;

    for (qint64 v = from; v <= to; v += step) {
        double other;
        // The cross coordinate is interpolated on the press-to-cursor segment, and equal end
        // points on the walked axis keep the start's coordinate instead of dividing by zero.
        if (alongX)
            other = l.eX == l.sX ? l.sY : l.sY + double(v - l.sX) * double(l.eY - l.sY) / double(l.eX - l.sX);
        else
            other = l.eY == l.sY ? l.sX : l.sX + double(v - l.sY) * double(l.eX - l.sX) / double(l.eY - l.sY);
        const int r = int(std::lround(other));
        const int major = snapped(int(v), l.pointSpacing);
        const int minor = snapped(r, l.pointSpacing);
        const QPoint cell = alongX ? QPoint(major, minor) : QPoint(minor, major);
        // Neighbouring steps that round into the same cell add it once, so the list can hold fewer
        // cells than count.
        if (!cells.contains(cell))
            cells.append(cell);
    }
    return cells;
}

LineAreaPixelCountWindow::LineAreaPixelCountWindow(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::LineAreaPixelCountWindow)
{
    ui->setupUi(this);
    // Frameless child: drawn inside the canvas, not a window of its own.
    setWindowFlags(Qt::FramelessWindowHint);
}

LineAreaPixelCountWindow::~LineAreaPixelCountWindow()
{
    delete ui;
}

void LineAreaPixelCountWindow::setPixelROI(int startX, int endX, int startY, int endY, int eX, int eY, int sX,
                                           int sY, int pointSpacing)
{
    this->startX = startX;
    this->endX = endX;
    this->startY = startY;
    this->endY = endY;
    this->eX = eX;
    this->eY = eY;
    this->sX = sX;
    this->sY = sY;
    this->pointSpacing = pointSpacing;
    points.clear();
}

void LineAreaPixelCountWindow::setPixelCountText(QString text)
{
    ui->txt_PixelCount->setText(text);
    // Typing replaces the count shown.
    ui->txt_PixelCount->selectAll();
    maxCount = text.toInt();
}

void LineAreaPixelCountWindow::on_txt_PixelCount_textEdited(const QString& text)
{
    const LineCellSpan line{startX, endX, startY, endY, eX, eY, sX, sY, pointSpacing};
    points = spreadLineCells(line, text.toInt(), maxCount);
    if (points.isEmpty())
        return;
    // The box shows how many distinct cells were actually placed, which may be fewer than typed.
    ui->txt_PixelCount->setText(QString::number(points.size()));
    emit setPreviewLinePixels(points);
}

void LineAreaPixelCountWindow::on_txt_PixelCount_returnPressed()
{
    apply();
}

void LineAreaPixelCountWindow::on_pushButton_clicked()
{
    apply();
}

void LineAreaPixelCountWindow::apply()
{
    if (points.isEmpty())
        on_txt_PixelCount_textEdited(ui->txt_PixelCount->text());
    // Copied before clearing, because hide also clears points through hideEvent.
    const QVector<QPoint> cells = points;
    points.clear();
    hide();
    emit setLinePixels(cells);
}

void LineAreaPixelCountWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    ui->txt_PixelCount->setFocus(Qt::OtherFocusReason);
    ui->txt_PixelCount->selectAll();
}

void LineAreaPixelCountWindow::hideEvent(QHideEvent* event)
{
    // Dismissed (Escape, tool change) or applied: typed cells belong to that line only.
    points.clear();
    QMainWindow::hideEvent(event);
}
