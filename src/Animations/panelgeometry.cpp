#include "Animations/panelgeometry.h"

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QWidget>

#include <mutex>

namespace {

std::mutex g_mutex;
QHash<const QWidget*, PanelGeometry::State>& records()
{
    static QHash<const QWidget*, PanelGeometry::State> r;
    return r;
}

class Watcher : public QObject {
public:
    explicit Watcher(QWidget* panel)
        : QObject(panel)
        , m_panel(panel)
    {
        setObjectName(QStringLiteral("PanelGeometryWatcher"));
        record();
        panel->installEventFilter(this);
    }
    ~Watcher() override
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        records().remove(m_panel);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_panel) {
            switch (event->type()) {
            case QEvent::Resize:
            case QEvent::Move:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                record();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void record()
    {
        const PanelGeometry::State s{m_panel->size(), m_panel->isHidden(), m_panel->pos()};
        std::lock_guard<std::mutex> lock(g_mutex);
        records().insert(m_panel, s);
    }

    const QWidget* m_panel;
};

} // namespace

void PanelGeometry::watch(QWidget* panel)
{
    if (!panel || panel->findChild<QObject*>(QStringLiteral("PanelGeometryWatcher"), Qt::FindDirectChildrenOnly))
        return;
    new Watcher(panel);
}

std::optional<PanelGeometry::State> PanelGeometry::state(const QWidget* panel)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = records().constFind(panel);
    if (it == records().constEnd())
        return std::nullopt;
    return *it;
}
