// The main window from the keyboard: Tab reaches every control in reading order (and
// Shift+Tab in the reverse order), rows, layers and blocks added later take their
// places, and a click leaves the keyboard focus where it was, so a Space or Return
// after a click presses nothing again.

#include "mainwindowrig.h"

#include "MainWindow/timelinehandlers.h"
#include "VideoPlayer/labelscrvideobar.h"
#include "VideoPlayer/labelvideodisplaylayer.h"
#include "VideoPlayer/layerspanel.h"

#include <QAbstractSpinBox>
#include <QScrollBar>

using testenv::part;
using namespace mainwindowrig;

namespace {

// The controls of the default window in reading order; the timeline's two layers of
// five blocks follow.
const QStringList Toolbar = {
    "btn_NewProject", "btn_OpenProject", "btn_SaveProject", "btn_OpenAnimation", "btn_Patch", "btn_dataModel",
    "btn_ZoomRect",   "btn_ZoomIn",      "txt_ScaleFactor", "btn_ZoomOut",       "btn_FitToWindow", "sBox_FPS",
    "cBox_Artnet",    "comboBox",        "cbox_NetworkAdapter", "btn_refresh",    "btn_StartRecord",
    "txt_RecordLocation", "btn_recordLocation", "horizontalSlider"};
const QStringList MediaColumn = {"btn_ImportVideo", "btn_CamRecord", "btn_ExtractVideo", "scrArea_VideoFiles",
                                 "tEdit_Start",     "tEdit_End",     "tEdit_CurrTime"};
const QStringList Stage = {"cbox_hideBackground", "btn_MoveBegin", "btn_MovePreviousFrame", "btn_StartStop",
                           "btn_MoveNextFrame", "btn_MoveEnd"};
const QStringList LayerRow = {"btn_ShowItem", "btn_LockItem", "btn_FrameItem", "btn_SelectItem"};
const QStringList TimelineHeader = {"cbox_Scene", "btn_AddScene", "btn_RemoveScene", "btn_EnableLoop", "btn_AddLayer"};
const QStringList Block = {"btn_Delay", "btn_Remove", "btn_More"};

bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QSlider*>(w)
        || qobject_cast<const QLineEdit*>(w);
}

// Presses Tab (or Shift+Tab) on the focused widget until the focus comes back to
// where it started: each widget focused, once (a time edit's sections take a press each).
QList<QWidget*> walk(QWidget* window, bool forward, const std::function<void(QWidget*)>& each = {})
{
    QList<QWidget*> cycle;
    QWidget* first = QApplication::focusWidget();
    if (!first)
        return cycle;
    cycle << first;
    for (int press = 0; press < 400; ++press) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        focused = QApplication::focusWidget();
        if (focused == first)
            return cycle;
        if (focused && focused != cycle.last()) {
            cycle << focused;
            if (each)
                each(focused);
        }
    }
    return {}; // it never came back
}

QStringList names(const QList<QWidget*>& widgets)
{
    QStringList out;
    for (QWidget* w : widgets)
        out << (w ? w->objectName() : QStringLiteral("(none)"));
    return out;
}

// Rotates the cycle to begin with the window's first toolbar button.
QList<QWidget*> fromToolbar(QList<QWidget*> cycle)
{
    const qsizetype at = names(cycle).indexOf(QStringLiteral("btn_NewProject"));
    if (at > 0)
        cycle = cycle.mid(at) + cycle.mid(0, at);
    return cycle;
}

// With `rows` rows in the layers panel and the given blocks on each layer.
QStringList expectedOrder(int rows, const QList<int>& blocks)
{
    QStringList order = Toolbar + MediaColumn + Stage;
    order << QStringLiteral("btn_LayersPanel");
    for (int r = 0; r < rows; ++r)
        order << LayerRow;
    order << TimelineHeader;
    for (int count : blocks) {
        for (int b = 0; b < count; ++b)
            order << Block;
        order << QStringLiteral("btn_AddBlock");
    }
    return order;
}

// What a stray key press could change: the model's and the window's states that the
// buttons and check boxes set, and every box and dialog shown.
QStringList windowState(MainWindow& window, const RecordingPrompter& prompter)
{
    PelkCore& pelkcore = *window.pelkcore;
    QStringList state;
    state << QStringLiteral("scenes %1").arg(pelkcore.cbox_Display->count());
    QStringList blocks;
    for (const PelkCore::VideoEditItem& item : std::as_const(pelkcore.videoEditItems))
        blocks << QString::number(item.blockWindows.size());
    state << QStringLiteral("blocks per layer %1").arg(blocks.join(QLatin1Char(' ')));
    state << QStringLiteral("Art-Net %1 %2")
                 .arg(part<QCheckBox>(&window, "cBox_Artnet")->isChecked())
                 .arg(pelkcore.udpTransferOpen.load());
    state << QStringLiteral("loop %1").arg(window.videoPlayer_th->loopEnable.load());
    state << QStringLiteral("background hidden %1").arg(part<QCheckBox>(&window, "cbox_hideBackground")->isChecked());
    QScrollArea* layers = part<QScrollArea>(&window, "scrAreaVideoDisplayLayer");
    for (LabelVideoDisplayLayer* row : layers->findChildren<LabelVideoDisplayLayer*>())
        state << QStringLiteral("row %1 %2 %3 %4")
                     .arg(row->objectName())
                     .arg(row->showButtonState)
                     .arg(row->lockButtonState)
                     .arg(row->indicatorButtonState);
    state << QStringLiteral("selected row %1").arg(window.layersPanel()->selectedName());
    state << QStringLiteral("layers panel %1").arg(int(window.lblScrVideoBar->buttonDir));
    state << QStringLiteral("scale %1").arg(pelkcore.videoScale.load());
    state << QStringLiteral("zoom rectangle %1").arg(window.videoDisplay->lbl_videoPlayer->lbl_Scanner->isVisible());
    state << QStringLiteral("play %1 command %2")
                 .arg(part<QPushButton>(window.videoDisplay, "btn_StartStop")->text())
                 .arg(int(pelkcore.videoPlay.command.load()));
    state << QStringLiteral("recording %1").arg(window.outputCommands().recording()->isRecording());
    state << QStringLiteral("colour settings %1").arg(window.videoSettingWindow->isVisible());
    state << QStringLiteral("messages %1 questions %2 dialogs %3")
                 .arg(prompter.messages.size())
                 .arg(prompter.questions.size())
                 .arg(prompter.dialogCaptions.size());
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += top != &window && top->isVisible();
    state << QStringLiteral("other windows %1").arg(windows);
    return state;
}

} // namespace

class TestMainWindowKeyboard : public MainWindowTest {
    Q_OBJECT

private slots:
    void tabReachesEveryControlInReadingOrder()
    {
        auto window = m_rig.makeWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        PelkCore& pelkcore = *window->pelkcore;

        // The first focus: the media list, where Space and Return press nothing.
        QWidget* first = QApplication::focusWidget();
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("scrArea_VideoFiles"));
        QVERIFY(!qobject_cast<QAbstractButton*>(first));

        const QList<QWidget*> cycle = fromToolbar(walk(window.get(), true));
        // Tabbed back to, the media list shows the focus: a frame drawn only while it has it.
        QCOMPARE(QApplication::focusWidget(), first);
        const QImage withFocus = first->grab().toImage();
        first->clearFocus();
        const QImage withoutFocus = first->grab().toImage();
        first->setFocus(Qt::TabFocusReason);
        QVERIFY(withFocus != withoutFocus);
        QCOMPARE(names(cycle), expectedOrder(1, {5, 5}));
        // The timeline's blocks layer by layer, each layer's add-block button after them.
        QList<QWidget*> timeline;
        for (const PelkCore::VideoEditItem& item : std::as_const(pelkcore.videoEditItems)) {
            for (VideoBlockWindow* block : item.blockWindows)
                timeline << part<QWidget>(block, "btn_Delay") << part<QWidget>(block, "btn_Remove")
                         << part<QWidget>(block, "btn_More");
            timeline << item.blockButton;
        }
        QCOMPARE(cycle.mid(cycle.size() - timeline.size()), timeline);
        // Nothing the user can press or type in is left out (the layers panel's
        // backdrop takes clicks on its empty part only).
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (isControl(w) && w->isVisibleTo(window.get()) && w->isEnabled() && !w->focusProxy()
                && w->objectName() != QLatin1String("layersBackdrop"))
                QVERIFY2(cycle.contains(w), qPrintable(w->objectName() + QLatin1Char(' ')
                                                       + QLatin1String(w->metaObject()->className())));
        }
        // Shift+Tab goes the same way back.
        QList<QWidget*> back = walk(window.get(), false);
        std::reverse(back.begin(), back.end());
        back.prepend(back.takeLast());
        QCOMPARE(names(fromToolbar(back)), names(cycle));

        // The layers panel collapsed: its rows are out of sight, and out of reach.
        QAbstractButton* collapse = window->lblScrVideoBar->btnShow;
        collapse->click();
        QCOMPARE(names(fromToolbar(walk(window.get(), true))).count(QStringLiteral("btn_ShowItem")), 0);
        collapse->click();

        // A scene (its row in the layers panel), a layer, and blocks past the
        // timeline's right edge take their places; Tab brings each block into view.
        pelkcore.btnAddDisplay->click();
        window->btnAddLayer->click();
        for (int i = 0; i < 15; ++i)
            QVERIFY(window->timelineHandlers().ADD_BLOCKONLAYER(0));
        QScrollArea* strip = pelkcore.scrArea_VideoEditBase;
        QVERIFY(part<QWidget>(pelkcore.videoEditItems[0].blockWindows.last(), "btn_More")->mapTo(strip, QPoint()).x()
                > strip->viewport()->width());
        QStringList outOfView;
        const QList<QWidget*> grown = fromToolbar(walk(window.get(), true, [&](QWidget* focused) {
            if (!strip->isAncestorOf(focused))
                return;
            const QRect shown(focused->mapTo(strip, QPoint()), focused->size());
            if (!strip->viewport()->geometry().contains(shown.center()))
                outOfView << focused->objectName();
        }));
        QCOMPARE(names(grown), expectedOrder(2, {20, 5, 0}));
        QCOMPARE(outOfView.join(QLatin1Char(' ')), QString());
    }

    void aClickLeavesTheFocusAndKeysPressNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("twoScenes"); // Remove Scene needs one to remove
        for (const char* name :
             {"btn_NewProject", "btn_OpenProject", "btn_SaveProject", "btn_OpenAnimation", "btn_Patch", "btn_dataModel",
              "btn_ZoomRect",   "btn_ZoomIn",      "btn_ZoomOut",     "btn_FitToWindow",   "cBox_Artnet", "btn_refresh",
              "btn_StartRecord", "btn_recordLocation", "btn_ImportVideo", "btn_CamRecord", "btn_ExtractVideo",
              "cbox_hideBackground", "btn_MoveBegin", "btn_MovePreviousFrame", "btn_MoveNextFrame", "btn_MoveEnd",
              "btn_ShowItem", "btn_LockItem", "btn_FrameItem", "btn_SelectItem", "btn_LayersPanel", "btn_AddScene",
              "btn_RemoveScene", "btn_EnableLoop", "btn_AddLayer", "btn_AddBlock", "btn_Delay", "btn_Remove",
              "btn_StartStop"})
            QTest::newRow(name) << QString::fromLatin1(name) << (qstrcmp(name, "btn_RemoveScene") == 0);
    }

    // Each control clicked with the mouse, then Space and Return pressed: the focus
    // stayed where it was, and the keys change nothing and open nothing.
    void aClickLeavesTheFocusAndKeysPressNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, twoScenes);
        if (!m_rig.shared)
            m_rig.shared = m_rig.makeWindow();
        MainWindow* window = m_rig.shared.get();
        RecordingPrompter& prompter = *m_rig.prompter;
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (twoScenes && window->pelkcore->cbox_Display->count() < 2)
            window->pelkcore->btnAddDisplay->click();
        auto* control = window->findChild<QAbstractButton*>(name);
        QVERIFY(control && control->isVisible() && control->isEnabled());

        QWidget* before = QApplication::focusWidget();
        QVERIFY(before && before->window() == window);
        QList<QWidget*> shownBefore;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                shownBefore << top;
        }
        QTest::mouseClick(control, Qt::LeftButton);
        QCoreApplication::processEvents();
        // A window the click opened is closed again; the keys go to the main window.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && !shownBefore.contains(top))
                top->hide();
        }
        // (The offscreen platform keeps the main window's surface active meanwhile.)
        if (QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
        QWidget* focused = QApplication::focusWidget();

        const QStringList clicked = windowState(*window, prompter);
        QTest::keyClick(focused ? focused : window, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(windowState(*window, prompter), clicked);
        QVERIFY2(focused == before, qPrintable(focused ? focused->objectName() : QStringLiteral("no focus")));

        if (name == QLatin1String("btn_StartStop"))
            control->click(); // paused again for the tests after this one
    }
};

QTEST_MAIN(TestMainWindowKeyboard)
#include "tst_mainwindowkeyboard.moc"
