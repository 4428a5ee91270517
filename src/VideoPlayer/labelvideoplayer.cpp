/*
 * The stage canvas keeps one WidgetOnTable per panel, holding that panel's rectangle at zoom 1.
 * Wheel or ChangeScale zooms pass through stagegeometry::zoomStep to applyScale, which lays out
 * every panel from its record. A drag moves every panel by the cursor delta and updates the
 * records through pannedRecord. Moves and resizes reported by a panel rewrite its record through
 * movedRecord. The scanner overlay's signals and the panels' middle-button events are routed into
 * the canvas's own mouse handlers, so a drag over any of them pans the stage.
 */
#include "labelvideoplayer.h"

#include "Patch/graphviewpatch.h"
#include "labelscannerlayer.h"
#include "engine/model/pelkcore.h"

#include <QDebug>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

using stagegeometry::Record;

LabelVideoPlayer::LabelVideoPlayer(PelkCore* pelkcore, QWidget* parent) : QLabel(parent), pelkcore(pelkcore)
{
    setStyleSheet(QStringLiteral("background-color:rgb(32,48,60);"));
    setMouseTracking(true);
    lbl_Scanner = new LabelScannerLayer(this);
    // The overlay covers the canvas at its size at construction and starts hidden.
    lbl_Scanner->setGeometry(rect());
    lbl_Scanner->hide();
    connect(lbl_Scanner, &LabelScannerLayer::wheelEventOk, this, &LabelVideoPlayer::onWheelEventOk);
    connect(lbl_Scanner, &LabelScannerLayer::areaSelectedOk, this, &LabelVideoPlayer::onAreaSelectedOk);
    connect(lbl_Scanner, &LabelScannerLayer::areaMoveOK, this, &LabelVideoPlayer::onAreaMoveOk);
    connect(lbl_Scanner, &LabelScannerLayer::areaMovePressed, this, &LabelVideoPlayer::onAreaMovePressedOk);
    connect(lbl_Scanner, &LabelScannerLayer::areaMoveReleased, this, &LabelVideoPlayer::onAreaMoveReleased);
    connect(lbl_Scanner, &LabelScannerLayer::mouseClicked, this, &LabelVideoPlayer::onMouseClicked);
}

void LabelVideoPlayer::addRecord(QWidget* panel, const Record& record)
{
    WidgetOnTable entry;
    entry.widget = panel;
    entry.setRecord(record);
    // New records are appended, and nothing stops two records for one name; lookups by name find
    // the first one.
    widgetOnTables << entry;
    emit stageChanged();
}

bool LabelVideoPlayer::removeRecord(const QString& name)
{
    for (int i = 0; i < widgetOnTables.size(); ++i) {
        if (widgetOnTables[i].widget && widgetOnTables[i].widget->objectName() == name) {
            widgetOnTables.remove(i);
            emit stageChanged();
            return true;
        }
    }
    return false;
}

LabelVideoPlayer::WidgetOnTable* LabelVideoPlayer::recordOf(const QString& name)
{
    // The pointer points into the vector, so an add or remove that reallocates or shifts it leaves
    // the pointer dangling.
    for (WidgetOnTable& entry : widgetOnTables)
        if (entry.widget && entry.widget->objectName() == name)
            return &entry;
    return nullptr;
}

QVector<Record> LabelVideoPlayer::records() const
{
    QVector<Record> out;
    for (const WidgetOnTable& entry : widgetOnTables)
        out << entry.record();
    return out;
}

// Records without a widget are skipped, so this list can be shorter than records().
QVector<QRect> LabelVideoPlayer::panelRects() const
{
    QVector<QRect> out;
    for (const WidgetOnTable& entry : widgetOnTables)
        if (entry.widget)
            out << entry.widget->geometry();
    return out;
}

void LabelVideoPlayer::redrawPanel(GraphViewPatch* panel, bool smooth)
{
    if (!panel || panel->size().isEmpty())
        return;
    const Qt::TransformationMode mode = smooth ? Qt::SmoothTransformation : Qt::FastTransformation;
    QImage source;
    // A panel whose object name contains "patch" is drawn again from the core's unscaled patch
    // picture; any other panel rescales its own current image.
    if (panel->objectName().contains(QLatin1String("patch")))
        source = pelkcore->patchInfo.defn_Pixmap.toImage();
    else
        source = panel->image();
    // An empty picture is neither scaled nor handed over.
    if (source.isNull() || source.size().isEmpty())
        return;
    // IgnoreAspectRatio stretches the picture to exactly the panel's size.
    panel->redrawImage(source.scaled(panel->size(), Qt::IgnoreAspectRatio, mode));
}

void LabelVideoPlayer::ChangeScale(int d)
{
    // Setting dir makes zoom ignore the null event; putting it back to -2 lets wheel events decide
    // the direction again.
    dir = d;
    zoom(nullptr);
    dir = -2;
}

void LabelVideoPlayer::wheelEvent(QWheelEvent* event)
{
    zoom(event);
}

void LabelVideoPlayer::zoom(QWheelEvent* event)
{
    bool in = false;
    // In wheel mode, a positive vertical delta zooms in; a null event or a zero or negative delta
    // zooms out.
    if (dir == -2)
        in = event && event->angleDelta().y() > 0;
    else
        in = dir == 1;
    scaleFactor = in ? stagegeometry::ZoomInFactor : stagegeometry::ZoomOutFactor;
    const std::optional<double> next = stagegeometry::zoomStep(pelkcore->videoScale.load(), in);
    // When zoomStep gives no next scale, nothing changes and no signal is emitted.
    if (!next)
        return;
    applyScale(*next);
}

void LabelVideoPlayer::applyScale(double scale)
{
    pelkcore->videoScale = scale;
    emit ScaleChanged();
    const bool playing = pelkcore->videoPlay.PlayPause.load();
    for (const WidgetOnTable& entry : widgetOnTables) {
        if (!entry.widget)
            continue;
        // Each rectangle comes from its zoom-1 record, not from its current geometry, so repeated
        // zooms do not pile up rounding errors.
        entry.widget->setGeometry(stagegeometry::scaledRect(entry.record(), scale));
        qDebug().noquote() << QStringLiteral("Def Geometry: (%1,%2,%3,%4,")
                                  .arg(entry.defX)
                                  .arg(entry.defY)
                                  .arg(entry.defWidth)
                                  .arg(entry.defHeight);
        auto* panel = qobject_cast<GraphViewPatch*>(entry.widget);
        if (!panel)
            continue;
        const bool isPatch = panel->objectName().contains(QLatin1String("patch"));
        // While playing, the renderers deliver their next frames at the new size.
        if (isPatch || !playing)
            redrawPanel(panel, isPatch);
    }
    emit updateScrollBarsMaximum();
    emit stageChanged();
}

void LabelVideoPlayer::mousePressEvent(QMouseEvent* event)
{
    pressed = true;
    pressedCursorPoint = event->position().toPoint();
    // Global positions are used so the drag delta does not depend on which widget passed the event
    // on.
    oldCursorPoint = event->globalPosition().toPoint();
}

void LabelVideoPlayer::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    currCursorPoint = QPoint(int(global.x()), int(global.y()));
    const bool held = event->buttons() & (Qt::LeftButton | Qt::MiddleButton);
    // INT_MAX marks that there is no earlier point yet, so the first move after construction only
    // stores the position.
    if (held && oldCursorPoint != QPoint(INT_MAX, INT_MAX)) {
        const QPoint delta = currCursorPoint - oldCursorPoint;
        if (!delta.isNull()) {
            const double scale = pelkcore->videoScale.load();
            for (WidgetOnTable& entry : widgetOnTables) {
                if (!entry.widget)
                    continue;
                entry.widget->move(entry.widget->pos() + delta);
                // The zoom-1 record is moved as well, so the next applyScale keeps the panned
                // position.
                entry.setRecord(stagegeometry::pannedRecord(entry.record(), delta, scale));
            }
            emit stageChanged();
        }
    }
    // Stored on every move, even with no button held, so a drag's first delta is measured from the
    // last position seen.
    oldCursorPoint = currCursorPoint;
}

void LabelVideoPlayer::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    pressed = false;
    emit updateScrollBarsMaximum();
}

void LabelVideoPlayer::followPanel(GraphViewPatch* panel)
{
    connect(panel, &GraphViewPatch::MouseMoved, this, &LabelVideoPlayer::onWidgetMoved);
    connect(panel, &GraphViewPatch::withMouseWheelMoved, this, &LabelVideoPlayer::onGraphViewWheelMove);
    connect(panel, &GraphViewPatch::MouseClicked, this, &LabelVideoPlayer::onGraphViewWheelClicked);
}

void LabelVideoPlayer::onWidgetMoved(QString name, int /*dx*/, int /*dy*/, bool resized)
{
    // A name with no record changes nothing, but the scroll-bar update is still emitted.
    if (WidgetOnTable* entry = recordOf(name)) {
        entry->setRecord(
            stagegeometry::movedRecord(entry->record(), entry->widget->geometry(), pelkcore->videoScale.load(), resized));
        if (resized)
            redrawPanel(qobject_cast<GraphViewPatch*>(entry->widget), true);
        pelkcore->markProjectEdited();
        emit stageChanged();
    }
    emit updateScrollBarsMaximum();
}

void LabelVideoPlayer::onWheelEventOk(QWheelEvent* event)
{
    wheelEvent(event);
}

void LabelVideoPlayer::onAreaSelectedOk(QRect area)
{
    emit areaSelectedOk(area);
}

void LabelVideoPlayer::onAreaMovePressedOk(QMouseEvent* event)
{
    // A middle press on the overlay starts a pan, just as a press on the canvas does.
    mousePressEvent(event);
}

void LabelVideoPlayer::onAreaMoveReleased(QMouseEvent* event)
{
    mouseReleaseEvent(event);
}

void LabelVideoPlayer::onAreaMoveOk(QMouseEvent* event)
{
    mouseMoveEvent(event);
}

void LabelVideoPlayer::onMouseClicked()
{
    emit onLabelScannerClicked();
}

// A panel's middle-button moves and presses go through the canvas handlers, so dragging over a
// panel pans the whole stage.
void LabelVideoPlayer::onGraphViewWheelMove(QMouseEvent* event)
{
    mouseMoveEvent(event);
}

void LabelVideoPlayer::onGraphViewWheelClicked(QMouseEvent* event)
{
    mousePressEvent(event);
}
