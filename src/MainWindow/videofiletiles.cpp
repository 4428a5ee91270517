// The media library's column of tiles: adding a tile and selecting one.
#include "engine/model/pelkcore.h"

#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/videoiconclass.h"

#include <QScrollArea>

namespace {
// Highlight is recognised by exact stylesheet text, so a tile counts as highlighted only when its
// style equals this string character for character.
const QString kHighlight = QStringLiteral("background-color : rgb(75,85,95);");
const QString kPlain = QStringLiteral("background-color : rgb(45,55,65);");
} // namespace

void PelkCore::ADD_VIDEOFILE(QString fileName, QString path, QIcon icon, double duration, int animationVectorIndex,
                             int animationListIndex, int animType)
{
    // The count grows before the position is worked out: with the count at 1 after the increment
    // and a 50-pixel tile, y = 1 * (50 + 10) + 10 = 70.
    videoCount += 1;
    auto* tile = new VideoIconClass(fileName, path, icon, duration);
    tile->setParent(scrArea_VideoFilesBase);
    const int y = videoCount * (tile->height() + 10) + 10;
    tile->move(10, y);
    tile->show();
    tile->animationVectorIndex = animationVectorIndex;
    tile->animationListIndex = animationListIndex;
    tile->animType = animType;
    // The scroll content is sized to the newest tile's bottom edge so the area can scroll to it;
    // skipped when either widget is missing.
    if (scrArea_VideoFiles && scrArea_VideoFiles->widget())
        scrArea_VideoFiles->widget()->setFixedHeight(y + tile->height());
    VideoFile record;
    record.defPosX = tile->x();
    record.defPosY = tile->y();
    record.fileName = fileName;
    record.fileClass = tile;
    videoFiles.append(record);
    markProjectEdited();
}

void PelkCore::SET_BACKGROUNDOFVIDEOFILE(QMouseEvent* event, QPoint position, int openMode)
{
    for (int i = 0; i < videoFiles.size(); ++i) {
        VideoIconClass* tile = videoFiles[i].fileClass;
        if (!tile)
            continue;
        // Every highlighted tile is reset first, so after the pass only tiles under the point stay
        // highlighted.
        if (tile->styleSheet() == kHighlight)
            tile->setStyleSheet(kPlain);
        const QRect g = tile->geometry();
        // The comparisons are strict, so a point on a tile's border counts as outside it.
        const bool inside = position.x() > g.x() && position.x() < g.x() + g.width() && position.y() > g.y()
            && position.y() < g.y() + g.height();
        if (!inside)
            continue;
        tile->setStyleSheet(kHighlight);
        // Only a left press starts a drag, and each tile hit in turn overwrites draggedItem; with
        // openMode 1 the tile's animation indices also go to onClickedItem.
        if (event && event->button() == Qt::LeftButton) {
            isDragging = true;
            draggedItem = tile;
            if (openMode == 1 && onClickedItem)
                onClickedItem(tile->animationVectorIndex, tile->animationListIndex, tile->animType);
        }
    }
}
