/*
 * Holds the two kind lists as fixed tables of caption and kind, and answers every query by
 * indexing them with the list mode; any mode other than LedList reads the kinetic table. rowOfKind
 * searches the LED table before the kinetic one.
 */
#include "Animations/animationkindrows.h"

#include <iterator>

namespace animationkindrows {
namespace {

// Table order is the list order the editor shows, so a row number stored elsewhere depends on it.
const Row kLedRows[] = {
    {"None", pelk::None},
    {"Interactive Spectrum (can't be used)", pelk::InteractiveSpectrum},
    {"Simple Color", pelk::SimpleColor},
    {"Color Breath", pelk::ColorBreath},
    {"Scan Lines", pelk::ScanLine},
    {"Random Pixels", pelk::RandomColor},
    {"Scroll Text", pelk::ScrollingText},
    {"Capture Screen", pelk::CaptureScreen},
    {"Bubbles", pelk::Bubbles},
    {"Rain", pelk::RainAnim},
    {"Bouncing Balls", pelk::BouncingBall},
    {"Radar Circle", pelk::RadarCircle},
    {"Color Wave", pelk::Colorwave},
    {"Sin-Cos Graph", pelk::SinCosGraph},
    {"CrossLine", pelk::CrossLine},
    {"Smooth Line", pelk::SmoothLine},
    {"Rays", pelk::Ray},
    {"Shooting Star", pelk::ShootingStar},
    {"Plasma", pelk::Plasma},
    {"Rainbow", pelk::Rainbow},
    {"Night Sky", pelk::NightSky},
    {"Test Animation", pelk::TestAnimation},
};

const Row kKineticRows[] = {
    {"None", pelk::None},
    {"Wave", pelk::Wave},
    {"Stepping", pelk::Stepper},
    {"Random Heights", pelk::RandomHeights},
    {"Audio Spectrum", pelk::AudioSpectrum},
};

} // namespace

int rowCount(ListMode mode)
{
    return mode == LedList ? int(std::size(kLedRows)) : int(std::size(kKineticRows));
}

Row row(ListMode mode, int index)
{
    // The index is not bounds-checked here: it must lie in 0..rowCount(mode)-1, which kindOfRow
    // checks before calling.
    return mode == LedList ? kLedRows[index] : kKineticRows[index];
}

QStringList captions(ListMode mode)
{
    QStringList list;
    for (int i = 0; i < rowCount(mode); ++i)
        list << QString::fromUtf8(row(mode, i).text);
    return list;
}

int kindOfRow(ListMode mode, int index)
{
    // For example, index 5 in the kinetic list, which has 5 rows, gives -1.
    if (index < 0 || index >= rowCount(mode))
        return -1;
    return int(row(mode, index).kind);
}

bool rowOfKind(pelk::VideoAnimationType kind, ListMode* mode, int* index)
{
    // None appears in both tables, so it always resolves to LedList row 0; Wave, found only in the
    // kinetic table, gives KineticList row 1.
    for (ListMode m : {LedList, KineticList}) {
        for (int i = 0; i < rowCount(m); ++i) {
            if (row(m, i).kind == kind) {
                *mode = m;
                *index = i;
                // mode and index are written only on a match; on false they keep whatever the
                // caller had.
                return true;
            }
        }
    }
    return false;
}

} // namespace animationkindrows
