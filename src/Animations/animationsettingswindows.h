#pragma once
// The settings window of each animation kind that has one.

#include "animationsettings.h"

class AnimationSettingsWindow;
class PelkCore;
class QWidget;

// A new settings window of kind, a child of parent; null when the kind has none.
AnimationSettingsWindow* createAnimationSettingsWindow(pelk::VideoAnimationType kind, PelkCore* pelkcore,
                                                       QWidget* parent = nullptr);
