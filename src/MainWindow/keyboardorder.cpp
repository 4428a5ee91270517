/*
 * Gives the main window its own Tab order. On each move the stops are gathered afresh into five
 * regions (toolbar, media column, stage, layers panel, timeline), sorted by position where the
 * code asks for it. moveFocus steps through their concatenation and wraps around at both ends. A
 * focused widget that is not a stop is placed through the region whose roots contain it. After the
 * move, the timeline and the layers panel scroll the chosen stop into view. Helper objects draw
 * focus frames where the style shows none: on a scroll area's viewport, and as an overlay made
 * when a widget first takes the focus.
 */
#include "MainWindow/keyboardorder.h"

#include "VideoPlayer/labelscrvideobar.h"
#include "VideoPlayer/labelvideodisplaylayer.h"
#include "VideoPlayer/pbutton_addblock.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/scrollarea_videoeditbase.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/model/pelkcore.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

bool isControl(const QWidget* widget)
{
    // Only these input kinds become stops. collect() still descends into every other widget to
    // look for controls inside it.
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget)
        || qobject_cast<const QLineEdit*>(widget);
}

bool reachable(const QWidget* widget, const QWidget* window)
{
    // A widget with a focus proxy is skipped, since its proxy would take the focus. TabFocus is
    // tested as a bit, so StrongFocus and WheelFocus widgets pass too.
    return widget && widget->isVisibleTo(window) && widget->isEnabled() && !widget->focusProxy()
        && (widget->focusPolicy() & Qt::TabFocus);
}

// The controls in `widget` (with it) that Tab can reach, in the order they were made.
void collect(QWidget* widget, const QWidget* window, QList<QWidget*>& out)
{
    // A hidden widget ends the walk for its whole subtree, which drops the controls of hidden
    // panels.
    if (!widget || !widget->isVisibleTo(window))
        return;
    if (isControl(widget) && reachable(widget, window))
        out << widget;
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Separate top-level windows are not entered, so dialogs parented to the main window keep
        // their own order.
        if (w && !w->isWindow())
            collect(w, window, out);
    }
}

void byPosition(QList<QWidget*>& widgets, const QWidget* window, bool vertical)
{
    // A stable sort keeps the order collect() gave to widgets that share the same x (or y).
    std::stable_sort(widgets.begin(), widgets.end(), [window, vertical](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(window, QPoint()), pb = b->mapTo(window, QPoint());
        return vertical ? pa.y() < pb.y() : pa.x() < pb.x();
    });
}

// Timeline and layers panel: their items lie over the viewport and move with the
// bars; a stop outside the viewport is brought in by moving the bars.
void reveal(QAbstractScrollArea* area, QWidget* widget)
{
    if (!area || !area->isAncestorOf(widget))
        return;
    const QRect view = area->viewport()->geometry();
    const QRect item(widget->mapTo(area, QPoint()), widget->size());
    // Returns how far to scroll. An item at 900..1000 in a view of 0..800 gives min(200, 900) =
    // 200, which brings its end into view. An item wider than the view moves only until its start
    // meets the view's start. An item before the view gives a negative shift.
    const auto shift = [](int low, int high, int viewLow, int viewHigh) {
        if (high > viewHigh)
            return std::min(high - viewHigh, low - viewLow);
        return low < viewLow ? low - viewLow : 0;
    };
    QScrollBar* horizontal = area->horizontalScrollBar();
    horizontal->setValue(horizontal->value() + shift(item.left(), item.right(), view.left(), view.right()));
    QScrollBar* vertical = area->verticalScrollBar();
    vertical->setValue(vertical->value() + shift(item.top(), item.bottom(), view.top(), view.bottom()));
}

// Draws the focus frame of a scroll area on its viewport, which covers the area's own
// frame: the media list would show no focus otherwise.
class ViewportFocusFrame : public QObject {
public:
    explicit ViewportFocusFrame(QAbstractScrollArea* area) : QObject(area), m_area(area)
    {
        // The viewport is filtered because it covers the area and receives the paint events for
        // the visible surface.
        area->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The frame is painted only while the area itself has the focus. Returning false lets the
        // viewport's own paint still run.
        if (event->type() == QEvent::Paint && watched == m_area->viewport() && m_area->hasFocus()) {
            QPainter painter(m_area->viewport());
            QStyleOptionFocusRect option;
            option.initFrom(m_area->viewport());
            option.backgroundColor = m_area->palette().color(QPalette::Window);
            m_area->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, m_area);
        }
        return false;
    }

private:
    QAbstractScrollArea* m_area;
};

// Lies over its owner and the owner's children while the owner has the focus. Kept on
// top of children added later: the timeline puts its selection mark on a block after
// the block was made, and again on each choice.
class FocusFrameOverlay : public QWidget {
public:
    explicit FocusFrameOverlay(QWidget* owner) : QWidget(owner), m_owner(owner)
    {
        // Mouse events pass through to the owner and its children, and NoFocus keeps the overlay
        // from becoming a stop itself.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // Not the owner's style-sheet background, which a plain widget would paint.
        setStyleSheet(QStringLiteral("background: transparent;"));
        setFocusPolicy(Qt::NoFocus);
        setGeometry(owner->rect());
        // The overlay starts hidden at the owner's size. The Resize case below keeps that size in
        // step with the owner.
        hide();
        owner->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_owner)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            // Raised on each focus-in so it sits above siblings made since it was last shown.
            raise();
            show();
            break;
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::Resize:
            setGeometry(m_owner->rect());
            break;
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            // Any other new or polished child would stack above the overlay, so the overlay raises
            // itself again. Its own events are ignored here.
            if (static_cast<QChildEvent*>(event)->child() != this)
                raise();
            break;
        default:
            break;
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        KeyboardOrder::paintFocusFrame(painter, rect());
    }

private:
    QWidget* m_owner;
};

// Makes the owner's FocusFrameOverlay when the owner first takes the focus: a show has
// up to thousands of blocks, most never reached by Tab, and each overlay is a widget.
class LazyFocusFrame : public QObject {
public:
    explicit LazyFocusFrame(QWidget* owner) : QObject(owner), m_owner(owner) { owner->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_owner && event->type() == QEvent::FocusIn) {
            // The overlay's filter is installed only now and misses this FocusIn, so the overlay
            // is raised and shown here. The owner is its parent and deletes it.
            auto* overlay = new FocusFrameOverlay(m_owner);
            overlay->raise();
            overlay->show();
            m_owner->removeEventFilter(this);
            // deleteLater is used because the call is still inside this object's eventFilter. Each
            // helper makes one overlay and then stops filtering.
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_owner;
};

} // namespace

void KeyboardOrder::showFocusOver(QWidget* widget)
{
    // The helper is parented to the widget, so it is deleted with the widget even if the widget
    // never takes the focus.
    if (widget)
        new LazyFocusFrame(widget);
}

void KeyboardOrder::paintFocusFrame(QPainter& painter, const QRect& rect)
{
    // Fills four bands of the given width along the inside edges of r. QRect's right() and
    // bottom() are the last pixel, hence the +1.
    const auto frame = [&painter](const QRect& r, int width, const QColor& colour) {
        painter.fillRect(r.left(), r.top(), r.width(), width, colour);
        painter.fillRect(r.left(), r.bottom() - width + 1, r.width(), width, colour);
        painter.fillRect(r.left(), r.top(), width, r.height(), colour);
        painter.fillRect(r.right() - width + 1, r.top(), width, r.height(), colour);
    };
    frame(rect, 2, QColor(255, 255, 255));
    // The dark 1-pixel line lies at inset 2, just inside the white band that covers pixels 0 and 1
    // of each edge.
    frame(rect.adjusted(2, 2, -2, -2), 1, QColor(20, 24, 28));
}

void KeyboardOrder::showFocusOf(QAbstractScrollArea* area)
{
    if (area)
        new ViewportFocusFrame(area);
}

void KeyboardOrder::keyboardOnly(QWidget* root)
{
    if (!root)
        return;
    auto* button = qobject_cast<QAbstractButton*>(root);
    // Buttons that accepted focus at all are limited to Tab focus, so clicking them no longer
    // moves the focus. Buttons with NoFocus keep it.
    if (button && button->focusPolicy() != Qt::NoFocus)
        button->setFocusPolicy(Qt::TabFocus);
    // Not into the windows the main window owns (editors, dialogs): they keep theirs.
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow())
            keyboardOnly(widget);
    }
}

QList<QList<QWidget*>> KeyboardOrder::regions() const
{
    // Built on every call, so visibility, enabled state and newly made blocks are taken as they
    // are at that moment.
    MainWindow& w = m_window;
    Ui::MainWindow& ui = *w.ui;
    PelkCore& pelkcore = *w.pelkcore;
    const auto stop = [&w](QWidget* widget) { return reachable(widget, &w); };
    // Fixed region order 0 to 4. regionRoots() uses the same indices.
    QList<QList<QWidget*>> regions(5);

    QList<QWidget*>& toolbar = regions[0];
    collect(ui.gbox_menubar, &w, toolbar);
    byPosition(toolbar, &w, false);

    QList<QWidget*>& media = regions[1];
    for (QWidget* button : {ui.btn_ImportVideo, ui.btn_CamRecord, ui.btn_ExtractVideo}) {
        if (stop(button))
            media << button;
    }
    // The three buttons are sorted left to right. The media list and block settings follow them
    // whatever their position.
    byPosition(media, &w, false);
    if (stop(pelkcore.scrArea_VideoFiles))
        media << pelkcore.scrArea_VideoFiles;
    collect(ui.scrArea_BlockSettings, &w, media);

    QList<QWidget*>& stage = regions[2];
    collect(w.videoDisplay, &w, stage);
    byPosition(stage, &w, false);

    QList<QWidget*>& layers = regions[3];
    // The panel's show or hide button is a stop even while the panel is collapsed.
    if (w.lblScrVideoBar && stop(w.lblScrVideoBar->btnShow))
        layers << w.lblScrVideoBar->btnShow;
    // A collapsed panel hides its rows (they lie outside it).
    const bool open = !w.lblScrVideoBar || w.lblScrVideoBar->buttonDir == LabelScrVideoBar::Right;
    QList<QWidget*> rows;
    for (LabelVideoDisplayLayer* row :
         ui.scrAreaVideoDisplayLayer->findChildren<LabelVideoDisplayLayer*>(Qt::FindDirectChildrenOnly)) {
        if (open)
            rows << row;
    }
    // Rows are sorted top to bottom before their controls are collected, so each row's controls
    // stay together.
    byPosition(rows, &w, true);
    for (QWidget* row : std::as_const(rows))
        collect(row, &w, layers);

    QList<QWidget*>& timeline = regions[4];
    const QList<QWidget*> header{pelkcore.cbox_Display, pelkcore.btnAddDisplay, pelkcore.btnRemoveDisplay,
                                 pelkcore.btnRestart, w.btnAddLayer};
    for (QWidget* control : header) {
        if (stop(control))
            timeline << control;
    }
    // Items keep their list order, not their screen order. Each block is a stop followed by the
    // controls inside it, and each item's block button comes after its blocks.
    for (const PelkCore::VideoEditItem& item : std::as_const(pelkcore.videoEditItems)) {
        for (VideoBlockWindow* block : item.blockWindows) {
            if (stop(block))
                timeline << block;
            collect(block, &w, timeline);
        }
        if (stop(item.blockButton))
            timeline << item.blockButton;
    }
    return regions;
}

QList<QWidget*> KeyboardOrder::regionRoots(int region) const
{
    MainWindow& w = m_window;
    Ui::MainWindow& ui = *w.ui;
    switch (region) {
    case 0:
        return {ui.gbox_menubar};
    case 1:
        // scrArea_VideoFilesBase holds no stop, but a click inside it still places the focus in
        // region 1.
        return {ui.btn_ImportVideo,        ui.btn_CamRecord, ui.btn_ExtractVideo, ui.scrArea_VideoFilesBase,
                w.pelkcore->scrArea_VideoFiles, ui.scrArea_BlockSettings};
    case 2:
        return {w.scrAreaVideoPlayer};
    case 3:
        return {ui.scrAreaVideoDisplayLayer};
    case 4:
        return {w.pelkcore->scrArea_VideoEditBase};
    default:
        return {};
    }
}

bool KeyboardOrder::moveFocus(bool next)
{
    // all holds every stop, and regionOf holds each stop's region at the same index.
    const QList<QList<QWidget*>> parts = regions();
    QList<QWidget*> all;
    QList<int> regionOf;
    for (int r = 0; r < parts.size(); ++r) {
        all << parts[r];
        regionOf << QList<int>(parts[r].size(), r);
    }
    const int count = int(all.size());
    if (count == 0)
        return false;

    QWidget* focus = QApplication::focusWidget();
    // Focus in another window counts as no focus, so Tab starts at the first stop and Shift+Tab at
    // the last.
    if (focus && focus->window() != &m_window)
        focus = nullptr;
    int at = -1;
    // Walks up the parents, so a widget inside a stop counts as that stop.
    for (QWidget* w = focus; w && w != &m_window && at < 0; w = w->parentWidget())
        at = int(all.indexOf(w));

    int target = next ? 0 : count - 1;
    if (at >= 0) {
        // With 10 stops and the focus at 9, Tab gives (9 + 1) % 10 = 0. At 0, Shift+Tab gives (0 +
        // 9) % 10 = 9. Adding count - 1 keeps the result non-negative.
        target = (at + (next ? 1 : count - 1)) % count;
    } else if (focus) {
        // A widget that is no stop (a panel that was clicked): Tab goes to its region's
        // first stop, Shift+Tab to the last stop before its region.
        int region = -1;
        // The first region whose roots contain the focus is chosen.
        for (int r = 0; r < parts.size() && region < 0; ++r) {
            for (QWidget* root : regionRoots(r)) {
                if (root && (root == focus || root->isAncestorOf(focus)))
                    region = r;
            }
        }
        if (region >= 0) {
            // first is the first stop of that region, or of a later one if it has none. With
            // region sizes 3, 0 and 4 and the focus in region 1, first is index 3: Tab goes to 3
            // and Shift+Tab to 2. Both wrap at the ends.
            const auto first = std::find_if(regionOf.begin(), regionOf.end(), [region](int r) { return r >= region; });
            if (next)
                target = first == regionOf.end() ? 0 : int(first - regionOf.begin());
            else
                target = first == regionOf.begin() ? count - 1 : int(first - regionOf.begin()) - 1;
        }
    }

    QWidget* chosen = all.at(target);
    chosen->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // reveal() returns at once for an area that does not contain the stop, so both areas can be
    // tried.
    reveal(m_window.pelkcore->scrArea_VideoEditBase, chosen);
    reveal(m_window.ui->scrAreaVideoDisplayLayer, chosen);
    // Returns false only when no region has any stop.
    return true;
}
