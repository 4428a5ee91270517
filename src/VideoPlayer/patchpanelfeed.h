#pragma once
// The GUI side of the playback loop's patch image: shows each frame's LED image on the
// stage's patch panel (PelkCore::patchInfo.patch), scaled to the panel, and the patch
// picture while playback is paused; keeps PelkCore::currPatchImage. Lives on the GUI
// thread; the player's signals reach it queued, and whatever was still queued for it is
// dropped with it, so a feed that goes with its stage never reads a deleted panel.

#include <QImage>
#include <QObject>

class PelkCore;
class VideoPlayerThread;

class PatchPanelFeed : public QObject {
    Q_OBJECT
public:
    PatchPanelFeed(PelkCore* pelkcore, VideoPlayerThread* player, QObject* parent = nullptr);

public slots:
    // A frame's LED image; null or unusable: the panel shows the default picture.
    void showLedImage(QImage image);
    // The loop is idle in its pause wait: the panel shows the patch picture.
    void showPatchPicture();

private:
    // The default picture at the panel's size, in the pixmaps' format: made once per
    // picture and size, not every frame.
    QImage defaultPicture(const QSize& size);

    PelkCore* m_pelkcore;
    VideoPlayerThread* m_player;
    QImage m_default;
    qint64 m_defaultKey = 0;
};
