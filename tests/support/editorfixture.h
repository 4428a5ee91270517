#pragma once
// The patch editor as the main window builds it, for tests with real mouse and
// key events on the offscreen window: a model, the editor after SetParams, and
// a new patch started through the New Patch window's "OK".

#include "AnimationDataSave/newprojectwindow.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/mainpatchwindow.h"
#include "Patch/newpatchseeding.h"
#include "Patch/subitemclass.h"
#include "Patch/universetreewidget.h"
#include "engine/model/pelkcore.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

namespace editortest {

struct Editor {
    PelkCore pelkcore;
    std::unique_ptr<MainPatchWindow> window;

    Editor()
    {
        window = std::make_unique<MainPatchWindow>(&pelkcore);
        window->SetParams();
    }

    LabelPatchDisplay_optimized& canvas() { return *window->lbl_PatchDisplay_optimized; }
    UniverseTreeWidget& tree() { return *window->treeWidget; }
    SubItemClass& panel() { return *window->subItem; }

    template <class T>
    T* find(const char* name)
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }

    // Picks the family entry in the New Patch window and clicks "OK", then seeds
    // the editor as the main window does.
    void newPatch(int familyIndex)
    {
        NewProjectWindow dialog(&pelkcore);
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("cbox_DeviceType"));
        combo->setCurrentIndex(familyIndex);
        QObject::connect(&dialog, &NewProjectWindow::openPatchScreen,
                         [&] { newpatch::seedEditor(*window, dialog.curr_Index); });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btn_OK")), Qt::LeftButton);
    }
};

// The row of the tree at a device / universe / fixture position (-1: stop there).
inline QTreeWidgetItem* row(UniverseTreeWidget& tree, int d, int u = -1, int f = -1)
{
    QTreeWidgetItem* item = tree.topLevelItem(d);
    if (item && u >= 0)
        item = item->child(u);
    if (item && f >= 0)
        item = item->child(f);
    return item;
}

// A real left press and release on a tree row (its parents are expanded first).
inline void clickRow(UniverseTreeWidget& tree, QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton)
{
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree.scrollToItem(item);
    const QPoint at = tree.visualItemRect(item).center();
    QTest::mouseClick(tree.viewport(), button, Qt::NoModifier, at);
}

} // namespace editortest
