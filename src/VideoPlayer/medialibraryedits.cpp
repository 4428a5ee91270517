/*
 * Static edits of PelkCore's media library lists. They cover the budget and duplicate checks for a
 * new video tile, adding that tile, clearing the missing marks of the tiles and timeline blocks of
 * a path, and spreading a finished thumbnail and length to them. They also add a camera clip,
 * growing the two clip lists together while the show gate is paused and then adding its tile.
 */
#include "VideoPlayer/medialibraryedits.h"

#include "VideoPlayer/labelicon.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/files/projectdocument.h"
#include "engine/model/pelkcore.h"
#include "Prompts/budgetprompt.h"

#include <QLabel>
#include <QPixmap>

bool MediaLibraryEdits::roomForItem(const PelkCore& pelkcore)
{
    // The budget counts the library's video tiles.
    return budgetprompt::roomForOneMore(ProjectDocument::Budget::LibraryItems, pelkcore.videoFiles.size());
}

QString MediaLibraryEdits::refusalOfVideo(const PelkCore& pelkcore, const QString& fileName)
{
    // Duplicates are found by file name, not by path, so files of one name in different folders
    // are refused too.
    for (const PelkCore::VideoFile& file : std::as_const(pelkcore.videoFiles)) {
        if (file.fileName == fileName)
            return QStringLiteral("File is already appended!");
    }
    // Empty when the budget has room for one more tile.
    return ProjectDocument::refusalOfOneMore(ProjectDocument::Budget::LibraryItems, pelkcore.videoFiles.size());
}

bool MediaLibraryEdits::addVideoFile(PelkCore& pelkcore, const QString& fileName, const QString& path,
                                     const QIcon& icon, double seconds)
{
    const QString refusal = refusalOfVideo(pelkcore, fileName);
    if (!refusal.isEmpty()) {
        // The refusal is shown to the user, and nothing is added.
        PelkCore::SHOW_MESSAGEBOX_MESSAGE(refusal);
        return false;
    }
    pelkcore.ADD_VIDEOFILE(fileName, path, icon, seconds, -1, 0, 0);
    return true;
}

bool MediaLibraryEdits::markFound(PelkCore& pelkcore, const QString& path)
{
    bool marked = false;
    // Every tile and every block of the path is checked, not just the first, because one file can
    // have several of each.
    for (const PelkCore::VideoFile& file : std::as_const(pelkcore.videoFiles)) {
        VideoIconClass* tile = file.fileClass;
        if (tile && tile->isMissing() && tile->VideoPath == path) {
            tile->clearMissing();
            marked = true;
        }
    }
    for (const PelkCore::VideoEditItem& layer : std::as_const(pelkcore.videoEditItems)) {
        for (VideoBlockWindow* block : layer.blockWindows) {
            if (block && block->isMissing() && block->Path.load() == path) {
                block->clearMissing();
                marked = true;
            }
        }
    }
    return marked;
}

void MediaLibraryEdits::setVideoThumbnail(PelkCore& pelkcore, const QString& path, const QIcon& icon, double seconds)
{
    // A thumbnail means the file was read, so the missing marks go first.
    markFound(pelkcore, path);
    for (const PelkCore::VideoFile& file : std::as_const(pelkcore.videoFiles)) {
        VideoIconClass* tile = file.fileClass;
        // Camera clip tiles are skipped, even when their path matches.
        if (!tile || tile->isAnimation || tile->VideoPath != path)
            continue;
        tile->DurationTime = seconds;
        tile->setIcon(icon);
        // The length label is optional; a tile without one only takes the icon.
        if (auto* length = tile->findChild<QLabel*>(QStringLiteral("lbl_subText")))
            length->setText(VideoIconClass::formatTime(seconds));
    }
    // The blocks' icons are the GUI's alone; playback reads none of them. Every block
    // of the path shows one picture, made once.
    QPixmap shown;
    QSize shownAt;
    for (const PelkCore::VideoEditItem& layer : std::as_const(pelkcore.videoEditItems)) {
        for (VideoBlockWindow* block : layer.blockWindows) {
            // Blocks that already show a thumbnail keep it.
            if (!block || !block->icon.isNull() || block->Path.load() != path)
                continue;
            block->icon = icon;
            if (!block->lblIcon)
                continue;
            // The pixmap is rendered again only when a label's size differs from the last one, so
            // blocks of one size share one pixmap.
            if (shownAt != block->lblIcon->size()) {
                shownAt = block->lblIcon->size();
                shown = icon.pixmap(shownAt, QIcon::Normal, QIcon::Off);
            }
            block->lblIcon->setPixmap(shown);
        }
    }
}

int MediaLibraryEdits::addCameraClip(PelkCore& pelkcore)
{
    // A full library returns -1 before any list changes.
    if (!roomForItem(pelkcore))
        return -1;
    int index = 0;
    {
        // Renderers index the clip lists inside their renders.
        ShowListGate::PauseScope pause(pelkcore.showGate);
        // Both clip lists grow by one under the pause, so their indices stay paired.
        pelkcore.animations.append(pelkcore.animationSettingsCopy());
        pelkcore.animations_D.append(pelk::AnimationDynamicParams());
        index = pelkcore.animations.size() - 1;
        // The show is refreshed while still paused, before renderers run again.
        pelkcore.refreshShow();
    }
    QPixmap black(500, 500);
    black.fill(Qt::black);
    const QString kind = QStringLiteral("Camera");
    // The number in the title is the tile count before this tile is added.
    const QString title = QStringLiteral("%1 %2").arg(kind).arg(pelkcore.videoFiles.size());
    const QString key = QStringLiteral("%1:%2TalumoxAnim").arg(kind).arg(index);
    pelkcore.ADD_VIDEOFILE(title, key, QIcon(black), ClipSeconds, index, 0, 0);
    // last() is the tile just added. Marking it as an animation keeps setVideoThumbnail from
    // changing it.
    pelkcore.videoFiles.last().fileClass->isAnimation = true;
    return index;
}
