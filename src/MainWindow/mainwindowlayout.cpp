/*
 * Keeps the main window's areas sized to the window. apply() stretches the bars, the media column
 * and the timeline from fixed margins, pins the layers panel to the right edge and fits the stage
 * up to the panel. The bar's button switches the panel between a 24-wide strip and its stored open
 * width, and refits the stage each time. Each widget pointer may be null, and a null one is
 * skipped.
 */
#include "MainWindow/mainwindowlayout.h"

#include "VideoPlayer/labelscrvideobar.h"
#include "VideoPlayer/layerspanel.h"
#include "VideoPlayer/videoplayerwindow.h"

#include <QIcon>
#include <QPushButton>
#include <QScrollArea>

MainWindowLayout::MainWindowLayout(QObject* parent) : QObject(parent) {}

void MainWindowLayout::fitStageToPanel(int height)
{
    if (!stageHolder || !layersPanel)
        return;
    // The width is the gap from the holder's left edge to the panel's left edge. It is clamped at
    // 0, so a panel that overlaps the holder never gives a negative size.
    const int width = std::max(0, layersPanel->x() - stageHolder->x());
    stageHolder->resize(width, height);
    if (stage) {
        stage->resize(width, height);
        stage->ResizeItems();
    }
}

void MainWindowLayout::apply(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    if (menuBar)
        menuBar->resize(w - 21, menuBar->height());
    if (subMenuBar)
        subMenuBar->resize(w - 321, subMenuBar->height());
    for (QWidget* column : {mediaColumn, mediaDropArea}) {
        if (column)
            column->resize(column->width(), std::max(0, h - 411));
    }
    if (blockSettings && mediaColumn)
        blockSettings->move(blockSettings->x(), mediaColumn->y() + mediaColumn->height() + 10);
    if (timeline)
        timeline->setGeometry(timeline->x(), h - 172, std::max(0, w - 21), timeline->height());
    const int stageHeight = std::max(0, h - 251);
    if (layersPanel) {
        // The panel is right-aligned with a 12-pixel margin and takes the same height that is
        // later passed to fitStageToPanel.
        layersPanel->setGeometry(w - layersPanel->width() - 12, layersPanel->y(), layersPanel->width(), stageHeight);
        if (layersBar)
            layersBar->setSize(QSize(layersBar->width(), layersPanel->height()));
    }
    // Runs last because it reads the panel's new x.
    fitStageToPanel(stageHeight);
}

void MainWindowLayout::onBtnLblScrVideoClicked(bool)
{
    if (!layersPanel || !layersBar || !window)
        return;
    const int w = window->width();
    const QRect g = layersPanel->geometry();
    // Right means the panel is open now. Each branch flips buttonDir once its geometry is set.
    if (layersBar->buttonDir == LabelScrVideoBar::Right) {
        layersBar->btnShow->setIcon(QIcon(QStringLiteral(":/icons/LeftOpenButton.png")));
        layersBar->btnShow->setToolTip(LabelScrVideoBar::openTip());
        layersBar->scrAreaOpenedSize = g.size();
        // The open size is saved first, so the other branch can restore it. The panel then becomes
        // a 24-wide strip 36 pixels from the window's right edge.
        layersPanel->setGeometry(w - 36, g.y(), 24, g.height());
        fitStageToPanel(stageHolder ? stageHolder->height() : g.height());
        layersBar->buttonDir = LabelScrVideoBar::Left;
        if (layers)
            layers->deselect();
        // There is no scroll bar on the collapsed strip; the other branch sets it back to
        // as-needed.
        layersPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        layersBar->btnShow->setIcon(QIcon(QStringLiteral(":/icons/RightOpenButton.png")));
        layersBar->btnShow->setToolTip(LabelScrVideoBar::collapseTip());
        // It opens leftwards from its right edge, which the bar kept where the open
        // panel's was.
        const int stored = layersBar->scrAreaOpenedSize.width();
        // The right edge stays where it is. For example, strip x 964, width 24 and stored width
        // 300 give x 688.
        layersPanel->setGeometry(g.x() + g.width() - stored, g.y(), stored, g.height());
        fitStageToPanel(stageHolder ? stageHolder->height() : g.height());
        // deselect() also hides the stage's overlay.
        if (layers)
            layers->deselect();
        layersBar->buttonDir = LabelScrVideoBar::Right;
        layersPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}
