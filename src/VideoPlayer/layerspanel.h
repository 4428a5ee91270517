#pragma once
// The layers panel's handling of its rows: adding a row for each new stage item,
// selecting a row (its panel above a tinted stage overlay), snapping a dragged row
// into the row grid and stacking the stage panels in row order, and hiding, locking
// and framing panels. The main window owns one and routes the rows' signals here.
// Rows and panels are looked up by object name; names that match nothing change
// nothing.

#include <QObject>
#include <QString>

class GraphViewPatch;
class LabelVideoDisplayLayer;
class PelkCore;
class QScrollArea;
class VideoPlayerWindow;

class LayersPanel : public QObject {
    Q_OBJECT
public:
    LayersPanel(PelkCore* pelkcore, VideoPlayerWindow* stage, QScrollArea* panel, QObject* parent = nullptr);

    static QString framedStyle()
    {
        return QStringLiteral(
            "QGraphicsView { border: 2px solid red; color:rgb(255,255,255); background-color:rgba(0,0,0,70);}");
    }
    static QString unframedStyle()
    {
        return QStringLiteral(
            "QGraphicsView { border: 1px solid white; color:rgb(255,255,255); background-color:rgba(0,0,0,70);}");
    }

    // The selected row's object name, empty when no row is selected.
    QString selectedName() const { return m_selected; }
    LabelVideoDisplayLayer* rowOf(const QString& name) const;
    GraphViewPatch* panelOf(const QString& name) const;

public slots:
    void onAddItemToVideoLayerArea(GraphViewPatch* item);
    void onLayerItemClicked(QString name);
    void onLayerItemReleased(QString name);
    void onLayeritemShowBtnClicked(QString name);
    void onLayeritemIndicatorBtnClicked(QString name);
    void onLayeritemLockBtnClicked(QString name);
    void onLabelScannerClicked();
    void onBtnScrAreaDisplayLayerClicked(bool checked);
    void updateScrollVideoLayerBarValue(int value);
    // Ends a row selection: the rows normal, the overlay transparent and hidden.
    void deselect();
    // Orders the rows as the stage stacks its panels, topmost first (after a
    // project brought its own stacking back).
    void followStacking();

private:
    // Restores the stacking a selection changed.
    void sendToItLayer();
    // Raises the panels from the bottom row to the top row, then the overlay (when
    // shown) and the selected row's panel.
    void restack();
    // Every row at its slot of the row grid.
    void placeRows();
    int scrollValue() const;

    PelkCore* m_pelkcore;
    VideoPlayerWindow* m_stage;
    QScrollArea* m_panel;
    QString m_selected;
    int m_scroll = 0;
};
