#pragma once
// The stage canvas: the surface on which the scene panels and the patch overlay
// float. It keeps each panel's zoom-1 rectangle, zooms about its origin, pans every
// panel together, and records the place and size the user gives a panel. The order
// of its children is the stacking order of the stage.

#include "engine/model/stagegeometry.h"

#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QVector>

#include <climits>

class GraphViewPatch;
class LabelScannerLayer;
class PelkCore;
class QMouseEvent;
class QWheelEvent;

class LabelVideoPlayer : public QLabel {
    Q_OBJECT
public:
    struct WidgetOnTable {
        QWidget* widget = nullptr;
        int defWidth = 0;
        int defHeight = 0;
        int defX = 0;
        int defY = 0;
        double deviationAmountX = 0.0;
        double deviationAmountY = 0.0;

        stagegeometry::Record record() const { return {defX, defY, defWidth, defHeight}; }
        void setRecord(const stagegeometry::Record& r)
        {
            defX = r.defX;
            defY = r.defY;
            defWidth = r.defWidth;
            defHeight = r.defHeight;
        }
    };

    LabelVideoPlayer(PelkCore* pelkcore, QWidget* parent = nullptr);

    LabelScannerLayer* lbl_Scanner = nullptr;
    QVector<WidgetOnTable> widgetOnTables;
    bool pressed = false;
    QPoint pressedCursorPoint{INT_MAX, INT_MAX};
    QPoint currCursorPoint{INT_MAX, INT_MAX};
    QPoint oldCursorPoint{INT_MAX, INT_MAX};
    double scaleFactor = 1.1;
    PelkCore* pelkcore = nullptr;
    int dir = -2;

    // One zoom step: 1 zooms in, any other value out.
    void ChangeScale(int d);
    // Sets the zoom and lays every panel out from its record.
    void applyScale(double scale);

    // Records (GUI thread).
    void addRecord(QWidget* panel, const stagegeometry::Record& record);
    // Removes the first record of the panel with that object name; false when none.
    bool removeRecord(const QString& name);
    WidgetOnTable* recordOf(const QString& name);
    QVector<stagegeometry::Record> records() const;
    // The on-screen rectangle of every recorded panel.
    QVector<QRect> panelRects() const;

    // Gives a panel its image again at its current size (the patch overlay from the
    // unscaled patch picture), even while the panel is pressed.
    void redrawPanel(GraphViewPatch* panel, bool smooth);

    // Follows a scene panel's moves, resizes and middle-button drags (its signals to
    // the slots below).
    void followPanel(GraphViewPatch* panel);

signals:
    void ScaleChanged();
    void areaSelectedOk(QRect area);
    void onLabelScannerClicked();
    void updateScrollBarsMaximum();
    // After any change of a panel's place, size or record.
    void stageChanged();

public slots:
    void onWidgetMoved(QString name, int dx, int dy, bool resized);
    void onWheelEventOk(QWheelEvent* event);
    void onAreaSelectedOk(QRect area);
    void onAreaMovePressedOk(QMouseEvent* event);
    void onAreaMoveReleased(QMouseEvent* event);
    void onAreaMoveOk(QMouseEvent* event);
    void onMouseClicked();
    void onGraphViewWheelMove(QMouseEvent* event);
    void onGraphViewWheelClicked(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void zoom(QWheelEvent* event);
};
