#pragma once
// Drives the controls of an animation settings window with QTest events, and
// watches the live preview of its kind: a real preview thread drawing into a
// preview panel of the core.

#include "Animations/animationpreviewthread.h"
#include "Patch/graphviewpatch.h"

#include <QImage>
#include <QString>

#include <memory>

class QWidget;
class PelkCore;

namespace windowdriver {

// Acts on a control as a user would: a spin box or line edit gets its text
// selected and the keys typed over it (no keys: the text is deleted); a slider
// is moved with the arrow and page keys to the number input; a combo box is
// moved with the arrow keys to the item numbered input; a check box is clicked.
void operate(QWidget* control, const QString& input);

// What the control shows: a spin box's or line edit's text, a slider's or
// combo box's number, a check box's "1" or "0".
QString shown(const QWidget* control);

} // namespace windowdriver

// The preview of one animation kind, as the editor runs it, into a preview
// panel installed in the core for the rig's lifetime.
class PreviewRig {
public:
    PreviewRig(PelkCore* core, pelk::VideoAnimationType kind);
    ~PreviewRig();

    // The preview panel's picture from a frame whose settings were copied after
    // this call began; null when none came within the bound.
    QImage nextFrame(int boundMs = 20000);
    AnimationPreviewThread& thread() { return *m_thread; }

private:
    PelkCore* m_core;
    GraphViewPatch m_panel;
    std::unique_ptr<AnimationPreviewThread> m_thread;
};
