/*
 * Builds the data the project tests save and open: real media files on disk, a small patch, a
 * universe filled to its limits, clip library items and a whole sample show. sample() is the main
 * entry point. It refers by path to the files makeMedia() writes, so makeMedia() must have run on
 * the same folder first. It calls clipItem() and patch() for its library and stage. Every value
 * that changes with variant is derived from it, so the same variant always yields the same
 * snapshot.
 */
#include "projectfixture.h"

#include "renderfixture.h"

#include <QDir>
#include <QFile>

#include <opencv2/imgproc.hpp>

namespace projectfixture {

void makeMedia(const QString& mediaDir)
{
    // Real files, so that opening a project reads their thumbnails and durations.
    QDir().mkpath(mediaDir);
    // Writes ten 8x6 frames at 25 fps tagged 1, and a 4x4 image of one colour. A failure to write
    // only warns, so the caller carries on.
    if (renderfixture::writeTaggedVideo(mediaDir, QStringLiteral("clip.mp4"), 10, 25, 1).isEmpty() ||
        renderfixture::writeImage(mediaDir, QStringLiteral("still.png"), cv::Mat(4, 4, CV_8UC3, cv::Scalar(9, 8, 7)))
            .isEmpty())
        qWarning("projectfixture: the media files could not be written");
}

pelk::Universe widestUniverse()
{
    // Integer division: 512 / 6 gives 85 fixtures, 510 channels in all.
    constexpr int fixtures = 512 / 6;
    pelk::Universe u;
    u.subItemVariables.UniverseName = QString(64, QLatin1Char('W'));
    u.subItemVariables.Universe = 15;
    u.subItemVariables.Subnet = 15;
    u.subItemVariables.Net = 127;
    u.subItemVariables.cboxIndex = 9999;
    u.subItemVariables.FPS = 40;
    u.subItemVariables.startAddress = 2;
    u.ipCode = {255, 255, 255, 255};
    for (int i = 0; i < fixtures; ++i) {
        pelk::Fixture f;
        f.ch_Size = 6;
        f.rgb_ColorSpace = {pelk::Ww, pelk::Ww, pelk::Ww, pelk::Ww, pelk::Ww, pelk::Ww};
        f.LedPosInU = {QPoint(399, 299)};
        u.fixtures.append(f);
    }
    // Kept equal to the channel count of the fixtures appended above: 6 × 85 = 510.
    u.TotalChannel_Size = 6 * fixtures;
    return u;
}

patchfile::Content patch(int ledCount)
{
    patchfile::Content c;
    pelk::Device d;
    d.deviceType = pelk::ArtNet;
    d.deviceSize = 1;
    pelk::Universe u;
    u.subItemVariables.UniverseName = QStringLiteral("Row");
    u.ipCode = {127, 0, 0, 1};
    pelk::Fixture f;
    // Places the LEDs at x = 1 to ledCount on row y = 2; with the default of 4 they sit at (1,2)
    // to (4,2).
    for (int i = 0; i < ledCount; ++i)
        f.LedPosInU.append(QPoint(1 + i, 2));
    u.fixtures.append(f);
    // The product is taken in qint64 rather than int.
    u.TotalChannel_Size = qint64(ledCount) * f.ch_Size;
    d.universe.append(u);
    c.devices.append(d);
    c.base = cv::Mat::zeros(60, 80, CV_8UC3);
    c.line = cv::Mat::zeros(60, 80, CV_8UC3);
    c.background = cv::Mat::zeros(60, 80, CV_8UC3);
    // Only the base layer is drawn: a filled green band from (2,2), 5 pixels tall and 5 pixels
    // wide per LED, so 20 pixels for 4 LEDs on the 80x60 canvas. The line and background layers
    // stay black.
    cv::rectangle(c.base, cv::Rect(2, 2, 5 * ledCount, 5), cv::Scalar(0, 255, 0), cv::FILLED);
    return c;
}

project::LibraryItem clipItem(const QString& title, int vectorIndex, int listIndex)
{
    project::LibraryItem item;
    item.fileName = title;
    // The key always carries the SimpleColor prefix whatever the title, so callers wanting another
    // kind overwrite filePath, as sample() does for Plasma.
    item.filePath = QStringLiteral("SimpleColor:%1TalumoxAnim").arg(vectorIndex);
    item.vectorIndex = vectorIndex;
    item.listIndex = listIndex;
    return item;
}

project::Snapshot sample(const QString& mediaDir, int variant)
{
    project::Snapshot s;
    project::LibraryItem video;
    video.fileName = QStringLiteral("clip.mp4");
    video.filePath = mediaDir + QStringLiteral("/clip.mp4");
    project::LibraryItem still = video;
    still.fileName = QStringLiteral("still.png");
    still.filePath = mediaDir + QStringLiteral("/still.png");
    // The order matters: indexes 1 and 3 are the clips, which the clip blocks below reach by
    // index.
    s.library = {video, clipItem(QStringLiteral("Simple Color"), 0), still, clipItem(QStringLiteral("Plasma"), 1, 18)};
    // clipItem wrote a SimpleColor key for the Plasma item; this replaces it with the Plasma key
    // for vectorIndex 1.
    s.library[3].filePath = QStringLiteral("Plasma:1TalumoxAnim");

    project::Clip simple;
    simple.kind = pelk::SimpleColor;
    simple.settings.simpleSettings.color = QColor(10 + variant, 20, 30);
    project::Clip plasma;
    plasma.kind = pelk::Plasma;
    plasma.settings.width = 64 + variant;
    s.clips = {simple, plasma};

    project::Layer first;
    project::Block media;
    media.path = video.filePath;
    media.title = video.fileName;
    media.duration = 12.5;
    media.endTime = 12.5;
    // Each variant moves the media block's start; for example, variant 2 begins at 3.25.
    media.beginTime = 1.25 + variant;
    media.speed = 1.5;
    media.AppendedR = 10;
    media.AppendedW = -5;
    media.whiteChannelState = true;
    media.Contrast = 7;
    // mpos holds the block's layer and place: (0,0), (0,1) and (0,2) on this layer, and (1,0) for
    // the Plasma block.
    media.mpos = QPoint(0, 0);
    project::Block empty;
    empty.mpos = QPoint(0, 1);
    project::Block clipBlock;
    clipBlock.path = s.library[1].filePath;
    clipBlock.title = QStringLiteral("Simple Color");
    clipBlock.duration = 120;
    clipBlock.endTime = 120;
    clipBlock.mpos = QPoint(0, 2);
    first.blocks = {media, empty, clipBlock};
    first.currDisplayIndex = 0;
    // Holds one entry per scene: scene 0 shows block 0 (the media) and scene 1 shows block 2
    // (Simple Color).
    first.selectedWindowIndex = {0, 2};
    project::Layer second;
    project::Block plasmaBlock = clipBlock;
    plasmaBlock.path = s.library[3].filePath;
    plasmaBlock.title = QStringLiteral("Plasma");
    plasmaBlock.mpos = QPoint(1, 0);
    second.blocks = {plasmaBlock};
    // Scene 0 shows nothing from this layer, and scene 1 shows its Plasma block.
    second.selectedWindowIndex = {-1, 0};
    s.layers = {first, second};
    // Appends variant % 3 extra empty layers: variant 4 adds one, variant 3 adds none.
    for (int i = 0; i < variant % 3; ++i)
        s.layers.append(project::Layer());

    s.scale = 1.25;
    for (int i = 0; i < 2; ++i) {
        project::Scene sc;
        sc.objName = QStringLiteral("Display %1").arg(i);
        sc.lblText = QStringLiteral("Scene %1").arg(i + 1);
        sc.lblObjName = QStringLiteral("lbl_Display %1").arg(i);
        sc.btnObjectName = QStringLiteral("btn_startStop");
        sc.geometry = QRect(10 + 100 * i, 20, 200 + variant, 100);
        s.scenes.append(sc);
        // Adds one stage item per scene, named after the scene's objName; the patch item is added
        // after the loop.
        s.stageItems.append({sc.objName, 8 + 80 * i, 16, 160, 80});
    }
    s.patchPanel = QRect(5, 6, 70 + variant, 40);
    s.stageItems.append({QStringLiteral("patch"), 4, 4, 56, 32});
    // Gives 4 + variant % 3 LEDs, so 4, 5 or 6.
    s.patch = patch(4 + variant % 3);
    // The third swatch's red channel follows variant and wraps at 256.
    s.swatches = {QColor(255, 0, 0), QColor(0, 128, 255), QColor(variant % 256, 1, 2)};
    return s;
}

} // namespace projectfixture
