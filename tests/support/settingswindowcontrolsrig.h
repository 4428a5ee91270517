#pragma once
// A settings window of one animation kind as the factory builds it, and a value of
// the settings record read as a number, for the tests of the windows' controls and
// of what they leave in the record.

#include "Animations/animationsettingswindow.h"
#include "Animations/settingswindowfactory.h"
#include "engine/model/pelkcore.h"

#include <functional>
#include <memory>

namespace swcontrols {

inline std::unique_ptr<AnimationSettingsWindow> makeWindow(pelk::VideoAnimationType kind, PelkCore* pelkcore)
{
    return std::unique_ptr<AnimationSettingsWindow>(SettingsWindowFactory::create(kind, pelkcore));
}

using Field = std::function<double(const pelk::AnimationSettings&)>;

template <class R, class T>
Field of(R pelk::AnimationSettings::*record, T R::*member)
{
    return [=](const pelk::AnimationSettings& s) { return double((s.*record).*member); };
}

} // namespace swcontrols
