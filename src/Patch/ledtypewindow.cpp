/*
 * Channel configuration window: a count selector and six colour selectors, looked up by object
 * name. Changing the count enables that many selectors and resets and disables the rest. Save
 * checks that every counted channel has a colour, then copies the layout into the model's current
 * colour space and channel size. Only after Show is a ChangePixelCh emitted, once; closing the
 * window cancels that request.
 */
#include "ledtypewindow.h"
#include "ui_ledtypewindow.h"

#include "engine/model/pelkcore.h"

#include <QCloseEvent>

namespace {
// The six selectors are named cbox_Channel0 to cbox_Channel5; colour indexes run from 0 to
// colourCount - 1.
constexpr int channelCount = 6;
constexpr int colourCount = 7; // None, R, G, B, W, Cold W., Warm W.
} // namespace

LedTypeWindow::LedTypeWindow(PelkCore* pelkcore, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::LedTypeWindow), pelkcore(pelkcore)
{
    ui->setupUi(this);
}

LedTypeWindow::~LedTypeWindow()
{
    delete ui;
}

QComboBox* LedTypeWindow::channelBox(int channel) const
{
    // findChild returns null when no selector has that name; callers use the result without
    // checking.
    return findChild<QComboBox*>(QStringLiteral("cbox_Channel%1").arg(channel));
}

void LedTypeWindow::Show(std::tuple<int, int, int>& fixture)
{
    changePixelChState = true;
    fixtureIndex = fixture;
    show();
}

// Reads the fixture at the insertion cursor without checking the indexes. A ch_Size of 3 selects
// index 2, whose handler calls LockChannels(3) before the colours are set. Colours outside 0 to 6
// leave their selector as it is.
void LedTypeWindow::UpdateChannesl()
{
    const PelkCore::Fixture& fixture = pelkcore->devices[pelkcore->curr_DeviceIndex]
                                           .universe[pelkcore->curr_UniverseIndex]
                                           .fixtures[pelkcore->curr_FixtureIndex];
    // The count first, so its handler enables the selectors before the colours arrive.
    ui->cbox_ColorSpace->setCurrentIndex(fixture.ch_Size - 1);
    for (int i = 0; i < channelCount; ++i) {
        const int colour = fixture.rgb_ColorSpace[size_t(i)];
        if (colour >= 0 && colour < colourCount)
            channelBox(i)->setCurrentIndex(colour);
    }
}

// Enables all six selectors, then resets and disables those past count. For example, count 4 sets
// channels 4 and 5 to None.
void LedTypeWindow::LockChannels(int count)
{
    for (int i = 0; i < channelCount; ++i)
        channelBox(i)->setEnabled(true);
    for (int k = 0; k < channelCount - count; ++k) {
        QComboBox* box = channelBox(channelCount - 1 - k);
        box->setCurrentIndex(pelk::N);
        box->setEnabled(false);
    }
}

void LedTypeWindow::on_cbox_ColorSpace_currentIndexChanged(int index)
{
    // Index -1, which means an empty selection, is ignored.
    if (index >= 0 && index < channelCount)
        LockChannels(index + 1);
}

void LedTypeWindow::on_pushButton_clicked()
{
    // Every channel up to the selected count must carry a colour, or nothing is saved.
    for (int j = 0; j < channelCount; ++j) {
        if (j <= ui->cbox_ColorSpace->currentIndex() && channelBox(j)->currentIndex() == pelk::N) {
            pelkcore->ADD_MESSAGE(QStringLiteral("You cannot deselect an existing channel."));
            return;
        }
    }

    // cSize counts the selectors not set to None, and it becomes the model's channel size.
    cSize = 0;
    for (int i = 0; i < channelCount; ++i) {
        const int colour = channelBox(i)->currentIndex();
        pelkcore->currColorSpace[size_t(i)] = PelkCore::RGBColorSpace(colour);
        if (colour != pelk::N)
            ++cSize;
    }
    pelkcore->currChSize = cSize;

    // The request is cleared before the emit, so each Show yields at most one ChangePixelCh.
    if (changePixelChState) {
        changePixelChState = false;
        emit ChangePixelCh(fixtureIndex);
    }
    hide();
}

void LedTypeWindow::closeEvent(QCloseEvent* event)
{
    // A fixture request ends with the window: the patch may change before it is
    // opened again, so a later save must not re-channel the old fixture.
    changePixelChState = false;
    event->accept();
    hide();
}
