#pragma once
// The stage window: the transport row and, above it, the stage canvas with the scene
// panels and the patch overlay. It creates and removes scene panels, places the patch
// overlay, pauses playback, keeps the scroll range in step with the panels and
// publishes the stage geometry to the workers after every change.

#include "engine/model/stagegeometry.h"

#include <QImage>
#include <QMainWindow>
#include <QRect>
#include <QString>

#include <optional>

class GraphViewPatch;
class LabelVideoPlayer;
class PelkCore;
class QPushButton;
class VideoPlayerThread;

namespace Ui {
class VideoPlayerWindow;
}

class VideoPlayerWindow : public QMainWindow {
    Q_OBJECT
public:
    // `player` is kept for the main window; the stage asks it to start only through
    // startPlayback().
    VideoPlayerWindow(PelkCore* pelkcore, VideoPlayerThread* player, QWidget* parent = nullptr);
    ~VideoPlayerWindow() override;

    VideoPlayerThread* videoPlayer_th = nullptr;
    LabelVideoPlayer* lbl_videoPlayer = nullptr;
    int previousVerticalBarValue = 0;
    int previousHorizontalBarValue = 0;
    bool itemsAlreadyMoved = false;
    Ui::VideoPlayerWindow* ui = nullptr;
    PelkCore* pelkcore = nullptr;

    // What a paused scene shows: 250 x 250, fully transparent.
    static QImage defaultSceneImage();

    // A programmatic press of the play button (auto start).
    void btn_startStopClicked();

    // The main window's fit-to-window: every panel scaled so that all of them fill the
    // canvas. False when there is nothing to fit.
    bool fitToWindow();
    // The main window's zoom-to-rectangle for a rubber band in canvas pixels. False
    // when there is nothing to zoom.
    bool zoomToRect(const QRect& area);

signals:
    void ScaleChanged();
    void addItemToVideoLayerArea(GraphViewPatch* item);
    // The play button asks for playback; the main window starts the playback thread
    // (starting a running thread does nothing: it resumes by itself once playing).
    void startPlayback();

public:
    // Kept: an edit of the patch on the stage keeps the box the user gave it.
    // Replaced: another patch takes the first place, at its own fitted size.
    enum class PatchPlacement { Kept, Replaced };

public slots:
    void CreateDisplay(QString obj_Name = QString());
    void RemoveDisplay(int index);
    // Empties the stage for a project being opened: every scene panel and the patch
    // panel with their records and layers-panel rows. The scenes' renderers must be
    // gone already; the model forgets the panels inside a show-list pause.
    void removeAllPanels();
    // Takes the patch panel and its layers-panel row off the stage while playback has
    // no patch (another opened, a new one begun, an undo in the editor). Its zoom-1 box
    // is kept for the same patch coming back (Kept).
    void removePatch();
    // The finished patch onto the stage: made at its first place when there is no
    // patch panel yet (Kept: at the box removePatch() kept, if any), else shown in the
    // panel placed as `placement` says.
    void addPatch(int width, int height, QImage image, PatchPlacement placement = PatchPlacement::Kept);
    void Pause_Video();
    void Set_Params();
    void ResizeItems();
    void updateScrollBarsMaximum(int barValX = 0, int barValY = 0);
    void onUpdateMScene(QString name);
    void onMousePressedLabelPatch(QPushButton* btn);
    void onScaleChanged();
    void onVerticalBarValueChanged(int value);
    void onHorizontalBarValueChanged(int value);
    // Hands the current stage geometry to the workers.
    void publishStage();

private slots:
    void on_btn_MoveBegin_clicked();
    void on_btn_MovePreviousFrame_clicked();
    void on_btn_StartStop_clicked();
    void on_btn_MoveNextFrame_clicked();
    void on_btn_MoveEnd_clicked();
    void on_cbox_hideBackground_stateChanged(int state);

private:
    void pauseBranch(QPushButton* button);
    void connectPanel(GraphViewPatch* panel);
    // Keeps a row-selected panel above the tinted overlay when a new panel was raised.
    void keepSelectionOnTop(QWidget* previousTop);
    QWidget* topmostChild() const;
    void applyRezoom(const stagegeometry::Rezoom& zoom);
    // Deletes the layers-panel row of the stage item `name`; the rows below move up.
    // Inside a show-list pause.
    void removeRow(const QString& name);

    // The box of the patch panel removePatch() took off, at the zoom `scale`.
    struct RemovedPatchBox {
        stagegeometry::Record record;
        QRect geometry;
        double scale = 1.0;
    };
    std::optional<RemovedPatchBox> m_removedPatchBox;
};
