// The main window from the keyboard: Tab reaches every control in reading order (and
// Shift+Tab in the reverse order), rows, layers and blocks added later take their
// places, and a click leaves the keyboard focus where it was, so a Space or Return
// after a click presses nothing again. A timeline block is reached too: it shows its
// focus, and Space on it chooses it for the scene as a click does.

#include "mainwindowrig.h"

#include "MainWindow/timelinehandlers.h"
#include "VideoPlayer/labelscrvideobar.h"
#include "VideoPlayer/labelvideodisplaylayer.h"
#include "VideoPlayer/layerspanel.h"

#include <QAbstractSpinBox>
#include <QScrollBar>
#include <QSignalSpy>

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
// A block itself, then its buttons.
const QStringList Block = {"VideoBlockWindow", "btn_Delay", "btn_Remove", "btn_More"};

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
    // The timeline's choices: what each scene plays, as the layers hold it and as
    // playback gets it, the marks, the block whose times the panel shows.
    const std::shared_ptr<const ShowSnapshot> show = pelkcore.showSnapshot();
    for (int layer = 0; layer < pelkcore.videoEditItems.size(); ++layer) {
        const PelkCore::VideoEditItem& item = pelkcore.videoEditItems.at(layer);
        QStringList selected, played;
        for (int scene = 0; scene < pelkcore.cbox_Display->count(); ++scene) {
            selected << QString::number(item.selectedWindowIndex.value(scene, -2));
            played << QStringLiteral("%1/%2").arg(show->selection(layer, scene)).arg(show->choice(layer, scene));
        }
        QLabel* mark = item.lbl_SelectedItem;
        const int markedBlock = mark ? int(item.blockWindows.indexOf(mark->parentWidget())) : -2;
        state << QStringLiteral("layer %1 scene %2 selected %3 played %4 mark on %5 shown %6")
                     .arg(layer)
                     .arg(item.currDisplayIndex)
                     .arg(selected.join(QLatin1Char(' ')), played.join(QLatin1Char(' ')))
                     .arg(markedBlock)
                     .arg(mark && mark->isVisible());
    }
    const QPoint viewed = pelkcore.viewBlockIndex.load();
    VideoBlockWindow* timed = window.blockSettingWindow->boundBlock();
    const QString timedAt =
        timed ? QStringLiteral("%1 %2").arg(timed->mpos.x()).arg(timed->mpos.y()) : QStringLiteral("none");
    state << QStringLiteral("viewed block %1 %2, times of %3 shown %4")
                 .arg(viewed.x())
                 .arg(viewed.y())
                 .arg(timedAt)
                 .arg(window.blockSettingWindow->isVisible());
    state << QStringLiteral("unsaved %1").arg(window.hasUnsavedChanges());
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

// A flat picture for a block, neither as light as the focus frame nor as dark as
// the panels.
QIcon picture()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(QColor(200, 70, 60));
    return QIcon(pixmap);
}

// Presses Tab on the focused widget until `target` has the focus.
bool tabTo(QWidget* window, QWidget* target)
{
    for (int press = 0; press < 400 && QApplication::focusWidget() != target; ++press) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

// Space held down on the focused widget (the desktop repeats it) and let go, then Return.
void holdSpaceThenReturn()
{
    QWidget* focused = QApplication::focusWidget();
    QTest::keyPress(focused, Qt::Key_Space);
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QApplication::sendEvent(focused, &event);
        }
    }
    QTest::keyRelease(focused, Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Whether every pixel of the images' outer ring differs, and every pixel `inset`
// or more inside it is the same.
bool onlyTheEdgeDiffers(const QImage& a, const QImage& b, int inset)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == a.width() - 1 || y == a.height() - 1;
            const bool inside = x >= inset && y >= inset && x < a.width() - inset && y < a.height() - inset;
            const bool same = a.pixel(x, y) == b.pixel(x, y);
            if ((edge && same) || (inside && !same))
                return false;
        }
    }
    return true;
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
                timeline << block << part<QWidget>(block, "btn_Delay") << part<QWidget>(block, "btn_Remove")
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

    // Each row's window has blocks 1, 2 and 4 of layer 0 and 1 and 4 of layer 1 filled,
    // and what the user did first: "click" a block, "colours" (a block's colour
    // button) or "scene 2" (a second scene added and shown).
    void spaceOnABlockChoosesItAsAClickDoes_data()
    {
        QTest::addColumn<QPoint>("target");   // (layer, place)
        QTest::addColumn<QString>("before");
        QTest::addColumn<QPoint>("beforeAt"); // the block of "click" and "colours"
        QTest::newRow("a filled block") << QPoint(0, 2) << "" << QPoint();
        QTest::newRow("an empty block after a filled one") << QPoint(1, 3) << "click" << QPoint(1, 1);
        QTest::newRow("the chosen block again") << QPoint(0, 2) << "click" << QPoint(0, 2);
        QTest::newRow("with the colour panel open") << QPoint(0, 1) << "colours" << QPoint(0, 4);
        QTest::newRow("for the second scene") << QPoint(1, 4) << "scene 2" << QPoint();
    }

    // Tab to a block and Space: the same choice, with the same marks, panels and
    // published show, as a click on it; once, however long Space is held, and
    // Return adds nothing (as on the buttons).
    void spaceOnABlockChoosesItAsAClickDoes()
    {
        QFETCH(QPoint, target);
        QFETCH(QString, before);
        QFETCH(QPoint, beforeAt);
        RecordingPrompter& prompter = *m_rig.prompter;
        const auto blockAt = [](MainWindow& window, QPoint at) {
            return window.pelkcore->videoEditItems.at(at.x()).blockWindows.at(at.y());
        };
        const auto prepared = [&] {
            auto window = m_rig.makeWindow();
            if (!QTest::qWaitForWindowActive(window.get()))
                qWarning("main window not active");
            for (QPoint at : {QPoint(0, 1), QPoint(0, 2), QPoint(0, 4), QPoint(1, 1), QPoint(1, 4)})
                blockAt(*window, at)->setVideo(QStringLiteral("clip %1 %2").arg(at.x()).arg(at.y()),
                                               QStringLiteral("/clip%1%2.mp4").arg(at.x()).arg(at.y()), picture(), 10);
            if (before == QLatin1String("click"))
                QTest::mouseClick(blockAt(*window, beforeAt), Qt::LeftButton, {}, QPoint(32, 32));
            if (before == QLatin1String("colours"))
                QTest::mouseClick(part<QPushButton>(blockAt(*window, beforeAt), "btn_Delay"), Qt::LeftButton);
            if (before == QLatin1String("scene 2")) {
                window->pelkcore->btnAddDisplay->click();
                window->pelkcore->cbox_Display->setCurrentIndex(1);
            }
            return window;
        };

        auto clicked = prepared();
        QTest::mouseClick(blockAt(*clicked, target), Qt::LeftButton, {}, QPoint(32, 32));
        QCoreApplication::processEvents();
        const QStringList byMouse = windowState(*clicked, prompter);
        clicked.reset();

        auto keyed = prepared();
        VideoBlockWindow* block = blockAt(*keyed, target);
        QSignalSpy chosen(block, &VideoBlockWindow::MouseClicked);
        const QStringList untouched = windowState(*keyed, prompter);
        QVERIFY(tabTo(keyed.get(), block));
        QCOMPARE(windowState(*keyed, prompter), untouched); // reaching it chooses nothing
        QVERIFY(untouched != byMouse);
        holdSpaceThenReturn();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(QApplication::focusWidget(), block);
        QCOMPARE(windowState(*keyed, prompter), byMouse);
        // The scene plays the block (none for an empty one).
        const bool filled = block->Path.load() != QLatin1String("-1");
        const int scene = keyed->pelkcore->cbox_Display->currentIndex();
        QCOMPARE(keyed->pelkcore->showSnapshot()->selection(target.x(), scene), filled ? target.y() : -1);
    }

    // A block with the focus is framed all round its edge, over its selection mark
    // too, and nothing inside the frame changes; the frame goes with the focus.
    void aFocusedBlockShowsItsFrame()
    {
        auto window = m_rig.makeWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* list = QApplication::focusWidget();
        VideoBlockWindow* block = window->pelkcore->videoEditItems.at(0).blockWindows.at(2);
        block->setVideo(QStringLiteral("clip"), QStringLiteral("/clip.mp4"), picture(), 10);
        const QImage plain = block->grab().toImage();

        QVERIFY(tabTo(window.get(), block));
        const QImage framed = block->grab().toImage();
        QVERIFY(onlyTheEdgeDiffers(plain, framed, 3));

        QTest::keyClick(block, Qt::Key_Space); // chosen: the mark is put on it
        const QImage framedChosen = block->grab().toImage();
        list->setFocus(Qt::TabFocusReason);
        const QImage chosen = block->grab().toImage();
        QVERIFY(chosen != plain);
        QVERIFY(onlyTheEdgeDiffers(chosen, framedChosen, 3));

        QVERIFY(tabTo(window.get(), block));
        QCOMPARE(block->grab().toImage(), framedChosen);
        QTest::keyClick(block, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btn_Delay"));
        QCOMPARE(block->grab().toImage().copy(0, 0, 64, 64), chosen.copy(0, 0, 64, 64));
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
              "btn_RemoveScene", "btn_EnableLoop", "btn_AddLayer", "btn_AddBlock", "VideoBlockWindow", "btn_Delay",
              "btn_Remove", "btn_StartStop"})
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
        auto* control = window->findChild<QWidget*>(name);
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
            static_cast<QAbstractButton*>(control)->click(); // paused again for the tests after this one
    }
};

QTEST_MAIN(TestMainWindowKeyboard)
#include "tst_mainwindowkeyboard.moc"
