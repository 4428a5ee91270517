/*
 * Feeds the player's per-frame LED images to the stage's patch panel on the GUI thread.
 * showLedImage scales each usable image to the panel, or shows a cached default picture, and
 * stores the image in PelkCore::currPatchImage under its mutex. showPatchPicture runs queued on
 * pauseEntered and shows the patch picture, but only while the player is still idle in its pause.
 */
#include "VideoPlayer/patchpanelfeed.h"

#include "Patch/graphviewpatch.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/model/pelkcore.h"

#include <QPixmap>

#include <algorithm>

namespace {
bool panelShows(const GraphViewPatch* panel)
{
    // A panel that is being pressed, or is hidden, gets the default picture instead of the LED
    // image.
    return panel && !panel->pressed && !panel->isHidden();
}
} // namespace

PatchPanelFeed::PatchPanelFeed(PelkCore* pelkcore, VideoPlayerThread* player, QObject* parent)
    : QObject(parent), m_pelkcore(pelkcore), m_player(player)
{
    connect(player, &VideoPlayerThread::patchImageReady, this, &PatchPanelFeed::showLedImage);
    connect(player, &VideoPlayerThread::pauseEntered, this, &PatchPanelFeed::showPatchPicture, Qt::QueuedConnection);
}

void PatchPanelFeed::showLedImage(QImage image)
{
    // The panel is looked up again on every call, so a missing panel ends the call.
    GraphViewPatch* panel = GraphViewPatch::of(m_pelkcore->patchInfo.patch);
    if (!panel)
        return;
    // Premultiplied images count as unusable, like null ones.
    const bool usable = !image.isNull() && image.depth() > 0 && image.format() != QImage::Format_ARGB32_Premultiplied;
    QImage shown;
    QImage current;
    if (panelShows(panel) && usable) {
        const QSize design = m_pelkcore->patchInfo.def_Size;
        const double scale = m_pelkcore->videoScale;
        double s = 0.0;
        if (design.width() > 0 && design.height() > 0 && scale > 0.0)
            s = std::max(panel->width() / scale / design.width(), panel->height() / scale / design.height());
        // Smooth scaling is used when LEDs land at most 2 screen pixels apart; for example,
        // spacing 4 at s 0.4 gives 1.6. Wider spacing scales fast and keeps blocky LEDs.
        const bool smooth = m_pelkcore->patchInfo.def_PointSpacing * s <= 2.0;
        shown = image.scaled(panel->size(), Qt::IgnoreAspectRatio,
                             smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
        // currPatchImage keeps the unscaled LED image; for the default case it keeps the scaled
        // picture.
        current = image;
    } else {
        shown = defaultPicture(panel->size());
        current = shown;
    }
    panel->setImage(shown);
    std::lock_guard<std::mutex> lock(m_pelkcore->patchImageMutex);
    m_pelkcore->currPatchImage = current;
}

QImage PatchPanelFeed::defaultPicture(const QSize& size)
{
    const QImage& picture = m_player->imgDef;
    // The cache is made again when the panel size changes or the player's default picture changes
    // (its cache key).
    if (m_default.size() != size || m_defaultKey != picture.cacheKey()) {
        m_default = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                   : QImage::Format_RGB32);
        m_defaultKey = picture.cacheKey();
    }
    return m_default;
}

void PatchPanelFeed::showPatchPicture()
{
    GraphViewPatch* panel = GraphViewPatch::of(m_pelkcore->patchInfo.patch);
    // A pause signal that arrives after the player has left the pause does nothing.
    if (!panel || !m_player->isIdleInPause())
        return;
    panel->setImage(m_pelkcore->patchInfo.defn_Pixmap.toImage().scaled(panel->size(), Qt::IgnoreAspectRatio,
                                                                    Qt::FastTransformation));
}
