#include "Animations/panelgeometry.h"

#include "engine/playback/framesink.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class Watcher : public QObject {
public:
    explicit Watcher(QWidget* panel)
        : QObject(panel)
    {
        setObjectName(QStringLiteral("PanelGeometryWatcher"));
        record(panel);
        panel->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (watched == parent())
                record(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void record(QWidget* panel)
    {
        // The cast fails once the panel's own destructor has run (a hide while its
        // widget part is torn down), so a dying sink is never written.
        if (auto* sink = dynamic_cast<FrameSink*>(panel))
            sink->publishGeometry(FrameSink::Geometry{panel->size(), panel->isHidden(), panel->pos()});
    }
};

} // namespace

void PanelGeometry::watch(QWidget* panel)
{
    if (!panel || !dynamic_cast<FrameSink*>(panel) ||
        panel->findChild<QObject*>(QStringLiteral("PanelGeometryWatcher"), Qt::FindDirectChildrenOnly))
        return;
    new Watcher(panel);
}
