#pragma once
// The settings window of each animation kind that has one built so far.

#include "engine/model/animationsettings.h"

class AnimationSettingsWindow;
class PelkCore;
class QWidget;

class SettingsWindowFactory {
public:
    // A new window for kind (owned by the caller, or by parent), or null for a
    // kind without one.
    static AnimationSettingsWindow* create(pelk::VideoAnimationType kind, PelkCore* pelkcore, QWidget* parent = nullptr);
};
