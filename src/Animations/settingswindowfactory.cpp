/*
 * Maps each animation kind to a function that builds its settings window. A constant table pairs
 * each kind with an instantiation of a one-line template that news the window class with the core
 * and parent. create walks that table in order and calls the first entry whose kind matches. A
 * kind with no row gives null, so adding a window takes only its include and one table row.
 */
#include "Animations/settingswindowfactory.h"

#include "Animations/audiospectrumwindow.h"
#include "Animations/bouncingballwindow.h"
#include "Animations/bubbleswindow.h"
#include "Animations/colorbreathwindow.h"
#include "Animations/colorwavewindow.h"
#include "Animations/crosslineswindow.h"
#include "Animations/interactivespectrumwindow.h"
#include "Animations/nightskywindow.h"
#include "Animations/plasmawindow.h"
#include "Animations/radarcirclewindow.h"
#include "Animations/rainbowwindow.h"
#include "Animations/rainwindow.h"
#include "Animations/randomheightswindow.h"
#include "Animations/raywindow.h"
#include "Animations/scanlinewindow.h"
#include "Animations/shootingstarwindow.h"
#include "Animations/simplecolorwindow.h"
#include "Animations/sincosgraphwindow.h"
#include "Animations/slidingtextwindow.h"
#include "Animations/smoothlineswindow.h"
#include "Animations/stepperwindow.h"
#include "Animations/wavewindow.h"

namespace {

// Each instantiation is a plain function with the same signature, so the table can hold bare
// function pointers rather than captured lambdas or virtual factories.
template <class W>
AnimationSettingsWindow* make(PelkCore* pelkcore, QWidget* parent)
{
    // The window is handed the parent here; whether anything owns it beyond that is up to the
    // caller.
    return new W(pelkcore, parent);
}

struct Entry {
    pelk::VideoAnimationType kind;
    AnimationSettingsWindow* (*create)(PelkCore*, QWidget*);
};

// Searched linearly from the top: if a kind were listed twice, the first row would win.
const Entry kWindows[] = {
    {pelk::SimpleColor, make<SimpleColorWindow>},   {pelk::ColorBreath, make<ColorBreathWindow>},
    {pelk::ScanLine, make<ScanLineWindow>},         {pelk::Bubbles, make<BubblesWindow>},
    {pelk::RainAnim, make<RainWindow>},             {pelk::BouncingBall, make<BouncingBallWindow>},
    {pelk::Colorwave, make<ColorWaveWindow>},       {pelk::CrossLine, make<CrossLinesWindow>},
    {pelk::ShootingStar, make<ShootingStarWindow>}, {pelk::Rainbow, make<RainbowWindow>},
    {pelk::NightSky, make<NightSkyWindow>},
    {pelk::InteractiveSpectrum, make<InteractiveSpectrumWindow>},
    {pelk::ScrollingText, make<SlidingTextWindow>},
    {pelk::RadarCircle, make<RadarCircleWindow>},
    {pelk::SinCosGraph, make<SinCosGraphWindow>},
    {pelk::Wave, make<WaveWindow>},
    {pelk::Stepper, make<StepperWindow>},
    {pelk::RandomHeights, make<RandomHeightsWindow>},
    {pelk::AudioSpectrum, make<AudioSpectrumWindow>},
    {pelk::SmoothLine, make<SmoothLinesWindow>},
    {pelk::Ray, make<RayWindow>},
    {pelk::Plasma, make<PlasmaWindow>},
};

} // namespace

AnimationSettingsWindow* SettingsWindowFactory::create(pelk::VideoAnimationType kind, PelkCore* pelkcore, QWidget* parent)
{
    for (const Entry& e : kWindows)
        if (e.kind == kind)
            return e.create(pelkcore, parent);
    // Reached for any kind without a row; callers must check for null before showing the window.
    return nullptr;
}
