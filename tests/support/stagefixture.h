#pragma once
// A stage as the main window builds it: the model, the stage window with its first
// scene, and the layers panel whose rows follow the stage items. Shown offscreen.

#include "Patch/graphviewpatch.h"
#include "VideoPlayer/labelscannerlayer.h"
#include "VideoPlayer/labelvideodisplaylayer.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/layerspanel.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/model/pelkcore.h"

#include <QApplication>
#include <QScrollArea>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include <memory>

struct StageFixture {
    PelkCore pelkcore;
    QWidget host;
    VideoPlayerWindow* window = nullptr;
    QScrollArea* layersArea = nullptr;
    std::unique_ptr<LayersPanel> layers;
    bool exposed = false; // the host window came up (offscreen it always does)

    StageFixture()
    {
        host.resize(1300, 600);
        window = new VideoPlayerWindow(&pelkcore, nullptr);
        // Embedded as the main window does: a child, no longer a window of its own.
        window->setParent(&host);
        layersArea = new QScrollArea(&host);
        layersArea->setGeometry(950, 0, 300, 500);
        layersArea->setWidget(new QWidget);
        layers = std::make_unique<LayersPanel>(&pelkcore, window, layersArea);
        QObject::connect(window, &VideoPlayerWindow::addItemToVideoLayerArea, layers.get(),
                         &LayersPanel::onAddItemToVideoLayerArea);
        QObject::connect(canvas(), &LabelVideoPlayer::onLabelScannerClicked, layers.get(),
                         &LayersPanel::onLabelScannerClicked);
        window->Set_Params();
        window->CreateDisplay();
        host.show();
        exposed = QTest::qWaitForWindowExposed(&host);
    }

    LabelVideoPlayer* canvas() const { return window->lbl_videoPlayer; }
    GraphViewPatch* scene(int i) const { return GraphViewPatch::of(pelkcore.lbl_Displays.at(i)); }
    std::shared_ptr<const StageSnapshot> snap() const { return pelkcore.stageSnapshot(); }

    // Object names of the published scenes, topmost first.
    QStringList stacking() const
    {
        QStringList names;
        const auto s = snap();
        for (int index : s->stacking)
            names << s->scenes.at(index).objectName;
        return names;
    }
    QRect publishedRect(const QString& name) const
    {
        for (const StageSnapshot::Scene& scene : snap()->scenes)
            if (scene.objectName == name)
                return scene.rect;
        return QRect();
    }
    bool publishedHidden(const QString& name) const
    {
        for (const StageSnapshot::Scene& scene : snap()->scenes)
            if (scene.objectName == name)
                return scene.hidden;
        return false;
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (LabelVideoDisplayLayer* row : pelkcore.lbl_DisplayLayerItems)
            names << row->objectName();
        return names;
    }

    void wheel(QWidget* target, int delta)
    {
        const QPointF pos(5, 5);
        QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
    // A move without any button (QTest only moves the cursor for that).
    static void hover(QWidget* target, QPoint pos)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};
