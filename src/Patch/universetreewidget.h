#pragma once
// The patch editor's tree of devices, universes and fixtures. Top-level row k
// is device k of the model, its j-th child universe j, and that row's i-th child
// fixture i. A press on a row points the model's insertion cursor at the row and
// selects the row's LEDs on the canvas.

#include <QList>
#include <QTreeWidget>

#include <tuple>

class LabelPatchDisplay_optimized;
class PelkCore;
class QPushButton;
class QTreeWidgetItem;

class UniverseTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    explicit UniverseTreeWidget(QWidget* parent = nullptr);

    // Device, universe and fixture positions of a row, -1 for the levels below
    // the row's own; (-1, -1, -1) for no row. Worked out from the row itself.
    static std::tuple<int, int, int> positionOf(const QTreeWidgetItem* item);

    LabelPatchDisplay_optimized* lbl_PatchDisplay_optimized = nullptr;
    PelkCore* pelkcore = nullptr;
    QPushButton* btn_AddDevice = nullptr;
    QPushButton* btn_RemoveDevice = nullptr;
    // The editor's list of device rows, in device order.
    QList<QTreeWidgetItem*>* items = nullptr;

signals:
    void ChangeFixtureChannelSize();
    void udpdateTextes();
    void ItemPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
