/*
 * Passes each of the media column's actions unchanged to the main window's media-library handlers.
 * The column keeps no state besides the window reference.
 */
#include "MainWindow/medialibraryarea.h"

#include "mainwindow.h"
#include "MainWindow/medialibraryhandlers.h"

void MediaLibraryArea::importMedia()
{
    m_window.mediaHandlers().on_btn_ImportVideo_clicked();
}

void MediaLibraryArea::addVideoFile(const QString& fileName, const QString& path, const QIcon& icon, double seconds)
{
    m_window.mediaHandlers().onAdd_VideoFile(fileName, path, icon, seconds);
}

void MediaLibraryArea::onMouseClicked(QMouseEvent* event)
{
    m_window.mediaHandlers().onMouseClickonVideoFile(event);
}

void MediaLibraryArea::onMouseDoubleClicked(QMouseEvent* event)
{
    m_window.mediaHandlers().onMouseDoubleClickedonVideoFile(event);
}

void MediaLibraryArea::onScroll(int value)
{
    m_window.mediaHandlers().scrArea_VideoFileBarValueChanged(value);
}

// The three indices go through as given. onClickedIcon checks the vector index against the
// animations before it uses it.
void MediaLibraryArea::onClickedIcon(int vectorIndex, int listIndex, int kind)
{
    m_window.mediaHandlers().onClickedIcon(vectorIndex, listIndex, kind);
}
