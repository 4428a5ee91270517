#pragma once
// The patch editor's tree of devices, universes and fixtures. Top-level row k
// is device k of the model, its j-th child universe j, and that row's i-th child
// fixture i. A press on a row points the model's insertion cursor at the row and
// selects the row's LEDs on the canvas.

#include "engine/model/patchrecords.h"

#include <QList>
#include <QMenu>
#include <QTreeWidget>

#include <tuple>

class LabelPatchDisplay_optimized;
class PelkCore;
class QAction;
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
    QMenu contextMenu;
    QAction* actionAddFixture = nullptr;
    QAction* actionChangeFixtureSize = nullptr;
    QAction* actionRemoveFixture = nullptr;
    QPushButton* btn_AddDevice = nullptr;
    QPushButton* btn_RemoveDevice = nullptr;
    // The editor's list of device rows, in device order.
    QList<QTreeWidgetItem*>* items = nullptr;

    // Refills the context menu for a row: "Add Fixture" and "Remove Fixture", with
    // "Change Fixture Channel" between them for a fixture row.
    void fillContextMenu(const QTreeWidgetItem* item);
    // The drop of row source on row target once the drag is known to come from this
    // tree: the model changes by the drop rules and the rows are rebuilt, or a
    // refusal is shown and nothing changes. True when the model changed.
    bool performDrop(QTreeWidgetItem* source, QTreeWidgetItem* target);
    // Every row again from the model, device rows expanded, and the add and remove
    // buttons captioned by the first device's family.
    void rebuildFromModel();
    // One row per device, universe and fixture of the model, fixtures captioned by
    // caption; device rows expanded when expand is set. Rows the user had expanded
    // stay expanded and the current row stays at its position, where they still
    // exist. The Add and Remove buttons take the family's captions. Emits rowsRebuilt().
    void rebuildRows(QString (*caption)(int index, const pelk::Fixture& fixture), bool expand);

signals:
    void ChangeFixtureChannelSize();
    void udpdateTextes();
    void ItemPressed();
    // Every row was made again from the model (a drop, an undo, an opened patch).
    void rowsRebuilt();

public slots:
    void PerformAddFixture(bool checked);
    void PerformChangeFixtureChSize(bool checked);
    void PerformRemoveFixture(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
