#include "MainWindow/medialibraryarea.h"

#include "VideoPlayer/medialibraryedits.h"
#include "mainwindow.h"
#include "pelkcore.h"

void MediaLibraryArea::importMedia()
{
    m_window.notAvailableYet(QStringLiteral("Video/Image"));
}

void MediaLibraryArea::addVideoFile(const QString& fileName, const QString& path, const QIcon& icon, double seconds)
{
    MediaLibraryEdits::addVideoFile(*m_window.pElkcore, fileName, path, icon, seconds);
}

void MediaLibraryArea::onMouseClicked(QMouseEvent*) {}

void MediaLibraryArea::onMouseDoubleClicked(QMouseEvent*) {}

void MediaLibraryArea::onScroll(int) {}

void MediaLibraryArea::onClickedIcon(int, int, int) {}
