#pragma once
// The one shared model of a run. Its members are public and read and written
// directly by the windows and worker threads; ARCHITECTURE.md gives, for every
// member group, the guard or hand-over that makes that safe across threads.

#include "engine/model/animationdynamicparams.h"
#include "engine/model/animationsettings.h"
#include "engine/model/artnetpackets.h"
#include "engine/model/datagrambatch.h"
#include "engine/model/outgoingdatagram.h"
#include "engine/model/patchrecords.h"
#include "engine/model/showlistgate.h"
#include "engine/model/patchcreationstyle.h"
#include "engine/model/playflag.h"
#include "engine/model/clipstatelocks.h"
#include "engine/model/showsnapshot.h"
#include "engine/model/stagesnapshot.h"

#include <QHostAddress>
#include <QImage>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWindow>
#include <opencv2/core.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

class FrameSink;
class VideoIconClass;
class ScrollArea_forVideoFiles;
class ScrollArea_VideoEditBase;
class LabelVideoDisplayLayer;
class VideoBlockWindow;
class PButton_AddBlock;
class CaptureWindow;
class _3DDisplayView;
class QScrollArea;
class QPushButton;
class QComboBox;
class QSpinBox;
class QLabel;
class QListWidget;
class QIcon;
class QUdpSocket;

class PelkCore {
public:
    // Records and enumerations of the model (defined beside it, named here).
    using Device = pelk::Device;
    using Universe = pelk::Universe;
    using Fixture = pelk::Fixture;
    using SubItemVariables = pelk::SubItemVariables;
    using IPVariables = pelk::IPVariables;
    using PatchInfo = pelk::PatchInfo;
    using DeviceType = pelk::DeviceType;
    using RGBColorSpace = pelk::RGBColorSpace;
    using PatternType = pelk::PatternType;
    using IpType = pelk::IpType;
    using AnimationSettings = pelk::AnimationSettings;
    using AnimationDynamicParams = pelk::AnimationDynamicParams;
    using VideoAnimationType = pelk::VideoAnimationType;
    using SimpleImageSetting = pelk::SimpleImageSetting;
    using ColorBreathSetting = pelk::ColorBreathSetting;
    using InteractiveSpectrumSetting = pelk::InteractiveSpectrumSetting;
    using ScanLineSetting = pelk::ScanLineSetting;
    using SlidingTextSetting = pelk::SlidingTextSetting;
    using BubblesSetting = pelk::BubblesSetting;
    using RainSetting = pelk::RainSetting;
    using BallSetting = pelk::BallSetting;
    using RadarCircleSetting = pelk::RadarCircleSetting;
    using ColorWaveSetting = pelk::ColorWaveSetting;
    using SinCosGraphSetting = pelk::SinCosGraphSetting;
    using CrossLineSetting = pelk::CrossLineSetting;
    using SmoothLineSettings = pelk::SmoothLineSettings;
    using ImageSetting = pelk::ImageSetting;
    using RaysSetting = pelk::RaysSetting;
    using ShootingStarSetting = pelk::ShootingStarSetting;
    using PlasmaSetting = pelk::PlasmaSetting;
    using RainbowSetting = pelk::RainbowSetting;
    using NightSkySetting = pelk::NightSkySetting;
    using WaveSetting = pelk::WaveSetting;
    using StepperSetting = pelk::StepperSetting;
    using RandomHeightsF = pelk::RandomHeightsF;
    using AudioSpectrumS = pelk::AudioSpectrumS;
    using WaveAlignment = pelk::WaveAlignment;
    using StepperDir = pelk::StepperDir;
    using Ball = pelk::Ball;
    using Rain = pelk::Rain;
    using Bubble = pelk::Bubble;
    using ScanLineS = pelk::ScanLineS;
    using CrossLineS = pelk::CrossLineS;
    using RayS = pelk::RayS;
    using ShootingStarS = pelk::ShootingStarS;
    using NightSkyStar = pelk::NightSkyStar;
    using NightSkyStarStates = pelk::NightSkyStarStates;
    using artnet_poll_s = pelk::artnet_poll_s;
    using artnet_poll_t = pelk::artnet_poll_t;
    using artnet_reply_s = pelk::artnet_reply_s;
    using artnet_reply_t = pelk::artnet_reply_t;
    using artnet_dmx_s = pelk::artnet_dmx_s;
    using artnet_dmx_t = pelk::artnet_dmx_t;
    using artnet_dmx1024Casting_s = pelk::artnet_dmx1024Casting_s;
    using artnet_dmx1024Casting_t = pelk::artnet_dmx1024Casting_t;
    using artnet_dmxORN_s = pelk::artnet_dmxORN_s;
    using artnet_dmxORN_t = pelk::artnet_dmxORN_t;
    using ArtPollReplyPackage = pelk::ArtPollReplyPackage;

    struct VideoFile {
        int defPosX = 0;
        int defPosY = 0;
        QString fileName;
        VideoIconClass* fileClass = nullptr;
    };

    struct VideoEditItem {
        QVector<VideoBlockWindow*> blockWindows;
        PButton_AddBlock* blockButton = nullptr;
        int currDisplayIndex = -1;
        QVector<int> selectedWindowIndex;
        QLabel* lbl_SelectedItem = nullptr;
    };

    enum VideoPlayerCommand : int {
        MoveBegin = 0,
        MoveEnd = 1,
        MovePreviousFrame = 2,
        MoveNextFrame = 3,
        Empty = 4,
        PressedStick = 5
    };

    struct VideoPlay {
        explicit VideoPlay(ShowListGate& gate) : PlayPause(gate) {}
        // Written by the stage's transport (through VideoPlayerThread's pauseAndWait()
        // and resumePlayback()) and the preview's tests; every store wakes playback.
        PlayFlag PlayPause;
        std::atomic<VideoPlayerCommand> command{Empty};
    };

    enum DataMethods : int {
        SinglePixel = 0,
        ArithmeticMean = 1,
        GaussianFilter = 2,
        MedianFilter = 3,
        TrimmedMean = 4,
        BilateralFilter = 5
    };

    // What the playback thread samples and sends: an immutable copy of the patch,
    // published by the GUI thread after each edit (see publishPatch()).
    struct PatchSnapshot {
        QVector<Device> devices;
        QVector<QPoint> pixelPositions; // patchInfo.def_pikselsPos
        int pointSpacing = 10;          // patchInfo.def_PointSpacing
        QSize designSize;               // patchInfo.def_Size
        DeviceType deviceType = pelk::ArtNet;
        int maxChannelSize = 0;
    };

    PelkCore();
    ~PelkCore();
    PelkCore(const PelkCore&) = delete;
    PelkCore& operator=(const PelkCore&) = delete;

    // ---- Media library (GUI thread only) ----
    ScrollArea_forVideoFiles* scrArea_VideoFiles = nullptr;
    QScrollArea* scrArea_VideoFilesBase = nullptr;
    QVector<VideoFile> videoFiles;
    int videoCount = -1;
    bool isDragging = false;
    QPoint startPos{0, 0};
    VideoIconClass* draggedItem = nullptr;
    std::function<void(int, int, int)> onClickedItem;

    // ---- Stage and timeline widgets (GUI thread only) ----
    QPushButton* btnRestart = nullptr;
    QPushButton* btnAddDisplay = nullptr;
    QPushButton* btnRemoveDisplay = nullptr;
    QComboBox* cbox_Display = nullptr;
    ScrollArea_VideoEditBase* scrArea_VideoEditBase = nullptr;

    // ---- View state ----
    std::atomic<double> videoScale{1.0};
    std::atomic<double> animationPreviewScale{1.0};
    int layerCount = -1;
    int horizontalBar_value = 0;
    int verticalBar_value = 0;
    std::atomic<int> videoDelay{30};
    std::atomic<bool> hideVideoBackground{false};
    std::atomic<bool> enableMultipleOperations{false};

    // ---- Timeline and scene lists: edited by the GUI inside showGate.pause() ----
    QVector<VideoEditItem> videoEditItems;
    std::atomic<QPoint> viewBlockIndex{QPoint(-1, -1)};
    // The scene panels as frame sinks; the windows cast them back to their widgets.
    QVector<FrameSink*> lbl_Displays;
    QVector<LabelVideoDisplayLayer*> lbl_DisplayLayerItems;
    int displayCount = 1;
    // Entries are written by renderers and read by playback under framesMutex.
    QVector<cv::Mat> curr_Frames;

    // ---- Output options ----
    std::atomic<bool> simulatePatch{false};
    std::atomic<bool> manuelWhiteChannelState{false};
    std::atomic<int> manuelWhiteChannelValue{0};
    QString recordingPath = QStringLiteral("NaN");
    std::atomic<DataMethods> currDataMethod{SinglePixel};

    // ---- Playback ----
    VideoPlay videoPlay{showGate};
    std::atomic<int> cameraIndex{-1};
    // The stage's patch panel.
    FrameSink* patch = nullptr;

    // ---- Animation ----
    std::atomic<VideoAnimationType> animationType{pelk::None};
    FrameSink* lbl_AnimationPreview = nullptr;
    // Written by the GUI under settingsMutex; workers take copies with animationSettingsCopy().
    AnimationSettings animationSettings;
    CaptureWindow* capture = nullptr;
    // Used by the running preview worker under dynamicParamsMutex.
    AnimationDynamicParams animationDynamicParams;
    // Clip lists: edited by the GUI inside showGate.pause(); a renderer draws with
    // its clip's animations_D entry holding clipStateLocks.forClip(index).
    QVector<AnimationSettings> animations;
    QVector<AnimationDynamicParams> animations_D;

    // ---- Patch editing (GUI thread only) ----
    PatchCreationStyles::PatchCreationStyle patch_Style = PatchCreationStyles::HandCursor;
    const std::array<char, 10> DEVICE_TYPE_ORNIK;
    const std::array<char, 10> DEVICE_TYPE_ORNA;
    const std::array<char, 10> DEVICE_TYPE_MARDO;
    const std::array<char, 10> DEVICE_TYPE_TIVAN;
    const std::array<char, 10> DEVICE_TYPE_OTHER;
    const std::array<char, 10> DEVICE_TYPE_NoDevice;
    PatternType patternType = pelk::Begin_LB_To_Up;
    std::atomic<DeviceType> currDeviceType{pelk::ArtNet};
    int curr_UniverseIndex = 0;
    int curr_DeviceIndex = 0;
    int curr_FixtureIndex = 0;
    std::array<RGBColorSpace, 6> currColorSpace{pelk::R, pelk::G, pelk::B, pelk::N, pelk::N, pelk::N};
    std::atomic<int> MaxChannelSize{0};
    int currChSize = 3;
    std::atomic<int> FPS{30};
    QSpinBox* sBoxFPS = nullptr;
    IPVariables ipVariables;
    // The patch. Only the GUI thread touches it; workers read patchSnapshot().
    QVector<Device> devices;
    QVector<QVector<Device>> qv_deviceChange;
    QVector<std::tuple<int, int, int>> qv_deviceindexes;
    int NumberOfHorizontalLed = 0;
    int NumberOfVerticalLed = 0;
    // GUI thread only; workers read the positions from patchSnapshot().
    PatchInfo patchInfo;

    // ---- Network: buffers and counter are used under outputMutex ----
    artnet_dmxORN_t DMXORN;
    // 32 bits: a 16-bit counter would wrap after some 36 minutes at 30 FPS.
    quint32 time = 0;
    artnet_poll_t ArtnetPoll;
    artnet_dmx_t DMX512ArtNet;
    artnet_dmx1024Casting_t DMX1024ArtNet;
    // Appended and refreshed by the GUI, searched by playback, under artPollMutex.
    QVector<ArtPollReplyPackage> ArtPollReplyVec;
    std::atomic<bool> udpTransferOpen{false};
    std::atomic<bool> fullChannelOpen{false};
    std::atomic<bool> is1024Channel{false};
    // A GUI-thread object: it receives replies there. Workers send with sendDatagram().
    QUdpSocket* udpSocket = nullptr;

    // ---- 3-D view ----
    _3DDisplayView* _3dDisplayView = nullptr;
    std::atomic<float> a{-1.2f};
    std::atomic<float> b{-0.25f};
    std::atomic<float> c{0.0f};
    // Written by the sampling passes and read by the projection under patchImageMutex.
    QImage currPatchImage;

    // ---- Guards ----
    ShowListGate showGate;
    mutable std::mutex framesMutex;
    mutable std::mutex settingsMutex;
    mutable std::mutex dynamicParamsMutex;
    mutable std::mutex clipStateMutex;
    mutable std::mutex outputMutex;
    mutable std::mutex artPollMutex;
    mutable std::mutex patchImageMutex;
    // One lock per clip's running state (renderers); clipStateMutex guards its table.
    ClipStateLocks clipStateLocks{clipStateMutex};

    // ---- Patch hand-over ----
    // GUI thread: publishes the current devices and patchInfo positions to the workers.
    // Once the canvas exported the patch (patchInfo.def_Origin set) the positions are
    // first taken afresh from the devices, so devices and LEDs come from one state.
    void publishPatch();
    // Any thread: the patch as last published (never null).
    std::shared_ptr<const PatchSnapshot> patchSnapshot() const;

    // ---- Stage hand-over ----
    // GUI thread: publishes the stage geometry after each change of a panel's place,
    // size or visibility, of the stacking order, of the zoom or of the scene list.
    void publishStage(StageSnapshot stage);
    // Any thread: the stage as last published (never null; empty before the first).
    std::shared_ptr<const StageSnapshot> stageSnapshot() const;

    // ---- Show hand-over ----
    // How one selection (of a layer for a scene) changed in an edit.
    struct SelectionEdit {
        enum Kind {
            // The user chose the block, even when it stays the one selected.
            UserChoice,
            // The GUI followed a report of the scene's renderer (the layer moved on):
            // not a choice, so the renderer does not take it for one.
            FollowedReport
        };
        int layer = -1;
        int scene = -1;
        Kind kind = UserChoice;
    };
    // GUI thread: publishes the timeline's blocks and selections and the clips'
    // settings after each edit, like the patch hand-over. Stamps each selection with
    // its choice (ShowSnapshot::Layer::choices): a changed selection gets a new stamp,
    // as does the edit's selection when it is a user's choice; an unchanged one and one
    // that followed a report keep theirs. A stamp is never given twice, and stays with
    // its layer and scene (see removeSceneChoices()), so a stamp names the one
    // selection it was given to.
    void publishShow(ShowSnapshot show, const SelectionEdit* edit = nullptr);
    // GUI thread, with the scene's selections removed from the layers: scene `scene`
    // is gone, the later scenes move down one. Their selections keep their stamps at
    // their new places; the removed scene's stamps stand nowhere any more.
    void removeSceneChoices(int scene);
    // GUI thread: another show replaces this one (a project opened). Every selection
    // published from now on gets a new stamp, so no stamp given before stands.
    void renewChoices();
    // Any thread: the show as last published (never null; empty before the first).
    std::shared_ptr<const ShowSnapshot> showSnapshot() const;
    // GUI thread: the function that builds the show from the timeline's widgets. Set
    // by the GUI (the engine knows no block widget); the thread that sets it is the
    // one refreshShow() runs it on.
    void setShowSource(std::function<ShowSnapshot()> source);
    bool hasShowSource() const;
    // Builds the show with the source and publishes it; does nothing without a
    // source or on another thread than the source's.
    void refreshShow();
    // The same after an edit of one selection (see SelectionEdit).
    void refreshShow(const SelectionEdit& edit);

    // ---- Clip running states ----
    // Any thread: a copy of clip `index`'s running state, taken between two drawings of
    // the clip (under its lock); its picture is its own. A default state for no such clip. The list's
    // length changes only inside a show-list pause, which the GUI (the caller) owns.
    AnimationDynamicParams clipStateCopy(int index);

    // ---- Settings hand-over ----
    AnimationSettings animationSettingsCopy() const;
    template <class F>
    void editAnimationSettings(F&& edit)
    {
        std::lock_guard<std::mutex> lock(settingsMutex);
        edit(animationSettings);
    }

    // ---- Screen-capture region ----
    // GUI thread: the on-screen rectangle of the capture frame, published whenever it
    // moves or resizes; drawings on worker threads read the copy, never the widget.
    void publishCaptureRegion(const QRect& region);
    QRect captureRegionCopy() const;

    // ---- Sending ----
    // GUI thread: the socket that sendDatagram() writes through (null detaches). Assign
    // the socket only through here: the model sends through its own duplicate of the
    // socket's descriptor, renewed on the socket's rebinds and closes and dropped when
    // the socket is destroyed.
    void attachUdpSocket(QUdpSocket* socket);
    // Any thread: sends one datagram through the attached socket's descriptor.
    // Returns the bytes sent, or -1 when no socket is attached or the send fails.
    qint64 sendDatagram(const char* data, qint64 size, const QHostAddress& address, quint16 port);
    // The same for a batch, in order, through as few system calls as the kernel
    // allows (see DatagramBatch). sent[i] is datagram i's bytes, or -1 with errors[i]
    // its errno.
    void sendDatagrams(const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors);

    // ---- Edits of the project (GUI thread) ----
    // Every edit of what the project file keeps reports here: a tile added, the patch
    // published, a block or scene changed by the user. The main window installs the
    // receiver, which marks the project changed since its last save or open.
    std::function<void()> onProjectEdited;
    void markProjectEdited()
    {
        if (onProjectEdited)
            onProjectEdited();
    }

    // ---- Operations specified elsewhere ----
    void ADD_VIDEOFILE(QString fileName, QString path, QIcon icon, double duration, int animationVectorIndex,
                       int animationListIndex, int animType);
    void SET_BACKGROUNDOFVIDEOFILE(QMouseEvent* event, QPoint position, int openMode);
    QImage matToQImage(const cv::Mat& mat) const;
    // A BGR frame as a panel shows it (Format_RGB32, the pixmaps' own format), so the
    // GUI thread only copies it into the panel's pixmap; null for other frame types.
    static QImage matToDisplayImage(const cv::Mat& mat);
    // A matrix with its own pixels (blue-green-red order): 32-bit formats give four
    // channels, RGB888 and palette pictures three; other formats give an empty one.
    cv::Mat QImageToMat(QImage image);
    static void SHOW_MESSAGEBOX_MESSAGE(QString msg);
    void ADD_MESSAGE(QString msg);
    bool SaveToJSON(const AnimationSettings& settings, const QString& fileName, int row);
    bool ReadFromJson(AnimationSettings& settings, const QString& fileName, QListWidget* lw, int* row);
    // As above; *kind receives the stored animation kind, or -1 when the file does not say.
    bool ReadFromJson(AnimationSettings& settings, const QString& fileName, QListWidget* lw, int* row, int* kind);

private:
    mutable std::mutex m_snapshotMutex;
    std::shared_ptr<const PatchSnapshot> m_snapshot;
    void refreshSendDescriptor();
    // Closes the duplicate and duplicates source (-1: none); m_socketMutex held.
    void replaceSendDescriptorLocked(qintptr source);
    mutable std::mutex m_socketMutex;
    qintptr m_sendDescriptor = -1; // owned: a dup() of the socket's descriptor
    DatagramBatch m_batch;         // sends batches through it
    QList<QMetaObject::Connection> m_socketConnections;
    mutable std::mutex m_captureMutex;
    QRect m_captureRegion;
    mutable std::mutex m_stageMutex;
    std::shared_ptr<const StageSnapshot> m_stage;
    mutable std::mutex m_showMutex;
    std::shared_ptr<const ShowSnapshot> m_show;
    std::function<ShowSnapshot()> m_showSource; // GUI thread only
    std::thread::id m_showSourceThread;
    quint64 m_choiceStamps = 0; // GUI thread only: the last choice stamp given
    // GUI thread only: per layer, the selections and stamps as last published, by the
    // scenes' places now; publishShow() compares with these.
    struct StampedSelections {
        QVector<int> selected;
        QVector<quint64> choices;
    };
    QVector<StampedSelections> m_stamped;
};
