/*
 * A window for choosing how the image pixels under an LED become one colour. Six explanation texts
 * are built once into infoList. An index is cast straight to PelkCore::DataMethods, so the order
 * of the texts must match that enumeration. A change in the combo box writes the method into the
 * model at once and shows its text. Save records the index and hides the window; a close instead
 * restores the recorded index, which undoes a choice made without Save.
 */
#include "Patch/datamethodwindow.h"

#include "engine/model/pelkcore.h"
#include "ui_datamethodwindow.h"

#include <QCloseEvent>
#include <QResizeEvent>

namespace {

// Each text is the first sentence, a line holding one space, then every bullet indented by three
// spaces and a bullet sign. SetCurrentMethod joins these lines with newlines.
QStringList info(const QString& first, const QStringList& bullets)
{
    QStringList lines{first, QStringLiteral(" ")};
    for (const QString& b : bullets)
        lines << QStringLiteral("   \u2022") + b;
    return lines;
}

// The position of each entry is the method index that SetCurrentMethod receives.
QVector<QStringList> methodTexts()
{
    return {
        info(QStringLiteral("This method selects the pixel at the center of the targeted pixel group as the "
                            "representative data point for each LED."),
             {QStringLiteral("The fastest method."), QStringLiteral("Ideal for low-resolution videos."),
              QStringLiteral("May result in a lower-quality image when applied to high-resolution images compared "
                             "to other methods."),
              QStringLiteral("Can also be preferred for low color variance.")}),
        info(QStringLiteral("Calculates the average value of all the pixels within the targeted group, treating "
                            "each pixel equally."),
             {QStringLiteral("Simple and fast to compute."),
              QStringLiteral("Suitable for medium-resolution videos or frames with moderate color distribution."),
              QStringLiteral("Less effective for highly heterogeneous color distributions, as it may blur "
                             "important details.")}),
        info(QStringLiteral("Applies a weighted average to the pixels within the group, giving more weight to the "
                            "pixels near the center. The weights follow a Gaussian (bell-shaped) distribution."),
             {QStringLiteral("Smooths color transitions while preserving edge details."),
              QStringLiteral("Ideal for medium to high-resolution frames with smooth color transitions."),
              QStringLiteral("Requires more computation than simpler methods."),
              QStringLiteral("Best suited for high-resolution images with gradual color changes or fine details "
                             "that need to be preserved.")}),
        info(QStringLiteral("Selects the median value from the set of pixels in the group, which helps reduce "
                            "noise and outliers."),
             {QStringLiteral("Very effective in removing noise and preserving edges."),
              QStringLiteral("Performs well with low to medium-resolution images, especially when there is noise "
                             "or abrupt color changes."),
              QStringLiteral("Can be computationally intensive for high-resolution images."),
              QStringLiteral("May result in loss of some fine details but creates a balanced representation in "
                             "regions with varying colors.")}),
        info(QStringLiteral("Removes a certain percentage of extreme values (both high and low) from the set of "
                            "pixels, then calculates the mean of the remaining pixels."),
             {QStringLiteral("Balances the image by avoiding the impact of extreme values (outliers)."),
              QStringLiteral("More computationally demanding than the arithmetic mean but provides better noise "
                             "resistance."),
              QStringLiteral("Can slightly blur fine details, but it generally results in a smoother and more "
                             "accurate representation.")}),
        info(QStringLiteral("This method computes a weighted average of the pixels in the group, taking into "
                            "account both the pixel\u2019s spatial proximity and color similarity, which helps "
                            "preserve edges while smoothing regions of similar colors."),
             {QStringLiteral("Highly effective at preserving edges and details."),
              QStringLiteral("Ideal for high-resolution images with complex color transitions and high color "
                             "density."),
              QStringLiteral("Computationally expensive, requiring more resources compared to other methods."),
              QStringLiteral("Best used for high-quality videos where details need to be maintained despite "
                             "averaging.")}),
    };
}

} // namespace

// The members are set in declaration order, so pelkcore is ready before the body runs.
// SetCurrentMethod(0) then writes method 0 into the model as soon as the window is built.
DataMethodWindow::DataMethodWindow(PelkCore* pelkcore, QWidget* parent)
    : QMainWindow(parent), infoList(methodTexts()), savedIndex(0), ui(new Ui::DataMethodWindow), pelkcore(pelkcore)
{
    ui->setupUi(this);
    SetCurrentMethod(0);
}

DataMethodWindow::~DataMethodWindow()
{
    // ui is created in the initializer list and owned only by this window.
    delete ui;
}

void DataMethodWindow::SetCurrentMethod(int index)
{
    // An out-of-range index, including the -1 that a cleared combo box reports, leaves both the
    // model and the text unchanged.
    if (index < 0 || index >= infoList.size())
        return;
    ui->textEdit->clear();
    // The model changes right away, before Save; closeEvent is what reverts it.
    pelkcore->currDataMethod = PelkCore::DataMethods(index);
    ui->textEdit->setPlainText(infoList.at(index).join(QLatin1Char('\n')));
}

void DataMethodWindow::on_comboBox_currentIndexChanged(int index)
{
    // Only the six method indices pass; anything else is ignored.
    if (index >= 0 && index <= 5)
        SetCurrentMethod(index);
}

void DataMethodWindow::on_btn_Save_clicked()
{
    // hide() does not send a close event, so the choice just saved is not reverted.
    savedIndex = ui->comboBox->currentIndex();
    hide();
}

void DataMethodWindow::closeEvent(QCloseEvent* event)
{
    // Example: saved index 2, browsed to 4, then the window is closed, so the model returns to
    // method 2.
    SetCurrentMethod(savedIndex);
    QMainWindow::closeEvent(event);
}

void DataMethodWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The text box grows with the window while keeping fixed right and bottom margins. The Save
    // button keeps its x position and follows the bottom edge.
    ui->textEdit->resize(width() - 157, height() - 41);
    ui->btn_Save->move(ui->btn_Save->x(), height() - 42);
}
