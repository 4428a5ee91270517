#pragma once
// The animation editor: the user picks an animation kind from one of two lists,
// tunes it in the kind's settings window, the colour picker and the common
// settings of the top bar while the kind's preview runs on the editor's preview
// panel and, sampled, on its patch panel and the LEDs; opens and saves the
// settings as a kmxa file; and hands the finished clip over with "Add and Close".
//
// GUI thread only. At most one preview thread runs: every selection stops and
// joins the running one before the next kind starts (AnimationPreviewThreads).
// Settings are written under the settings lock (PreviewExclusion), so a preview
// copies either the whole record before an edit or the whole record after it.
//
// Use by the main window:
//  - construct once with the model and the sampling function bound to the
//    output pass (previewSamplingFunction());
//  - new clip: set isNewAnimation, call SetLabel() (a patch with LED positions
//    must exist), show();
//  - reopen clip i: openClip(i, its list mode, its row), show();
//  - createVideoIcon() is emitted by "Add and Close" once the preview has
//    stopped; clip() then holds what to store (new clip or replacement).
//  - closeThreads() before the patch editor changes the patch.

#include "engine/drawing/animationalgorithms.h"
#include "Animations/previewexclusion.h"
#include "engine/model/animationsettings.h"

#include <QMainWindow>
#include <QStringList>

#include <map>
#include <memory>

class AnimationPreviewThreads;
class AnimationSettingsWindow;
class CaptureWindow;
class GraphViewPatch;
class PelkCore;
class RGBTabWindow;

namespace Ui {
class MainAnimationWindow;
}

class MainAnimationWindow : public QMainWindow {
    Q_OBJECT
public:
    enum AnimationModel { VideoAnimation = 0, FountainAnimation = 1 };

    // What "Add and Close" hands over: copies taken after the preview stopped.
    struct AnimationClip {
        pelk::AnimationSettings settings;
        pelk::AnimationDynamicParams state;
        pelk::VideoAnimationType kind = pelk::None;
        AnimationModel model = VideoAnimation;
        int listIndex = 0;
        bool isNew = true;
        int vectorIndex = -1; // the clip to replace when !isNew
    };

    MainAnimationWindow(PelkCore* pelkcore, AnimationAlgorithms::SamplingFunction sampler, QWidget* parent = nullptr);
    // Stops and joins the preview before any panel goes.
    ~MainAnimationWindow() override;

    // Places the patch on the editor's patch panel (the first call also sizes the
    // animation to the patch and builds the settings windows and the previews);
    // later calls restart the selected kind.
    void SetLabel();
    // The clip of the media library at clipIndex opened for editing: its settings
    // become the editor's and its kind is selected in the list of mode.
    void openClip(int clipIndex, int mode, int row);
    // Reads a kmxa file into the editor (false, with a message, when refused:
    // nothing changes then).
    bool openAnimationFile(const QString& fileName);
    // Writes the editor's settings, current row and kind to a kmxa file.
    bool saveAnimationFile(const QString& fileName);

    // The clip of the last "Add and Close".
    const AnimationClip& clip() const { return m_clip; }

    // The angle folded into -180..180.
    static int normalizeAngle(int angle);
    // The frame delay, in milliseconds, of a position of the speed slider.
    static int delayForSpeed(int value);

    // The settings window of kind (null when it has none or none was built yet).
    AnimationSettingsWindow* settingsWindow(pelk::VideoAnimationType kind) const;
    // The previews (null until the first SetLabel or selection).
    AnimationPreviewThreads* previewThreads() const { return m_previews.get(); }
    CaptureWindow* captureFrame() const { return m_capture; }
    GraphViewPatch* previewPanel() const { return m_preview; }

    bool isNewAnimation = true;
    int animationVectorIndex = -1;
    int animationListIndex = 0;
    AnimationModel animModel = VideoAnimation;
    QStringList videoAnimationItems;
    QStringList fountainAnimationItems;

    Ui::MainAnimationWindow* ui;
    RGBTabWindow* rgbTabWindow = nullptr;
    PelkCore* pelkcore;
    GraphViewPatch* lblPatch = nullptr;
    AnimationAlgorithms::SamplingFunction GetSumRGBValueFunc;

signals:
    void createVideoIcon();

public slots:
    void onLabelAnimationSizeChanged(QSize size);
    void onUpdateMScene(QString obj_Name);
    void closeThreads();
    void ChangeCurrentAnimation(int animModeIndex, int animTypeIndex);
    void UpdateValues();
    void UpdateRGBTabColorParams();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_cbox_AnimationType_currentIndexChanged(int index);
    void on_list_Animation_currentRowChanged(int currentRow);
    void on_checkBox_clicked(bool checked);
    void on_cbox_HideBackground_clicked(bool checked);
    void on_horizontalSlider_valueChanged(int value);
    void on_txt_Width_textEdited(const QString& text);
    void on_txt_Height_textEdited(const QString& text);
    void on_sld_Direction_valueChanged(int value);
    void on_txt_Angle_returnPressed();
    void on_cbox_ManuelWhiteChannel_clicked(bool checked);
    void on_cbox_ManuelWhiteChannel_stateChanged(int state);
    void on_sld_WhiteChannel_valueChanged(int value);
    void on_txt_WhiteChannel_textEdited(const QString& text);
    void on_btn_Open_clicked();
    void on_btn_SaveAnimation_clicked();
    void on_btn_Save_clicked();
    void on_actionOpen_Animation_triggered();
    void on_actionSave_Animation_triggered();

private:
    void ItemSelectionForVideo(int currentRow);
    void ItemSeletionForFountain(int currentRow);
    // Records kind, shows its settings window (and the capture frame), hands its
    // colour roles (LED list only) and starts its preview unless it runs already.
    void selectKind(pelk::VideoAnimationType kind, bool handRoles);
    // Builds the patch panel, every settings window and the previews once.
    void ensureWorkers();
    // Stops and joins every preview, hides the capture frame.
    void stopPreviews();
    // Takes the shown settings window out of the area under the list.
    void takeSettingsWindow();
    // Shows the common settings of the record in the top bar, storing nothing.
    void showCommonSettings();
    // Stores a new animation size and fits the preview panel to it.
    void applySize(int width, int height);
    void askAndOpenFile();
    void askAndSaveFile();

    PreviewExclusion m_exclusion;
    GraphViewPatch* m_preview = nullptr;
    CaptureWindow* m_capture = nullptr;
    std::map<int, AnimationSettingsWindow*> m_windows;
    std::unique_ptr<AnimationPreviewThreads> m_previews;
    bool m_patchPlaced = false;
    AnimationClip m_clip;
};
