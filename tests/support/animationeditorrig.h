#pragma once
// The animation editor as the main window builds it, for tests with real clicks
// and keys on the offscreen window: a model with a small grid patch, the output
// pass the previews sample through (no socket: nothing is sent), the editor with
// the sampling function bound to that pass, and a recording prompter.

#include "Animations/animationpreviewthreads.h"
#include "Animations/mainanimationwindow.h"
#include "engine/drawing/previewsampling.h"
#include "engine/output/ledoutput.h"
#include "engine/model/pelkcore.h"
#include "recordingprompter.h"

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace animationeditortest {

// columns x rows LEDs 10 pixels apart, one per cell, in one universe.
inline void placeGridPatch(PelkCore& pelkcore, int columns, int rows, QSize design = QSize())
{
    PelkCore::Device device;
    PelkCore::Universe universe;
    PelkCore::Fixture fixture;
    QVector<QPoint> cells;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            fixture.LedPosInU << QPoint(x, y);
            cells << QPoint(x, y);
        }
    universe.fixtures = {fixture};
    universe.TotalChannel_Size = cells.size() * 3;
    device.universe = {universe};
    pelkcore.devices = {device};
    pelkcore.patchInfo.def_pikselsPos = cells;
    pelkcore.patchInfo.def_PointSpacing = 10;
    pelkcore.patchInfo.def_Size = design.isValid() ? design : QSize(columns * 10, rows * 10);
    QPixmap picture(pelkcore.patchInfo.def_Size);
    picture.fill(Qt::darkGray);
    pelkcore.patchInfo.defn_Pixmap = picture;
    pelkcore.publishPatch();
}

struct Rig {
    PelkCore pelkcore;
    LedOutput output{pelkcore};
    RecordingPrompter prompter;
    std::unique_ptr<MainAnimationWindow> editor;

    // columns x rows LEDs 10 pixels apart, one per cell, in one universe per 170.
    explicit Rig(int columns = 8, int rows = 6, QSize design = QSize())
    {
        setPatch(columns, rows, design);
        // Small frames keep the sanitizer builds quick.
        pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) {
            s.width = 120;
            s.height = 90;
        });
        editor = std::make_unique<MainAnimationWindow>(&pelkcore, previewSamplingFunction(output));
    }
    ~Rig()
    {
        // The previews sample through the output: the editor joins them first.
        editor.reset();
    }

    void setPatch(int columns, int rows, QSize design) { placeGridPatch(pelkcore, columns, rows, design); }

    template <class T>
    T* find(const char* name) const
    {
        T* w = editor->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }
    QListWidget* list() const { return find<QListWidget>("list_Animation"); }

    // Opens the editor for a new clip, as the main window does.
    void open()
    {
        editor->isNewAnimation = true;
        editor->SetLabel();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    }

    // A real click on a row of the kind list.
    void clickRow(int row)
    {
        QListWidget* list = this->list();
        QListWidgetItem* item = list->item(row);
        QVERIFY2(item, qPrintable(QStringLiteral("no row %1").arg(row)));
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        QCOMPARE(list->currentRow(), row);
    }

    // Picks an entry of the mode combo box with the keyboard.
    void pickMode(int index)
    {
        QComboBox* combo = find<QComboBox>("cbox_AnimationType");
        combo->setFocus();
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(combo->currentIndex(), index);
    }

    int running() const { return editor->previewThreads() ? editor->previewThreads()->runningCount() : 0; }

    // The names of the colour roles the picker holds.
    QStringList roleNames() const
    {
        QStringList names;
        auto* list = editor->rgbTabWindow->findChild<QListWidget*>(QStringLiteral("list_AnimationParamList"));
        for (int i = 0; list && i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
};

} // namespace animationeditortest
