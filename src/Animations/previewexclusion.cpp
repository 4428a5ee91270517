#include "Animations/previewexclusion.h"

#include "Animations/ColorSettings/colourroles.h"
#include "Animations/ColorSettings/rgbtabwindow.h"

void PreviewExclusion::setColourPicker(RGBTabWindow* picker)
{
    m_picker = picker;
    if (picker)
        picker->setRoleGuard(&m_pelkcore->settingsMutex);
}

RGBTabWindow* PreviewExclusion::colourPicker() const
{
    return static_cast<RGBTabWindow*>(m_picker.data());
}

void PreviewExclusion::handColourRoles(pelk::VideoAnimationType kind) const
{
    RGBTabWindow* picker = colourPicker();
    if (!picker)
        return;
    ColourRoles roles;
    // Taking a pointer into a shared list detaches it: a write.
    editSettings([&](pelk::AnimationSettings& s) { roles = colourRolesFor(kind, s); });
    // The picker takes the settings lock itself to write the role's colour back.
    picker->UpdateListAnimationParams(roles.names, roles.colours);
}

void PreviewExclusion::withdrawColourRoles() const
{
    if (RGBTabWindow* picker = colourPicker())
        picker->clearAnimationParams();
}
