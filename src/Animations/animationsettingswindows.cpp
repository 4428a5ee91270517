/*
 * Maps an animation kind to a new settings window built for it, passing the model and the parent
 * to the window's constructor.
 */
#include "Animations/animationsettingswindows.h"

#include "Animations/audiospectrumwindow.h"
#include "Animations/interactivespectrumwindow.h"
#include "Animations/plasmawindow.h"
#include "Animations/radarcirclewindow.h"
#include "Animations/randomheightswindow.h"
#include "Animations/raywindow.h"
#include "Animations/sincosgraphwindow.h"
#include "Animations/slidingtextwindow.h"
#include "Animations/smoothlineswindow.h"
#include "Animations/stepperwindow.h"
#include "Animations/wavewindow.h"

AnimationSettingsWindow* createAnimationSettingsWindow(pelk::VideoAnimationType kind, PelkCore* pelkcore,
                                                       QWidget* parent)
{
    // Kinds without a case return null, so every caller must check the result before using it.
    switch (kind) {
    // A window created with a parent is deleted together with that parent; with no parent, the
    // caller owns it.
    case pelk::InteractiveSpectrum: return new InteractiveSpectrumWindow(pelkcore, parent);
    case pelk::ScrollingText: return new SlidingTextWindow(pelkcore, parent);
    case pelk::RadarCircle: return new RadarCircleWindow(pelkcore, parent);
    case pelk::SinCosGraph: return new SinCosGraphWindow(pelkcore, parent);
    case pelk::Wave: return new WaveWindow(pelkcore, parent);
    case pelk::Stepper: return new StepperWindow(pelkcore, parent);
    case pelk::RandomHeights: return new RandomHeightsWindow(pelkcore, parent);
    case pelk::AudioSpectrum: return new AudioSpectrumWindow(pelkcore, parent);
    case pelk::SmoothLine: return new SmoothLinesWindow(pelkcore, parent);
    case pelk::Ray: return new RayWindow(pelkcore, parent);
    case pelk::Plasma: return new PlasmaWindow(pelkcore, parent);
    default: return nullptr;
    }
}
