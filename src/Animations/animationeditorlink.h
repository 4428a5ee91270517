#pragma once
// What the main window's handlers use of the animation editor: its new-or-edit state
// and the calls that show a clip in it. The main window fills one from its editor;
// tests fill it with their own functions. Missing functions are skipped.

#include <functional>

struct AnimationEditorLink {
    // The editor's isNewAnimation, animationVectorIndex, animationListIndex and
    // animModel (0 the main list, 1 the fountain list), read when a clip is made.
    struct State {
        bool isNewAnimation = true;
        int animationVectorIndex = -1;
        int animationListIndex = 0;
        int animModel = 0;
    };
    std::function<State()> state;
    // Sets isNewAnimation (and, when false, animationVectorIndex to the index).
    std::function<void(bool isNew, int vectorIndex)> setEditTarget;
    std::function<void()> updateValues;                          // MainAnimationWindow::UpdateValues
    std::function<void(int model, int row)> changeCurrentAnimation; // MainAnimationWindow::ChangeCurrentAnimation
    std::function<void()> setLabel;                              // MainAnimationWindow::SetLabel
    std::function<void()> show;                                  // shows and raises the editor
    // MainAnimationWindow::openClip(clip, list mode, row): when set, reopening a clip
    // goes through it alone, so the editor replaces its record and hands its colour
    // picker the new record's colours in one step.
    std::function<void(int vectorIndex, int mode, int row)> openClip;

    State current() const { return state ? state() : State(); }
};
