/*
 * Builds a host window that owns its own model and wires these parts to it: a media drop area, one
 * timeline block, that block's timing and colour panels, and a camera button. A file dropped on
 * the drop area goes through MediaLibraryEdits into the model. When it is accepted, it also fills
 * the block. Clicking the block, or its RGB button, switches the settings area between the timing
 * panel and the colour panel. The two panels sit at one position and only one of them shows at a
 * time. The destructor ends the camera window before any member goes.
 */
#include "VideoPlayer/standaloneplaybackpanels.h"

#include "VideoPlayer/blocksettingwindow.h"
#include "VideoPlayer/camerawindow.h"
#include "VideoPlayer/medialibraryedits.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videosettingwindow.h"
#include "engine/model/pelkcore.h"

#include <QPushButton>
#include <QScrollArea>

StandalonePlaybackPanels::StandalonePlaybackPanels() : m_pelkcore(std::make_unique<PelkCore>())
{
    setWindowTitle(QStringLiteral("Talumox VUM"));
    setStyleSheet(QStringLiteral("background-color:rgb(75,85,95);"));
    resize(640, 600);

    // The media column: the tiles lie on the base, the drop area over it.
    m_mediaBase = new QScrollArea(this);
    m_mediaBase->setGeometry(10, 85, 291, 331);
    // The drop area has the base's geometry and is created after it, so it lies on top and takes
    // the drops. Its transparent background lets the base below show through.
    m_drop = new ScrollArea_forVideoFiles(this);
    m_drop->setAcceptDrops(true);
    m_drop->setGeometry(10, 85, 291, 331);
    m_drop->setWidgetResizable(true);
    m_drop->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0);"));
    m_drop->contentWidget = new QWidget;
    m_drop->setWidget(m_drop->contentWidget);
    m_pelkcore->scrArea_VideoFiles = m_drop;
    m_pelkcore->scrArea_VideoFilesBase = m_mediaBase;
    connect(m_drop, &ScrollArea_forVideoFiles::Add_VideoFile, this,
            [this](QString name, QString path, QIcon icon, double seconds) {
                // The block is refilled only when addVideoFile returns true. The timing panel is
                // shown and rebound either way, so it shows the block's current values.
                if (MediaLibraryEdits::addVideoFile(*m_pelkcore, name, path, icon, seconds) && m_block)
                    m_block->setVideo(name, path, icon, seconds);
                showTiming();
            });
    // The drop area asks this callback about each dropped name. The answer comes from
    // MediaLibraryEdits, checked against this host's model.
    m_drop->refusalOfDropped = [this](const QString& name) {
        return MediaLibraryEdits::refusalOfVideo(*m_pelkcore, name);
    };

    // The block-settings area: one panel at a time.
    // Made as windows, then laid into the host as child widgets.
    m_timing = new BlockSettingWindow;
    // Both panels share one point. The colour panel starts hidden, so the timing panel is the one
    // that shows first.
    m_timing->setParent(this);
    m_timing->move(10, 430);
    m_colours = new VideoSettingWindow(&m_pelkcore->enableMultipleOperations);
    m_colours->setParent(this);
    m_colours->move(10, 430);
    m_colours->hide();

    // The block gets the model, so its constructor installs the show publisher and connects its
    // own edit reporting.
    m_block = new VideoBlockWindow(nullptr, m_pelkcore.get());
    m_block->setParent(this);
    m_block->move(320, 85);
    // setVideo resets beginTime to 0 and endTime to the duration (754.3). The narrower 10–600 s
    // window therefore has to be set after it, or setVideo would overwrite it.
    m_block->setVideo(QStringLiteral("demo"), QStringLiteral("demo.mp4"), QIcon(), 754.3);
    m_block->beginTime = 10.0;
    m_block->endTime = 600.0;
    connect(m_block, &VideoBlockWindow::MouseClicked, this, &StandalonePlaybackPanels::showTiming);
    connect(m_block, &VideoBlockWindow::RGBSettingsClicked, this, &StandalonePlaybackPanels::showColours);
    // The timing panel is bound here, so it shows the block's values before any click.
    m_timing->SetParams(m_block);

    m_camera = std::make_unique<CameraWindow>(m_pelkcore.get(), this);
    m_cameraButton = new QPushButton(QStringLiteral("Camera"), this);
    m_cameraButton->setGeometry(320, 160, 101, 24);
    m_cameraButton->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    // FindDevices runs on every click, so the device list is searched again each time the window
    // is shown.
    connect(m_cameraButton, &QPushButton::clicked, this, [this] {
        m_camera->FindDevices();
        m_camera->show();
    });
}

StandalonePlaybackPanels::~StandalonePlaybackPanels()
{
    // The camera window joins its preview before anything else goes.
    m_camera.reset();
}

// The colour panel is hidden before the timing panel is shown, so the two never show together.
// Rebinding on each call picks up values changed since the last one.
void StandalonePlaybackPanels::showTiming()
{
    m_colours->hide();
    m_timing->show();
    if (m_block)
        m_timing->SetParams(m_block);
}

// Mirrors showTiming: the timing panel is hidden first, then the colour panel is shown and rebound
// to the block.
void StandalonePlaybackPanels::showColours()
{
    m_timing->hide();
    m_colours->show();
    if (m_block)
        m_colours->SetParams(m_block);
}
