#include "Patch/universetreewidget.h"

#include "Patch/labelpatchdisplay_optimized.h"
#include "pelkcore.h"

#include <QMouseEvent>

UniverseTreeWidget::UniverseTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
}

std::tuple<int, int, int> UniverseTreeWidget::positionOf(const QTreeWidgetItem* item)
{
    if (!item)
        return {-1, -1, -1};
    const QTreeWidgetItem* parent = item->parent();
    if (!parent) {
        const QTreeWidget* tree = item->treeWidget();
        return {tree ? tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1, -1, -1};
    }
    const QTreeWidgetItem* grandParent = parent->parent();
    if (!grandParent) {
        const auto [d, u, f] = positionOf(parent);
        Q_UNUSED(u);
        Q_UNUSED(f);
        return {d, parent->indexOfChild(const_cast<QTreeWidgetItem*>(item)), -1};
    }
    const auto [d, u, f] = positionOf(parent);
    Q_UNUSED(f);
    return {d, u, parent->indexOfChild(const_cast<QTreeWidgetItem*>(item))};
}

void UniverseTreeWidget::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (!item || !pelkcore) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    const auto [d, u, f] = positionOf(item);
    setCurrentItem(item);
    if (d != -1)
        pelkcore->curr_DeviceIndex = d;
    if (u != -1)
        pelkcore->curr_UniverseIndex = u;
    if (f != -1)
        pelkcore->curr_FixtureIndex = f;
    if (lbl_PatchDisplay_optimized)
        lbl_PatchDisplay_optimized->SelectGroupOfFixture(d, u, f);
    emit ItemPressed();
    QTreeWidget::mousePressEvent(event);
}
