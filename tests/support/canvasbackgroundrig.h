#pragma once
// Background pictures on the patch canvas, for the tests of adding, locking and the
// panels' gestures: a fresh model, a recording prompter and, when a test asks for
// it, a canvas shown at a given size; pictures made to order and what the canvas
// holds and shows.

#include "Patch/graphviewpatch.h"
#include "canvasfixture.h"
#include "engine/files/backgroundpictures.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMetaType>
#include <QPushButton>
#include <QSize>
#include <QVector>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <functional>
#include <memory>

// A hover without a button lets a panel pick its grip.
using mousetest::hover;

namespace canvasbgtest {

using Rgb = cv::Vec3b; // layer order: c0 red, c1 green, c2 blue

inline cv::Vec3b bg(const LabelPatchDisplay_optimized& canvas, int x, int y)
{
    return canvas.img_BgImages.at<cv::Vec3b>(y, x);
}

// What the widget shows at view pixel (x, y).
inline QRgb shown(const LabelPatchDisplay_optimized& canvas, int x, int y)
{
    return canvas.pixmap().toImage().pixel(x, y);
}

inline int nonBlackPixels(const cv::Mat& layer)
{
    cv::Mat grey;
    cv::cvtColor(layer, grey, cv::COLOR_BGR2GRAY);
    return cv::countNonZero(grey);
}

// A picture of width x height whose left half is `left` and right half `right`.
inline QImage halves(int width, int height, QColor left, QColor right, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, x < width / 2 ? left : right);
    return image.convertToFormat(format);
}

inline QImage filled(int width, int height, QColor colour)
{
    return halves(width, height, colour, colour);
}

// A zoom or fit of the view.
using Reframe = std::function<void(LabelPatchDisplay_optimized&)>;

// A 24-bit BMP stating width x height (a negative height is a top-down picture);
// pixel rows follow only when `rows` gives them, each row one colour.
inline QByteArray bmpFile(int width, int height, const QVector<QColor>& rows = {})
{
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray bmp(54, '\0');
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xff);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(54 + stride * rows.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    bmp[26] = 1;
    bmp[28] = 24;
    for (const QColor& c : rows) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            row[3 * x] = char(c.blue());
            row[3 * x + 1] = char(c.green());
            row[3 * x + 2] = char(c.red());
        }
        bmp += row;
    }
    return bmp;
}

// A fresh model and prompter for each test; the canvas, when made, is shown.
class CanvasBackgroundRig {
protected:
    void startTest()
    {
        m_prompter = std::make_unique<RecordingPrompter>();
        m_pelkcore = std::make_unique<PelkCore>();
    }

    void endTest()
    {
        m_canvas.reset();
        m_pelkcore.reset();
        m_prompter.reset();
    }

    LabelPatchDisplay_optimized* makeCanvas(QSize size = QSize(300, 200))
    {
        m_canvas = std::make_unique<LabelPatchDisplay_optimized>(m_pelkcore.get(), size);
        m_canvas->show();
        if (!QTest::qWaitForWindowExposed(m_canvas.get()))
            return nullptr;
        return m_canvas.get();
    }

    GraphViewPatch* panel(int i) const { return m_canvas->images.at(i).img_Label; }

    std::unique_ptr<PelkCore> m_pelkcore;
    std::unique_ptr<LabelPatchDisplay_optimized> m_canvas;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

} // namespace canvasbgtest

Q_DECLARE_METATYPE(canvasbgtest::Rgb)
Q_DECLARE_METATYPE(canvasbgtest::Reframe)
