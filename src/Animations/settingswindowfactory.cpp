#include "Animations/settingswindowfactory.h"

#include "Animations/bouncingballwindow.h"
#include "Animations/bubbleswindow.h"
#include "Animations/colorbreathwindow.h"
#include "Animations/colorwavewindow.h"
#include "Animations/crosslineswindow.h"
#include "Animations/nightskywindow.h"
#include "Animations/rainbowwindow.h"
#include "Animations/rainwindow.h"
#include "Animations/scanlinewindow.h"
#include "Animations/shootingstarwindow.h"
#include "Animations/simplecolorwindow.h"

namespace {

template <class W>
AnimationSettingsWindow* make(PelkCore* core, QWidget* parent)
{
    return new W(core, parent);
}

struct Entry {
    pelk::VideoAnimationType kind;
    AnimationSettingsWindow* (*create)(PelkCore*, QWidget*);
};

const Entry kWindows[] = {
    {pelk::SimpleColor, make<SimpleColorWindow>},   {pelk::ColorBreath, make<ColorBreathWindow>},
    {pelk::ScanLine, make<ScanLineWindow>},         {pelk::Bubbles, make<BubblesWindow>},
    {pelk::RainAnim, make<RainWindow>},             {pelk::BouncingBall, make<BouncingBallWindow>},
    {pelk::Colorwave, make<ColorWaveWindow>},       {pelk::CrossLine, make<CrossLinesWindow>},
    {pelk::ShootingStar, make<ShootingStarWindow>}, {pelk::Rainbow, make<RainbowWindow>},
    {pelk::NightSky, make<NightSkyWindow>},
};

} // namespace

AnimationSettingsWindow* SettingsWindowFactory::create(pelk::VideoAnimationType kind, PelkCore* core, QWidget* parent)
{
    for (const Entry& e : kWindows)
        if (e.kind == kind)
            return e.create(core, parent);
    return nullptr;
}
