#pragma once
// What the LED sampler needs of the stage, as an immutable value. The stage widgets
// live on the GUI thread; after every change of a panel's geometry or visibility, of
// the stacking order, of the zoom or of the scene list the GUI builds one of these and
// hands it over with PelkCore::publishStage(). Workers read PelkCore::stageSnapshot()
// once per frame and never touch the widgets.

#include <QRect>
#include <QString>
#include <QVector>

struct StageSnapshot {
    // One scene panel ("Display k"), index-aligned with PelkCore::lbl_Displays and
    // PelkCore::curr_Frames.
    struct Scene {
        QString objectName;
        // The panel's geometry on the stage canvas, in stage pixels at `scale`
        // (QWidget::geometry(), scroll offset included). Divided by `scale` it gives
        // the unscaled stage coordinates the sampler works in.
        QRect rect;
        // Hidden panels are never sampled.
        bool hidden = false;
    };

    // PelkCore::videoScale when the snapshot was taken. Always above 0.
    double scale = 1.0;
    QVector<Scene> scenes;
    // Scene indices (into `scenes`) in the stage's stacking order, topmost first:
    // the canvas's children from the last to the first, keeping those whose object
    // name is a scene's. The overlay and the patch panel are not listed.
    QVector<int> stacking;

    // The patch overlay panel ("patch"), on the same canvas and in the same pixels.
    bool hasPatchPanel = false;
    QRect patchRect;
    bool patchHidden = false;

    // The one-scene stage of an animation preview: the preview panel as scene 0 and
    // the editor's patch panel, both unzoomed (the editor's panels are not scaled).
    static StageSnapshot preview(const QRect& previewPanel, const QRect& patchPanel)
    {
        StageSnapshot s;
        s.scale = 1.0;
        s.scenes.push_back(Scene{QStringLiteral("preview"), previewPanel, false});
        s.stacking.push_back(0);
        s.hasPatchPanel = true;
        s.patchRect = patchPanel;
        return s;
    }
};
