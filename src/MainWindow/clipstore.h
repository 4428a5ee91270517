#pragma once
// Turns the current animation settings into a clip of the media library: the settings
// and running state are stored in the clip lists, a preview is drawn, and a new tile is
// added (or, for a clip being edited, the clip is replaced and its tile gets the new
// preview). The slot of the animation editor's "Add and Close" / Save Animation; the
// image import and the project reader call it too.
//
// Threads: GUI thread. The clip lists grow or change only inside a show-list pause
// (renderers index them inside their renders); the current settings and running state
// are copied under their locks, and the preview is drawn on a copy of the running
// state, so a running animation preview never sees it change.

#include "Animations/animationeditorlink.h"
#include "engine/model/animationdynamicparams.h"
#include "engine/model/animationsettings.h"

#include <QImage>
#include <QString>

class PelkCore;
class VideoPlayerWindow;

class ClipStore {
public:
    ClipStore(PelkCore* pelkcore, VideoPlayerWindow* stage, AnimationEditorLink editor);

    // The key of a kind in a clip's path ("BubbleImage" for Bubbles); empty for None
    // and values outside the kinds.
    static QString kindKey(int kind);
    // The clip's path: "<key>:<index>TalumoxAnim".
    static QString clipPath(int kind, int index);
    // The 500 x 500 preview of a clip of `kind` (black for a camera, None or an
    // unknown kind), drawn with a copy of the running state.
    static QImage preview(PelkCore* pelkcore, int kind, const pelk::AnimationSettings& settings,
                          pelk::AnimationDynamicParams state);

    // Stores the current settings as a clip (new or edited, as the editor says) and
    // shows it in the library. Returns the clip's index, or -1 when nothing was made
    // (kind None, an edited index that is not stored, or a new clip for a library
    // that is full, which the user is told).
    int onCreateVideoIcon();

    // Adds the library tile of stored clip `index` with its preview (drawn from a
    // fresh running state); the clip lists are the caller's.
    static void addClipTile(PelkCore* pelkcore, const QString& title, const QString& path, int kind,
                            const pelk::AnimationSettings& settings, int index, int listIndex, int animType);

    static constexpr int PreviewSize = 500;

private:
    PelkCore* m_pelkcore;
    VideoPlayerWindow* m_stage;
    AnimationEditorLink m_editor;
};
