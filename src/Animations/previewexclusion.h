#pragma once
// How the GUI thread changes what a running preview thread reads. The preview
// copies the settings once per frame (PelkCore::animationSettingsCopy(), under
// settingsMutex) and draws the running state under dynamicParamsMutex, so
// nothing it reads is ever edited in place under it:
//
//  - Settings (a field, a text, a list): edited under settingsMutex. A worker's
//    copy holds the whole record before the edit or the whole record after it.
//  - Running state (particles, positions, the audio position): edited under
//    dynamicParamsMutex, that is between two drawing steps. The edit sees the
//    settings as the GUI holds them (the GUI is their only writer).
//  - Colour storage the picker's roles point into (a colour list resized, a
//    record replaced): the picker forgets its roles first, the storage changes
//    under settingsMutex, then the picker gets the roles of the kind again.
//
// The two locks are never held together, so no lock order arises. GUI thread
// only; every settings window edits through one of these.

#include "engine/model/pelkcore.h"

#include <QPointer>

#include <mutex>
#include <utility>

class RGBTabWindow;

class PreviewExclusion {
public:
    explicit PreviewExclusion(PelkCore* pelkcore)
        : m_pelkcore(pelkcore)
    {
    }

    PelkCore* pelkcore() const { return m_pelkcore; }

    // edit(pelk::AnimationSettings&) under the settings lock.
    template <class F>
    void editSettings(F&& edit) const
    {
        m_pelkcore->editAnimationSettings(std::forward<F>(edit));
    }

    // edit(const pelk::AnimationSettings&, pelk::AnimationDynamicParams&) under
    // the running state's lock; returns what edit returns.
    template <class F>
    decltype(auto) editRunningState(F&& edit) const
    {
        std::lock_guard<std::mutex> lock(m_pelkcore->dynamicParamsMutex);
        return std::forward<F>(edit)(std::as_const(m_pelkcore->animationSettings), m_pelkcore->animationDynamicParams);
    }

    // The colour picker whose roles point into the settings; null for none.
    // The picker must write under the settings lock (RGBTabWindow::setRoleGuard):
    // attaching sets that.
    void setColourPicker(RGBTabWindow* picker);
    RGBTabWindow* colourPicker() const;

    // An edit that moves colour storage the roles may point into: the roles are
    // withdrawn, edit(pelk::AnimationSettings&) runs under the settings lock, and
    // the picker then gets the roles of kind in the edited record.
    template <class F>
    void editColourStorage(pelk::VideoAnimationType kind, F&& edit) const
    {
        withdrawColourRoles();
        editSettings(std::forward<F>(edit));
        handColourRoles(kind);
    }

    // Hands the picker the roles of kind (a kind without roles withdraws them).
    void handColourRoles(pelk::VideoAnimationType kind) const;
    void withdrawColourRoles() const;

private:
    PelkCore* m_pelkcore;
    // An RGBTabWindow; forgotten when the picker is destroyed.
    QPointer<QObject> m_picker;
};
