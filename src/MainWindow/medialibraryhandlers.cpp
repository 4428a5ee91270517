/*
 * Connects the media column to the model and the editor. A tile counts as selected when its style
 * sheet equals selectedStyle(). A press records the start position and may start a drag; otherwise
 * a move past the drag distance starts one. A double click reaches onClickedIcon through the
 * model's onClickedItem. Delete removes the first selected tile the user confirms, together with
 * its timeline blocks, and moves the later tiles up. Scrolling places each tile at its stored
 * position less the scroll value.
 */
#include "MainWindow/medialibraryhandlers.h"

#include "VideoPlayer/labelicon.h"
#include "VideoPlayer/medialibraryedits.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "MainWindow/clipstore.h"
#include "engine/model/pelkcore.h"
#include "MainWindow/timelinehandlers.h"
#include "Prompts/userprompter.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

MediaLibraryHandlers::MediaLibraryHandlers(PelkCore* pelkcore, QWidget* window, VideoPlayerWindow* stage,
                                           TimelineHandlers* timeline, ClipStore* clips, AnimationEditorLink editor,
                                           QObject* parent)
    : QObject(parent), m_pelkcore(pelkcore), m_window(window), m_stage(stage), m_timeline(timeline), m_clips(clips),
      m_editor(std::move(editor))
{
    // exec() returns only when the drag is over, so startDrag clears isDragging after a complete
    // drag.
    dragRunner = [](QWidget* owner, const QPixmap& picture, QPoint hotSpot) {
        auto* drag = new QDrag(owner);
        auto* data = new QMimeData;
        data->setText(LabelIcon::TileDragText);
        drag->setMimeData(data);
        drag->setPixmap(picture);
        drag->setHotSpot(hotSpot);
        drag->exec(Qt::MoveAction);
    };
    // Set here and cleared in the destructor, so the model does not call into a destroyed handler.
    m_pelkcore->onClickedItem = [this](int vectorIndex, int listIndex, int type) {
        onClickedIcon(vectorIndex, listIndex, type);
    };
    // Connected only if the drop area already exists at construction; one set later is not
    // connected here.
    if (m_pelkcore->scrArea_VideoFiles)
        connect(m_pelkcore->scrArea_VideoFiles, &ScrollArea_forVideoFiles::thumbnailReady, this,
                &MediaLibraryHandlers::onThumbnailReady);
}

MediaLibraryHandlers::~MediaLibraryHandlers()
{
    m_pelkcore->onClickedItem = nullptr;
}

QString MediaLibraryHandlers::importFilter()
{
    // The dialog's filters use the same suffixes that kindOf() accepts.
    return QStringLiteral("Media Files (*.mp4 *.mkv *.avi *.jpg *.jpeg *.png *.bmp *.gif);;Video Files (*.mp4 "
                          "*.mkv *.avi);;Image Files (*.jpg *.jpeg *.png *.bmp *.gif)");
}

MediaLibraryHandlers::MediaKind MediaLibraryHandlers::kindOf(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A path with no dot gives an empty suffix, and so Unsupported. For example, "clip.MP4" gives
    // "mp4", which is Video.
    const QString suffix = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    static const QStringList videos{QStringLiteral("mp4"), QStringLiteral("mkv"), QStringLiteral("avi")};
    static const QStringList images{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("bmp"), QStringLiteral("gif")};
    if (videos.contains(suffix))
        return MediaKind::Video;
    if (images.contains(suffix))
        return MediaKind::Image;
    return MediaKind::Unsupported;
}

VideoIconClass* MediaLibraryHandlers::selectedTile() const
{
    for (const PelkCore::VideoFile& file : std::as_const(m_pelkcore->videoFiles)) {
        // Selection is read back from the exact style-sheet string, and the first tile that
        // matches is returned.
        if (file.fileClass && file.fileClass->styleSheet() == selectedStyle())
            return file.fileClass;
    }
    return nullptr;
}

void MediaLibraryHandlers::pauseStage()
{
    // Nothing to do while playback is already paused.
    if (!m_pelkcore->videoPlay.PlayPause.load())
        return;
    // Acknowledged: returns once playback waits in its pause.
    if (m_stage)
        m_stage->Pause_Video();
    else
        m_pelkcore->videoPlay.PlayPause = false;
}

void MediaLibraryHandlers::on_btn_ImportVideo_clicked()
{
    // A full library is said before a file is chosen and read.
    if (!MediaLibraryEdits::roomForItem(*m_pelkcore))
        return;
    const QString path =
        UserPrompter::current().openFileName(nullptr, QStringLiteral("Open File"), QString(), importFilter());
    // An empty path means the dialog was cancelled, and nothing changes.
    if (path.isEmpty()) {
        qDebug() << "Dosya seçimi iptal edildi.";
        return;
    }
    switch (kindOf(path)) {
    case MediaKind::Video: {
        qDebug() << "Seçilen dosya bir video dosyasıdır.";
        if (m_editor.setEditTarget)
            m_editor.setEditTarget(true, -1);
        // The name is the text after the last '/'; a path without a '/' is used whole.
        const QString name = path.split(QLatin1Char('/')).last();
        QIcon icon;
        double seconds = 0.0;
        // Added as a file that cannot be read (no thumbnail, 0 s); the worker's
        // result fills it in (onThumbnailReady) or says why it cannot be read.
        if (m_pelkcore->scrArea_VideoFiles) {
            icon = m_pelkcore->scrArea_VideoFiles->getIconOfVideo(path);
            seconds = m_pelkcore->scrArea_VideoFiles->durationTime;
        }
        onAdd_VideoFile(name, path, icon, seconds);
        break;
    }
    case MediaKind::Image:
        qDebug() << "Seçilen dosya bir görüntü dosyasıdır.";
        if (m_editor.setEditTarget)
            m_editor.setEditTarget(true, -1);
        // An image does not go through onAdd_VideoFile. Its path goes into the current animation
        // settings, and the clip store makes its tile.
        m_pelkcore->animationType = pelk::Image;
        m_pelkcore->editAnimationSettings([&path](pelk::AnimationSettings& s) { s.imageSetting.imgFilePath = path; });
        if (m_clips)
            m_clips->onCreateVideoIcon();
        break;
    case MediaKind::Unsupported:
        qDebug() << "Desteklenmeyen bir dosya türü seçildi.";
        break;
    }
}

bool MediaLibraryHandlers::onAdd_VideoFile(QString fileName, QString filePath, QIcon icon, double durationTime)
{
    // The result of MediaLibraryEdits::addVideoFile goes back to the caller unchanged.
    return MediaLibraryEdits::addVideoFile(*m_pelkcore, fileName, filePath, icon, durationTime);
}

void MediaLibraryHandlers::onThumbnailReady(const QString& filePath, const QIcon& icon, double seconds)
{
    MediaLibraryEdits::setVideoThumbnail(*m_pelkcore, filePath, icon, seconds);
}

void MediaLibraryHandlers::onVideoFileRead(const QString& filePath)
{
    // Stops when markFound returns false. Later, a null icon from the drop area leaves the tile
    // unchanged.
    if (!MediaLibraryEdits::markFound(*m_pelkcore, filePath))
        return;
    // A missing file's tile was listed without reading it.
    ScrollArea_forVideoFiles* area = m_pelkcore->scrArea_VideoFiles;
    if (!area)
        return;
    const QIcon icon = area->getIconOfVideo(filePath);
    if (!icon.isNull())
        MediaLibraryEdits::setVideoThumbnail(*m_pelkcore, filePath, icon, area->durationTime);
}

void MediaLibraryHandlers::startDrag(const QPixmap& picture, QPoint hotSpot)
{
    if (dragRunner)
        dragRunner(m_window, picture, hotSpot);
    // Cleared after the drag (or at once when there is no runner), so the next mouse move does not
    // start a second drag.
    m_pelkcore->isDragging = false;
}

void MediaLibraryHandlers::onMouseClickonVideoFile(QMouseEvent* event)
{
    if (!event)
        return;
    // The model handles the press first. It may set draggedItem and isDragging, which the lines
    // below read.
    m_pelkcore->SET_BACKGROUNDOFVIDEOFILE(event, event->position().toPoint(), -1);
    const QPoint origin = m_window ? m_window->mapToGlobal(QPoint(0, 0)) : QPoint();
    // startPos is stored in main-window coordinates. For example, global (500, 300) with the
    // window's origin at (100, 50) gives (400, 250).
    m_pelkcore->startPos = event->globalPosition().toPoint() - origin;
    VideoIconClass* tile = m_pelkcore->draggedItem;
    if (!m_pelkcore->isDragging || !tile)
        return;
    // The hot spot is the press point relative to the tile, so the picture stays under the cursor
    // where it was grabbed.
    startDrag(tile->grab(), m_pelkcore->startPos - tile->pos());
}

void MediaLibraryHandlers::onMouseDoubleClickedonVideoFile(QMouseEvent* event)
{
    if (!event)
        return;
    // Opens the clip through onClickedItem (set to onClickedIcon by the main window).
    m_pelkcore->SET_BACKGROUNDOFVIDEOFILE(event, event->position().toPoint(), 1);
    // A double click never goes on into a drag: isDragging is cleared after the model has handled
    // the event.
    m_pelkcore->isDragging = false;
}

void MediaLibraryHandlers::onClickedIcon(int animationVectorIndex, int animationListIndex, int animType)
{
    pauseStage();
    // The stage is paused even for an index out of range. The check protects animations.at()
    // below.
    if (animationVectorIndex < 0 || animationVectorIndex >= m_pelkcore->animations.size())
        return;
    // When openClip is set, the editor loads the clip itself, and copying the settings below is
    // skipped.
    if (m_editor.openClip) {
        m_editor.openClip(animationVectorIndex, animType, animationListIndex);
        if (m_editor.show)
            m_editor.show();
        return;
    }
    if (m_editor.setEditTarget)
        m_editor.setEditTarget(false, animationVectorIndex);
    const pelk::AnimationSettings stored = m_pelkcore->animations.at(animationVectorIndex);
    // The stored settings replace the current settings as a whole.
    m_pelkcore->editAnimationSettings([&stored](pelk::AnimationSettings& s) { s = stored; });
    if (m_editor.updateValues)
        m_editor.updateValues();
    if (m_editor.changeCurrentAnimation)
        m_editor.changeCurrentAnimation(animType, animationListIndex);
    if (m_editor.show)
        m_editor.show();
}

void MediaLibraryHandlers::mouseMoveEvent(QMouseEvent* event)
{
    VideoIconClass* tile = m_pelkcore->draggedItem;
    if (!event || !m_pelkcore->isDragging || !tile)
        return;
    const QPoint pos = event->position().toPoint();
    // A move shorter than the platform's drag distance does nothing. For example, with a distance
    // of 10, a move of (4, 5) from startPos has length 9.
    if ((pos - m_pelkcore->startPos).manhattanLength() < QApplication::startDragDistance())
        return;
    QPixmap picture = tile->grab();
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(picture.rect(), QColor(0, 0, 0, 50));
    }
    startDrag(picture, pos - tile->pos());
}

void MediaLibraryHandlers::mouseReleaseEvent(QMouseEvent*)
{
    m_pelkcore->isDragging = false;
}

void MediaLibraryHandlers::keyPressEvent(QKeyEvent* event)
{
    if (!event || event->key() != Qt::Key_Delete)
        return;
    // Tiles are checked in order. A declined prompt goes on to the next selected tile, and the
    // first confirmed one is deleted.
    for (int i = 0; i < m_pelkcore->videoFiles.size(); ++i) {
        VideoIconClass* tile = m_pelkcore->videoFiles.at(i).fileClass;
        if (!tile || tile->styleSheet() != selectedStyle())
            continue;
        const QMessageBox::StandardButton answer = UserPrompter::current().question(
            m_window, QStringLiteral("Warning"),
            QStringLiteral("Are you sure you want to delete the selected animation? This animation will also be "
                           "removed from the playback scene."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            continue;
        // Returns at once because the removal shifts the indices of the later tiles.
        deleteTile(i);
        return;
    }
}

void MediaLibraryHandlers::deleteTile(int index)
{
    VideoIconClass* tile = m_pelkcore->videoFiles.at(index).fileClass;
    const QString title = tile->VideoTitle;
    const QString path = tile->VideoPath;
    if (m_timeline) {
        // A block is matched when both its title and its path match the tile's.
        for (int l = 0; l < m_pelkcore->videoEditItems.size(); ++l) {
            // The place stays after a removal: the next block has moved into it.
            for (int b = 0; b < m_pelkcore->videoEditItems.at(l).blockWindows.size();) {
                const VideoBlockWindow* block = m_pelkcore->videoEditItems.at(l).blockWindows.at(b);
                // The size is compared after the call because onDeleteWindow may leave the block
                // in place; b moves on only when nothing was removed.
                const int before = m_pelkcore->videoEditItems.at(l).blockWindows.size();
                if (block->Title == title && block->Path.load() == path)
                    m_timeline->onDeleteWindow(QPoint(l, b));
                if (m_pelkcore->videoEditItems.at(l).blockWindows.size() == before)
                    ++b;
            }
        }
    }
    // Cleared before the delete, so draggedItem never points at a freed tile.
    if (m_pelkcore->draggedItem == tile)
        m_pelkcore->draggedItem = nullptr;
    // Read before the delete. The later tiles move up by the tile's height plus a 10-pixel gap;
    // for example, an 80-high tile gives 90.
    const int step = tile->height() + 10;
    --m_pelkcore->videoCount;
    m_pelkcore->videoFiles.remove(index);
    delete tile;
    for (int i = index; i < m_pelkcore->videoFiles.size(); ++i) {
        PelkCore::VideoFile& file = m_pelkcore->videoFiles[i];
        // defPosY moves too, because the scroll handler places the tiles from it.
        file.defPosY -= step;
        if (file.fileClass)
            file.fileClass->move(file.fileClass->x(), file.fileClass->y() - step);
    }
    m_pelkcore->markProjectEdited();
}

void MediaLibraryHandlers::scrArea_VideoFileBarValueChanged(int value)
{
    for (const PelkCore::VideoFile& file : std::as_const(m_pelkcore->videoFiles)) {
        if (file.fileClass)
            file.fileClass->move(file.defPosX, file.defPosY - value);
    }
}
