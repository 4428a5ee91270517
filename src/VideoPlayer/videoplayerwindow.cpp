/*
 * The stage window. A LabelVideoPlayer canvas lies over a scroll area and holds the scene panels
 * (GraphViewPatch) and at most one patch panel. Transport buttons drive the playback thread, or
 * the model's flags when there is no thread. Every change to the model's panel lists and
 * selections happens inside a ShowListGate pause and ends with refreshShow. After changes to panel
 * geometry, stacking or visibility, publishStage hands the model a StageSnapshot. Scrolling moves
 * the canvas's recorded widgets by hand. itemsAlreadyMoved lets a zoom set bar values without
 * moving the widgets twice.
 */
#include "videoplayerwindow.h"
#include "ui_videoplayerwindow.h"

#include "Patch/graphviewpatch.h"
#include "labelscannerlayer.h"
#include "labelvideodisplaylayer.h"
#include "labelvideoplayer.h"
#include "engine/model/pelkcore.h"
#include "patchpanelfeed.h"
#include "engine/model/stagegeometry.h"
#include "engine/playback/videoplayerthread.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// The start/stop button's text is its state: on_btn_StartStop_clicked plays when the text is
// PlayText and pauses otherwise.
const QString PlayText = QStringLiteral("\u25B6");
const QString PauseText = QStringLiteral("\u0131\u0131");
const QString DisplayPrefix = QStringLiteral("Display ");

} // namespace

VideoPlayerWindow::VideoPlayerWindow(PelkCore* pelkcore, VideoPlayerThread* player, QWidget* parent)
    : QMainWindow(parent), videoPlayer_th(player), ui(new Ui::VideoPlayerWindow), pelkcore(pelkcore)
{
    ui->setupUi(this);
    // An empty content widget. updateScrollBarsMaximum sizes it so the bars keep their ranges.
    ui->scrAreaVideoPlayer->setWidget(new QWidget);
    connect(ui->scrAreaVideoPlayer->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VideoPlayerWindow::onVerticalBarValueChanged);
    connect(ui->scrAreaVideoPlayer->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &VideoPlayerWindow::onHorizontalBarValueChanged);

    lbl_videoPlayer = new LabelVideoPlayer(pelkcore, ui->scrAreaVideoPlayer);
    // The canvas is a child of the scroll area, not its content, so scrolling does not move it.
    // The scroll handlers move its items instead.
    lbl_videoPlayer->setGeometry(0, 0, width(), 467);
    lbl_videoPlayer->show();
    // The canvas lies over the scroll area; its bars stay reachable above it.
    ui->scrAreaVideoPlayer->horizontalScrollBar()->parentWidget()->raise();
    ui->scrAreaVideoPlayer->verticalScrollBar()->parentWidget()->raise();
    connect(lbl_videoPlayer, &LabelVideoPlayer::ScaleChanged, this, &VideoPlayerWindow::onScaleChanged);
    connect(lbl_videoPlayer, &LabelVideoPlayer::updateScrollBarsMaximum, this, [this] { updateScrollBarsMaximum(); });
    connect(lbl_videoPlayer, &LabelVideoPlayer::stageChanged, this, &VideoPlayerWindow::publishStage);
    // The loop's LED images reach the patch panel through a child: it goes with the stage.
    if (player)
        new PatchPanelFeed(pelkcore, player, this);
}

VideoPlayerWindow::~VideoPlayerWindow()
{
    // The panels are deleted with this window: the model forgets them first, inside a
    // pause, so no render is handing one a frame and none starts with a stale pointer.
    {
        ShowListGate::PauseScope pause(pelkcore->showGate);
        pelkcore->lbl_Displays.clear();
        // patchInfo.patch is cleared only when it points at the same panel as patch.
        if (pelkcore->patchInfo.patch == pelkcore->patch)
            pelkcore->patchInfo.patch = nullptr;
        pelkcore->patch = nullptr;
    }
    delete ui;
}

QImage VideoPlayerWindow::defaultSceneImage()
{
    // A transparent 250×250 picture. pauseBranch scales it to each panel's size.
    QImage image(250, 250, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// ---- transport ----

void VideoPlayerWindow::on_btn_StartStop_clicked()
{
    if (ui->btn_StartStop->text() == PlayText) {
        ui->btn_StartStop->setText(PauseText);
        // Any pending move command is cleared before play resumes.
        pelkcore->videoPlay.command = PelkCore::Empty;
        // With a player thread, playback resumes through it. Without one, only the model's flag is
        // set.
        if (videoPlayer_th)
            videoPlayer_th->resumePlayback();
        else
            pelkcore->videoPlay.PlayPause = true;
        emit startPlayback();
    } else {
        pauseBranch(ui->btn_StartStop);
    }
}

void VideoPlayerWindow::btn_startStopClicked()
{
    on_btn_StartStop_clicked();
}

void VideoPlayerWindow::pauseBranch(QPushButton* button)
{
    if (button)
        button->setText(PlayText);
    // Returns once the loop is idle (at most one frame), so no later frame overwrites
    // the default pictures below.
    if (videoPlayer_th)
        videoPlayer_th->pauseAndWait();
    else
        pelkcore->videoPlay.PlayPause = false;
    const QImage def = defaultSceneImage();
    // Empty panels are skipped, since scaling to an empty size gives a null image.
    for (GraphViewPatch* panel : GraphViewPatch::of(pelkcore->lbl_Displays)) {
        if (panel->size().isEmpty())
            continue;
        panel->setImage(def.scaled(panel->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}

void VideoPlayerWindow::Pause_Video()
{
    pauseBranch(ui->btn_StartStop);
}

void VideoPlayerWindow::Set_Params()
{
    // Setting parameters only pauses playback and resets the panels' pictures.
    Pause_Video();
}

void VideoPlayerWindow::onMousePressedLabelPatch(QPushButton* btn)
{
    // The button the panel passes gets the play text; playback pauses as with the start/stop
    // button.
    pauseBranch(btn);
}

void VideoPlayerWindow::on_btn_MoveBegin_clicked()
{
    // The move commands only record a command in the model; nothing here waits for it to be
    // carried out.
    pelkcore->videoPlay.command = PelkCore::MoveBegin;
}

void VideoPlayerWindow::on_btn_MovePreviousFrame_clicked()
{
    pelkcore->videoPlay.command = PelkCore::MovePreviousFrame;
}

void VideoPlayerWindow::on_btn_MoveNextFrame_clicked()
{
    pelkcore->videoPlay.command = PelkCore::MoveNextFrame;
}

void VideoPlayerWindow::on_btn_MoveEnd_clicked()
{
    pelkcore->videoPlay.command = PelkCore::MoveEnd;
}

void VideoPlayerWindow::on_cbox_hideBackground_stateChanged(int state)
{
    // Checked and partially checked both hide the background.
    pelkcore->hideVideoBackground = state != Qt::Unchecked;
}

// ---- panels ----

QWidget* VideoPlayerWindow::topmostChild() const
{
    // Walks the canvas's children from last to first and returns the first widget found, the one
    // stacked on top, or null.
    const QObjectList& children = lbl_videoPlayer->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (auto* widget = qobject_cast<QWidget*>(*it))
            return widget;
    return nullptr;
}

void VideoPlayerWindow::keepSelectionOnTop(QWidget* previousTop)
{
    LabelScannerLayer* overlay = lbl_videoPlayer->lbl_Scanner;
    // The scanner overlay goes above the new panel, and the panel that was on top goes back above
    // the overlay. This applies only while the overlay is visible and not transparent.
    if (overlay->isVisible() && overlay->styleSheet() != LabelScannerLayer::transparentStyle()) {
        overlay->raise();
        if (previousTop)
            previousTop->raise();
    }
}

void VideoPlayerWindow::connectPanel(GraphViewPatch* panel)
{
    connect(panel, &GraphViewPatch::updateMScene, this, &VideoPlayerWindow::onUpdateMScene);
    connect(panel, &GraphViewPatch::MousePressed, this, &VideoPlayerWindow::onMousePressedLabelPatch);
    lbl_videoPlayer->followPanel(panel);
}

void VideoPlayerWindow::CreateDisplay(QString obj_Name)
{
    QWidget* previousTop = topmostChild();
    auto* panel = new GraphViewPatch(QSize(3500, 3500), lbl_videoPlayer);
    panel->setFrameShape(QFrame::Box);

    // The first scene is "Display 0". After that, the name takes the last scene's number plus one:
    // after "Display 4" comes "Display 5". A removed middle number is not reused.
    QString name = DisplayPrefix + QLatin1Char('0');
    if (!pelkcore->lbl_Displays.isEmpty()) {
        const QString lastName = GraphViewPatch::of(pelkcore->lbl_Displays.last())->objectName();
        const QStringList parts = lastName.split(QLatin1Char(' '));
        const int k = parts.size() > 1 ? parts.at(1).toInt() : 0;
        name = DisplayPrefix + QString::number(k + 1);
    }
    panel->setObjectName(name);

    auto* tag = new QLabel(panel);
    tag->move(10, 10);
    QFont font = tag->font();
    font.setBold(true);
    font.setPointSize(16);
    tag->setFont(font);
    tag->setStyleSheet(QStringLiteral("color:rgb(255,255,255); background-color:rgba(0,0,0,120);"));
    panel->lbl_ObjName = tag;
    if (obj_Name.isEmpty())
        obj_Name = name;
    QString rest = obj_Name;
    rest.remove(DisplayPrefix);
    // The tag shows the name's number plus one: "Display 5" gives "Scene 6". A name with no number
    // reads as 0 and gives "Scene 1".
    tag->setText(QStringLiteral("Scene ") + QString::number(rest.toInt() + 1));
    tag->adjustSize();
    panel->setStyleSheet(QStringLiteral("color:rgb(255,255,255); background-color:rgba(0,0,0,70);"));

    const double scale = pelkcore->videoScale.load();
    const int n = pelkcore->lbl_Displays.size();
    // Each new scene lies lower than the one before by more than its label's height:
    // at their first places no scene's label is printed over another's.
    const int down = n * (tag->y() + tag->height() + 4);
    panel->setGeometry(10 * n, down, int(350 * scale), int(220 * scale));
    // The record holds the unscaled box. At scale 0.5 and n = 2, the widget is at (20, 88) with
    // size 175×110, and the record is (40, 176, 350, 220).
    lbl_videoPlayer->addRecord(panel, {int(10 * n / scale), int(down / scale), 350, 220});
    panel->btn = ui->btn_StartStop;
    panel->show();
    panel->raise();
    connectPanel(panel);

    {
        ShowListGate::PauseScope pause(pelkcore->showGate);
        // The panel is added with one -1 per layer, so every layer's selectedWindowIndex keeps one
        // entry per scene.
        pelkcore->lbl_Displays << panel;
        keepSelectionOnTop(previousTop);
        emit addItemToVideoLayerArea(panel);
        for (PelkCore::VideoEditItem& layer : pelkcore->videoEditItems)
            layer.selectedWindowIndex << -1;
        pelkcore->refreshShow();
    }
    // A patch panel is raised above the new scene.
    if (GraphViewPatch* patch = GraphViewPatch::of(pelkcore->patch))
        patch->raise();
    publishStage();
}

void VideoPlayerWindow::RemoveDisplay(int index)
{
    // The last remaining scene is never removed, and an out-of-range index is ignored.
    if (pelkcore->lbl_Displays.size() <= 1 || index < 0 || index >= pelkcore->lbl_Displays.size())
        return;
    {
        ShowListGate::PauseScope pause(pelkcore->showGate);
        GraphViewPatch* panel = GraphViewPatch::of(pelkcore->lbl_Displays.at(index));
        const QString name = panel->objectName();
        lbl_videoPlayer->removeRecord(name);
        removeRow(name);
        pelkcore->lbl_Displays.remove(index);
        // The panel is deleted inside the pause, after the model's list no longer holds it.
        delete panel;

        for (PelkCore::VideoEditItem& layer : pelkcore->videoEditItems) {
            // Every layer's current scene goes back to 0, and the removed scene's selection entry
            // is dropped.
            layer.currDisplayIndex = 0;
            if (index < layer.selectedWindowIndex.size())
                layer.selectedWindowIndex.remove(index);
            // The scene selector's handler shows the marker of the new current scene.
            if (layer.lbl_SelectedItem)
                layer.lbl_SelectedItem->hide();
        }
        // The later scenes keep their choices: their renderers move down with them.
        pelkcore->removeSceneChoices(index);
        pelkcore->refreshShow();
    }
    // The combo box entry with the same index is removed after the pause, when the box has that
    // many items.
    if (pelkcore->cbox_Display && index < pelkcore->cbox_Display->count())
        pelkcore->cbox_Display->removeItem(index);
    publishStage();
}

void VideoPlayerWindow::removeRow(const QString& name)
{
    QVector<LabelVideoDisplayLayer*>& rows = pelkcore->lbl_DisplayLayerItems;
    for (int r = 0; r < rows.size(); ++r) {
        // Rows are matched by objectName, and only the first match is removed. Each later row
        // moves up by RowPitch.
        if (rows[r]->objectName() != name)
            continue;
        for (int below = r + 1; below < rows.size(); ++below)
            rows[below]->move(rows[below]->x(), rows[below]->y() - stagegeometry::RowPitch);
        delete rows[r];
        rows.remove(r);
        return;
    }
}

void VideoPlayerWindow::removeAllPanels()
{
    // A saved patch box is dropped, so a later addPatch cannot restore it.
    m_removedPatchBox.reset();
    QVector<QWidget*> panels;
    {
        ShowListGate::PauseScope pause(pelkcore->showGate);
        // Pointers are gathered and the model cleared inside the pause. The panels are deleted
        // after it ends.
        for (GraphViewPatch* panel : GraphViewPatch::of(pelkcore->lbl_Displays))
            panels << panel;
        if (pelkcore->patch)
            panels << GraphViewPatch::of(pelkcore->patch);
        pelkcore->lbl_Displays.clear();
        pelkcore->patchInfo.patch = nullptr;
        pelkcore->patch = nullptr;
        for (LabelVideoDisplayLayer* row : std::as_const(pelkcore->lbl_DisplayLayerItems))
            delete row;
        pelkcore->lbl_DisplayLayerItems.clear();
        for (PelkCore::VideoEditItem& layer : pelkcore->videoEditItems)
            layer.selectedWindowIndex.clear();
        pelkcore->refreshShow();
    }
    for (QWidget* panel : std::as_const(panels)) {
        lbl_videoPlayer->removeRecord(panel->objectName());
        delete panel;
    }
    publishStage();
}

void VideoPlayerWindow::removePatch()
{
    GraphViewPatch* panel = GraphViewPatch::of(pelkcore->patch);
    if (!panel)
        return;
    const QString name = panel->objectName();
    // The record, widget box and scale are kept, so an undo that brings this patch back can
    // restore its place.
    if (const LabelVideoPlayer::WidgetOnTable* record = lbl_videoPlayer->recordOf(name))
        m_removedPatchBox = RemovedPatchBox{record->record(), panel->geometry(), pelkcore->videoScale.load()};
    {
        ShowListGate::PauseScope pause(pelkcore->showGate);
        removeRow(name);
        if (pelkcore->patchInfo.patch == pelkcore->patch)
            pelkcore->patchInfo.patch = nullptr;
        pelkcore->patch = nullptr;
        pelkcore->refreshShow();
    }
    lbl_videoPlayer->removeRecord(name);
    delete panel;
    publishStage();
}

void VideoPlayerWindow::addPatch(int width, int height, QImage image, PatchPlacement placement)
{
    // def_Size takes the design size on every call.
    pelkcore->patchInfo.def_Size = QSize(width, height);
    // A patch's first place: the origin, at the fitted size of its design.
    const QSize fitted = stagegeometry::fittedPatchSize(width, height);
    const double scale = pelkcore->videoScale.load();
    // The first box is kept at least 1×1, even at a very small scale.
    const QRect firstPlace(0, 0, std::max(1, int(scale * fitted.width())), std::max(1, int(scale * fitted.height())));
    // The saved box is taken and cleared whichever branch runs, so it can apply only to this one
    // call.
    const std::optional<RemovedPatchBox> removed = std::exchange(m_removedPatchBox, std::nullopt);
    if (!pelkcore->patch) {
        QWidget* previousTop = topmostChild();
        auto* panel = new GraphViewPatch(QSize(3500, 3500), this);
        pelkcore->patch = panel;
        // The same patch back after an undo keeps the box the user gave it.
        const bool back = removed && placement == PatchPlacement::Kept;
        // Three places: a new patch goes to firstPlace, a returning one at the same scale gets its
        // exact old box, and at another scale its box is rebuilt from the unscaled record.
        if (!back)
            panel->setGeometry(firstPlace);
        else if (removed->scale == scale)
            panel->setGeometry(removed->geometry);
        else
            panel->setGeometry(stagegeometry::scaledRect(removed->record, scale));
        panel->setParent(lbl_videoPlayer);
        panel->setObjectName(QStringLiteral("patch"));
        panel->setFrameShape(QFrame::Box);
        lbl_videoPlayer->addRecord(panel,
                                   back ? removed->record : stagegeometry::Record{0, 0, fitted.width(), fitted.height()});
        keepSelectionOnTop(previousTop);
        emit addItemToVideoLayerArea(panel);
        connectPanel(panel);
    } else if (placement == PatchPlacement::Replaced) {
        // Another patch: the box of the old one says nothing about this one.
        GraphViewPatch* panel = GraphViewPatch::of(pelkcore->patch);
        if (LabelVideoPlayer::WidgetOnTable* record = lbl_videoPlayer->recordOf(panel->objectName()))
            record->setRecord({0, 0, fitted.width(), fitted.height()});
        panel->setGeometry(firstPlace);
    }
    GraphViewPatch* panel = GraphViewPatch::of(pelkcore->patch);
    // A null image leaves the panel's picture as it was, but defn_Pixmap becomes a null pixmap.
    if (!image.isNull())
        panel->setImage(image.scaled(panel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    panel->btn = ui->btn_StartStop;
    // Converted in place, not copied, when the caller handed the pixels over.
    pelkcore->patchInfo.defn_Pixmap = QPixmap::fromImage(std::move(image));
    pelkcore->patchInfo.patch = panel;
    panel->show();
    pelkcore->publishPatch();
    publishStage();
}

void VideoPlayerWindow::onUpdateMScene(QString name)
{
    // Scenes are searched first by name; a matching scene is rebuilt and resized. Only when no
    // scene matches is the patch checked, and it is rebuilt without the resize call.
    for (GraphViewPatch* panel : GraphViewPatch::of(pelkcore->lbl_Displays)) {
        if (panel->objectName() == name) {
            panel->rebuildScene();
            panel->setResizeEvent();
            return;
        }
    }
    GraphViewPatch* patch = GraphViewPatch::of(pelkcore->patch);
    if (patch && patch->objectName() == name)
        patch->rebuildScene();
}

// ---- scrolling and zoom ----

void VideoPlayerWindow::updateScrollBarsMaximum(int barValX, int barValY)
{
    QVector<QRect> panels;
    for (GraphViewPatch* panel : GraphViewPatch::of(pelkcore->lbl_Displays))
        panels << panel->geometry();
    if (const GraphViewPatch* patch = GraphViewPatch::of(pelkcore->patch))
        panels << patch->geometry();
    QScrollArea* area = ui->scrAreaVideoPlayer;
    // The scroll range is worked out from the scenes' and the patch's current boxes against the
    // area's size.
    const stagegeometry::ScrollRange range = stagegeometry::scrollRange(panels, area->size());
    // Policies first: changing one re-lays the area, which resets the ranges.
    area->setHorizontalScrollBarPolicy(range.horizontalOn ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(range.verticalOn ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The area sets its ranges anew from its content whenever it is laid out (a resize,
    // the layout after a project is opened): content that fits the view would leave
    // bars of no range, drawn as one bare handle. The content is as large as the
    // ranges need, so they outlast that.
    area->widget()->setFixedSize(area->viewport()->width() + range.horizontalMax,
                                 area->viewport()->height() + range.verticalMax);
    area->horizontalScrollBar()->setMaximum(range.horizontalMax);
    area->verticalScrollBar()->setMaximum(range.verticalMax);
    // Bar values are applied only when both are nonzero. fitToWindow's (0, 0) leaves the bars
    // where the new ranges put them.
    if (barValX != 0 && barValY != 0) {
        area->horizontalScrollBar()->setValue(barValX);
        area->verticalScrollBar()->setValue(barValY);
    }
    // Cleared last. A zoom sets the flag before calling here, so the bar changes made above do not
    // move the items again.
    itemsAlreadyMoved = false;
}

void VideoPlayerWindow::onHorizontalBarValueChanged(int value)
{
    if (!itemsAlreadyMoved) {
        const double scale = pelkcore->videoScale.load();
        for (LabelVideoPlayer::WidgetOnTable& entry : lbl_videoPlayer->widgetOnTables) {
            if (!entry.widget)
                continue;
            // Each widget moves by the old value minus the new one. For example, going from 40 to
            // 100 moves every widget 60 px left. At scale 0.5, x = -30 gives defX = -60.
            entry.widget->move(entry.widget->x() + previousHorizontalBarValue - value, entry.widget->y());
            entry.defX = int(std::floor(entry.widget->x() / scale));
        }
    }
    // The value is stored even when the move was skipped, so the next real scroll counts from it.
    previousHorizontalBarValue = value;
    if (!itemsAlreadyMoved)
        publishStage();
}

void VideoPlayerWindow::onVerticalBarValueChanged(int value)
{
    if (!itemsAlreadyMoved) {
        const double scale = pelkcore->videoScale.load();
        for (LabelVideoPlayer::WidgetOnTable& entry : lbl_videoPlayer->widgetOnTables) {
            if (!entry.widget)
                continue;
            entry.widget->move(entry.widget->x(), entry.widget->y() + previousVerticalBarValue - value);
            entry.defY = int(std::floor(entry.widget->y() / scale));
        }
    }
    // The vertical bar follows the same rule: the value is always stored, and the stage is
    // published only after a real move.
    previousVerticalBarValue = value;
    if (!itemsAlreadyMoved)
        publishStage();
}

void VideoPlayerWindow::onScaleChanged()
{
    emit ScaleChanged();
}

void VideoPlayerWindow::applyRezoom(const stagegeometry::Rezoom& zoom)
{
    // The model's scale is set first. Each entry then gets its new unscaled record, and entries
    // that still have a widget get their new box and a redraw.
    pelkcore->videoScale = zoom.scale;
    QVector<LabelVideoPlayer::WidgetOnTable>& entries = lbl_videoPlayer->widgetOnTables;
    for (int i = 0; i < entries.size() && i < zoom.rects.size(); ++i) {
        entries[i].setRecord(zoom.records[i]);
        if (!entries[i].widget)
            continue;
        entries[i].widget->setGeometry(zoom.rects[i]);
        auto* panel = qobject_cast<GraphViewPatch*>(entries[i].widget);
        // A panel whose name contains "patch" is redrawn as the patch.
        lbl_videoPlayer->redrawPanel(panel, panel && panel->objectName().contains(QLatin1String("patch")));
    }
    emit ScaleChanged();
}

bool VideoPlayerWindow::fitToWindow()
{
    const auto fit = stagegeometry::fitToWindow(lbl_videoPlayer->records(), lbl_videoPlayer->size());
    // No fit means nothing changed, and false is returned.
    if (!fit)
        return false;
    applyRezoom(*fit);
    itemsAlreadyMoved = true;
    updateScrollBarsMaximum(0, 0);
    publishStage();
    return true;
}

bool VideoPlayerWindow::zoomToRect(const QRect& area)
{
    const auto zoom = stagegeometry::zoomToRect(lbl_videoPlayer->records(), area, pelkcore->videoScale.load(),
                                                lbl_videoPlayer->size());
    if (!zoom)
        return false;
    // The smallest new x and y, negated, become the bar values. For example, rects starting at
    // (-300, -120) set the bars to 300 and 120.
    int minX = INT_MAX, minY = INT_MAX;
    for (const QRect& rect : zoom->rects) {
        minX = std::min(minX, rect.x());
        minY = std::min(minY, rect.y());
    }
    applyRezoom(*zoom);
    // The scanner overlay is hidden once the zoom is applied.
    lbl_videoPlayer->lbl_Scanner->hide();
    itemsAlreadyMoved = true;
    updateScrollBarsMaximum(-minX, -minY);
    publishStage();
    return true;
}

void VideoPlayerWindow::ResizeItems()
{
    const stagegeometry::TransportLayout layout = stagegeometry::transportLayout(size());
    // These five buttons match layout.buttons by index, left to right.
    QPushButton* buttons[] = {ui->btn_MoveBegin, ui->btn_MovePreviousFrame, ui->btn_StartStop, ui->btn_MoveNextFrame,
                              ui->btn_MoveEnd};
    for (int i = 0; i < 5; ++i) {
        QFont font = buttons[i]->font();
        // The font size is kept at 1 point or more.
        font.setPointSize(std::max(1, layout.fontPointSize));
        buttons[i]->setFont(font);
        buttons[i]->setGeometry(layout.buttons[i]);
    }
    ui->cbox_hideBackground->move(ui->cbox_hideBackground->x(), layout.checkBoxY);
    // The canvas fills the window's width and its height less the button row, and the scroll area
    // is sized to match.
    lbl_videoPlayer->resize(width(), height() - ui->btn_MoveEnd->height());
    ui->scrAreaVideoPlayer->resize(lbl_videoPlayer->size());
    // The scanner is resized to the window only while it is visible.
    if (lbl_videoPlayer->lbl_Scanner->isVisible())
        lbl_videoPlayer->lbl_Scanner->resize(size());
}

// ---- hand-over ----

void VideoPlayerWindow::publishStage()
{
    // Scenes are listed in lbl_Displays order. stacking lists their indices from the topmost
    // widget down. Children that are not scenes give -1 and are skipped.
    StageSnapshot stage;
    stage.scale = pelkcore->videoScale.load();
    for (GraphViewPatch* panel : GraphViewPatch::of(pelkcore->lbl_Displays))
        stage.scenes.push_back({panel->objectName(), panel->geometry(), panel->isHidden()});
    const QObjectList& children = lbl_videoPlayer->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        const int index = pelkcore->lbl_Displays.indexOf(static_cast<FrameSink*>(qobject_cast<GraphViewPatch*>(*it)));
        if (index >= 0)
            stage.stacking.push_back(index);
    }
    if (const GraphViewPatch* patch = GraphViewPatch::of(pelkcore->patch)) {
        stage.hasPatchPanel = true;
        stage.patchRect = patch->geometry();
        stage.patchHidden = patch->isHidden();
    }
    pelkcore->publishStage(std::move(stage));
}
