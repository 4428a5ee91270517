// Timeline blocks: values, drops of media tiles, mouse and menu signals, and the
// block-list edits playback relies on.
#include "VideoPlayer/labelicon.h"
#include "VideoPlayer/pbutton_addblock.h"
#include "VideoPlayer/scrollarea_videoeditbase.h"
#include "VideoPlayer/timelineedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/model/pelkcore.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// The toolkit names a drag's source only while a drag of this process runs; the
// icon's check is replaced here by what the test says.
class IconUnderTest : public LabelIcon {
public:
    // Stands in for the toolkit's check of whether the drag comes from this process, which outside
    // a real drag would always fail.
    bool inProcess = true;
    // Makes the protected drag handlers callable so the test can drive them with events it builds.
    void enter(QDragEnterEvent* e) { dragEnterEvent(e); }
    void drop(QDropEvent* e) { dropEvent(e); }

protected:
    bool fromThisProcess(const QDropEvent*) const override { return inProcess; }
};

class BlockWithMenuProbe : public VideoBlockWindow {
public:
    using VideoBlockWindow::VideoBlockWindow;
    QPoint menuAt;
    int menuRuns = 0;

protected:
    // Records the position and counts the call instead of opening a modal menu, which would block
    // the test.
    void execContextMenu(const QPoint& globalPos) override
    {
        menuAt = globalPos;
        ++menuRuns;
    }
};

QMimeData* mime(const QVariant& text)
{
    // An invalid variant gives mime data with no text at all, which differs from empty text; the
    // caller owns the object.
    auto* data = new QMimeData;
    if (text.isValid())
        data->setText(text.toString());
    return data;
}

// The widget of the block that a press goes to.
using PressTarget = std::function<QWidget*(VideoBlockWindow&)>;

} // namespace

// Lets the data table carry a function that picks the pressed widget from a block built later
// inside the test.
Q_DECLARE_METATYPE(PressTarget)

class TestVideoBlockWindow : public QObject {
    Q_OBJECT
private slots:
    void emptyBlock();
    void dropReplacesItemKeepsColourValues();
    void dragAcceptance_data();
    void dragAcceptance();
    void foreignDragIsRefusedByTheRealIcon();
    void mousePresses_data();
    void mousePresses();
    void menuEntries();
    void signalsNameCurrentPlace();
    void addBlockButtonAndScrollArea();
    void deleteBlockAdjustsLayer_data();
    void deleteBlockAdjustsLayer();
    void deleteRefusesMissingBlock();
};

void TestVideoBlockWindow::emptyBlock()
{
    VideoBlockWindow block;
    // Before any video is set, the path is "-1" and the end time is -1.
    QCOMPARE(block.Path.load(), QStringLiteral("-1"));
    QCOMPARE(block.beginTime.load(), 0.0);
    QCOMPARE(block.endTime.load(), -1.0);
    QCOMPARE(block.VideoDuration.load(), 0.0);
    QCOMPARE(block.speed.load(), 1.0);
    // The block is the 64-pixel icon plus a 1-pixel gap plus the 20-pixel remove button: 64 + 1 +
    // 20 = 85 wide.
    QCOMPARE(block.size(), QSize(85, 64));
    QCOMPARE(block.lblIcon->geometry(), QRect(0, 0, 64, 64));
    QCOMPARE(block.findChild<QPushButton*>("btn_Remove")->geometry(), QRect(65, 21, 20, 20));
    const BlockValues v = block.values();
    QCOMPARE(v.path, QStringLiteral("-1"));
    QCOMPARE(v.endTime, -1.0);
}

void TestVideoBlockWindow::dropReplacesItemKeepsColourValues()
{
    VideoBlockWindow block;
    block.setVideo("a.mp4", "/m/a.mp4", QIcon(), 12.5);
    block.beginTime = 2.0;
    block.endTime = 5.0;
    block.Contrast = -40;
    block.AppendedR = 10;
    block.AppendedG = -20;
    block.AppendedB = 30;
    block.AppendenW = 77;
    block.whiteChannelState = true;
    block.speed = 2.0;

    QPixmap thumb(8, 8);
    thumb.fill(Qt::green);
    // Setting a second video replaces the title, path, duration and icon, and resets the cut to
    // begin at 0 and end at the new duration, 3.0. The colour values, the white channel state and
    // the speed stay as they were.
    block.setVideo("b.mp4", "/m/b.mp4", QIcon(thumb), 3.0);
    QCOMPARE(block.Title, QStringLiteral("b.mp4"));
    QCOMPARE(block.Path.load(), QStringLiteral("/m/b.mp4"));
    QCOMPARE(block.VideoDuration.load(), 3.0);
    QCOMPARE(block.beginTime.load(), 0.0);
    QCOMPARE(block.endTime.load(), 3.0);
    QVERIFY(!block.lblIcon->pixmap().isNull());
    const BlockValues v = block.values();
    QCOMPARE(v.Contrast, -40);
    QCOMPARE(v.AppendedR, 10);
    QCOMPARE(v.AppendedG, -20);
    QCOMPARE(v.AppendedB, 30);
    QCOMPARE(v.AppendedW, 77);
    QVERIFY(v.whiteChannelState);
    QCOMPARE(v.speed, 2.0);
}

void TestVideoBlockWindow::dragAcceptance_data()
{
    QTest::addColumn<QVariant>("text"); // invalid: no text at all
    QTest::addColumn<bool>("inProcess");
    QTest::addColumn<bool>("tileDragged");
    QTest::addColumn<bool>("accepted");

    // The drag text must equal "VideoIconClass" exactly: letter case and a trailing blank both
    // count. The drag must also come from this process while a tile is being dragged.
    const QVariant tile = QStringLiteral("VideoIconClass");
    QTest::newRow("tile drag of this program") << tile << true << true << true;
    QTest::newRow("no text") << QVariant() << true << true << false;
    QTest::newRow("other letter case") << QVariant("videoiconclass") << true << true << false;
    QTest::newRow("trailing blank") << QVariant("VideoIconClass ") << true << true << false;
    QTest::newRow("other text") << QVariant("file:///a.mp4") << true << true << false;
    QTest::newRow("same text from another application") << tile << false << true << false;
    QTest::newRow("no tile being dragged") << tile << true << false << false;
}

void TestVideoBlockWindow::dragAcceptance()
{
    QFETCH(QVariant, text);
    QFETCH(bool, inProcess);
    QFETCH(bool, tileDragged);
    QFETCH(bool, accepted);

    IconUnderTest icon;
    icon.inProcess = inProcess;
    // Replaces the model query with the row's answer to whether a tile is being dragged.
    icon.tileDragged = [tileDragged] { return tileDragged; };
    QSignalSpy dropped(&icon, &LabelIcon::droppedItem);
    std::unique_ptr<QMimeData> data(mime(text));

    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The event starts out ignored, so any acceptance can only come from the handler.
    enter.ignore();
    icon.enter(&enter);
    QCOMPARE(enter.isAccepted(), accepted);

    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The drop is delivered even after a refused enter, so the drop handler must check again for
    // itself and emit nothing in that case.
    icon.drop(&drop);
    QCOMPARE(dropped.count(), accepted ? 1 : 0);
}

void TestVideoBlockWindow::foreignDragIsRefusedByTheRealIcon()
{
    // A drag from another application carries no source in this process; with a tile
    // known to the model it must still be refused, so the model's tile is not dropped.
    PelkCore pelkcore;
    VideoIconClass tile("t", "/m/t.mp4", QIcon(), 4.0);
    pelkcore.draggedItem = &tile;
    // This block uses the real icon's process check; an event built by the test has no drag
    // source, so it counts as foreign.
    VideoBlockWindow block(nullptr, &pelkcore);
    QSignalSpy dropped(&block, &VideoBlockWindow::droppedItem);
    std::unique_ptr<QMimeData> data(mime(QStringLiteral("VideoIconClass")));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(block.lblIcon, &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(block.lblIcon, &drop);
    QCOMPARE(dropped.count(), 0);
}

void TestVideoBlockWindow::mousePresses_data()
{
    QTest::addColumn<PressTarget>("target");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("signal");

    const PressTarget icon = [](VideoBlockWindow& b) -> QWidget* { return b.lblIcon; };
    // The strip below the three buttons.
    const PressTarget freeArea = [](VideoBlockWindow& b) -> QWidget* { return &b; };
    auto button = [](const char* name) {
        return PressTarget([name](VideoBlockWindow& b) -> QWidget* { return b.findChild<QPushButton*>(name); });
    };
    QTest::newRow("left on the icon") << icon << QPoint(30, 30) << Qt::LeftButton << "MouseClicked";
    QTest::newRow("right on the icon") << icon << QPoint(30, 30) << Qt::RightButton << "MouseClicked";
    // Any button on the free area of the block itself also gives MouseClicked.
    QTest::newRow("middle on the block") << freeArea << QPoint(64, 63) << Qt::MiddleButton << "MouseClicked";
    QTest::newRow("remove button") << button("btn_Remove") << QPoint(10, 10) << Qt::LeftButton << "deleteWindow";
    QTest::newRow("colour button") << button("btn_Delay") << QPoint(10, 10) << Qt::LeftButton
                                   << "RGBSettingsClicked";
}

void TestVideoBlockWindow::mousePresses()
{
    QFETCH(PressTarget, target);
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, signal);

    BlockWithMenuProbe block;
    // The block's place is set by hand so that each signal can be shown to carry it.
    block.mpos = QPoint(1, 3);
    block.show();
    // Clicks reach only an exposed window, so the test waits before pressing.
    QVERIFY(QTest::qWaitForWindowExposed(&block));
    QSignalSpy clicked(&block, &VideoBlockWindow::MouseClicked);
    QSignalSpy deleted(&block, &VideoBlockWindow::deleteWindow);
    QSignalSpy colours(&block, &VideoBlockWindow::RGBSettingsClicked);

    QWidget* widget = target(block);
    QVERIFY(widget);
    QTest::mouseClick(widget, button, Qt::NoModifier, at);

    QCOMPARE(clicked.count(), signal == "MouseClicked" ? 1 : 0);
    QCOMPARE(deleted.count(), signal == "deleteWindow" ? 1 : 0);
    QCOMPARE(colours.count(), signal == "RGBSettingsClicked" ? 1 : 0);
    QSignalSpy* fired = signal == "MouseClicked" ? &clicked : signal == "deleteWindow" ? &deleted : &colours;
    // Whichever signal fired, its first argument is the block's place, (1,3).
    QCOMPARE(fired->first().first().toPoint(), QPoint(1, 3));
    QCOMPARE(block.menuRuns, 0); // the menu opens only from its button
}

void TestVideoBlockWindow::menuEntries()
{
    BlockWithMenuProbe block;
    block.mpos = QPoint(0, 2);
    block.show();
    QVERIFY(QTest::qWaitForWindowExposed(&block));
    auto* more = block.findChild<QPushButton*>("btn_More");
    QVERIFY(more);
    QTest::mouseClick(more, Qt::LeftButton);
    QCOMPARE(block.menuRuns, 1);
    // The menu opens at the top-right corner of the More button, mapped to global coordinates.
    QCOMPARE(block.menuAt, more->mapToGlobal(more->rect().topRight()));
    const QList<QAction*> actions = block.contextMenu->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QStringLiteral("Add Block to Next"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Add Block to Previous"));

    QSignalSpy after(&block, &VideoBlockWindow::createBlockA);
    QSignalSpy before(&block, &VideoBlockWindow::createBlockB);
    // "Add Block to Next" emits createBlockA and "Add Block to Previous" emits createBlockB, each
    // once and carrying the block's place.
    actions[0]->trigger();
    actions[1]->trigger();
    QCOMPARE(after.count(), 1);
    QCOMPARE(before.count(), 1);
    QCOMPARE(after.first().first().toPoint(), QPoint(0, 2));
}

void TestVideoBlockWindow::signalsNameCurrentPlace()
{
    // After a block is inserted before it, a block's signals name its new place.
    PelkCore pelkcore;
    pelkcore.videoEditItems.append(PelkCore::VideoEditItem{});
    QWidget timeline;
    // appendBlock adds to layer 0 of the model and numbers each block by its index in the layer,
    // so the second block gets (0,1).
    VideoBlockWindow* first = TimelineEdits::appendBlock(pelkcore, 0, &timeline);
    VideoBlockWindow* second = TimelineEdits::appendBlock(pelkcore, 0, &timeline);
    QCOMPARE(second->mpos, QPoint(0, 1));
    second->mpos.ry() += 1; // what the main window does on an insert before it
    QSignalSpy dropped(second, &VideoBlockWindow::droppedItem);
    std::unique_ptr<QMimeData> data(mime(QStringLiteral("VideoIconClass")));
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The icon's signal is emitted directly; the block passes it on with its place read at that
    // moment, (0,2) and not (0,1).
    emit second->lblIcon->droppedItem(&drop);
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.first().first().toPoint(), QPoint(0, 2));
    QVERIFY(first != second);
}

void TestVideoBlockWindow::addBlockButtonAndScrollArea()
{
    PButton_AddBlock button;
    button.index = 4;
    QSignalSpy spy(&button, &PButton_AddBlock::specClicked);
    // The button passes its index in specClicked, so the receiver knows which layer it belongs to.
    button.click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), 4);

    ScrollArea_VideoEditBase area;
    // The scroll area has a fixed geometry, accepts drops and shows its contentWidget as the
    // scrolled widget.
    QCOMPARE(area.geometry(), QRect(10, 570, 1231, 151));
    QVERIFY(area.acceptDrops());
    QCOMPARE(area.widget(), area.contentWidget);
}

void TestVideoBlockWindow::deleteBlockAdjustsLayer_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<QVector<int>>("selections"); // per scene, before
    QTest::addColumn<QVector<int>>("expected");   // per scene, after
    QTest::addColumn<QPoint>("view");
    QTest::addColumn<QPoint>("viewAfter");

    // Selections hold one block index per scene, or -1. Removing block 1 clears the selection that
    // pointed at it, moves 3 down to 2 and keeps -1. The viewed block (0,1) was the one removed,
    // so the view becomes (-1,-1).
    QTest::newRow("selected block removed")
        << 1 << QVector<int>{1, 3, -1} << QVector<int>{-1, 2, -1} << QPoint(0, 1) << QPoint(-1, -1);
    // Removing block 0 clears the 0, shifts 1 and 3 to 0 and 2, and moves the view on layer 0 from
    // index 3 to 2.
    QTest::newRow("first block removed")
        << 0 << QVector<int>{0, 1, 3} << QVector<int>{-1, 0, 2} << QPoint(0, 3) << QPoint(0, 2);
    // The view's first coordinate is layer 1, not the edited layer 0, so (1,3) stays; only the
    // selection equal to 3 is cleared.
    QTest::newRow("last block removed")
        << 3 << QVector<int>{2, 3} << QVector<int>{2, -1} << QPoint(1, 3) << QPoint(1, 3);
}

void TestVideoBlockWindow::deleteBlockAdjustsLayer()
{
    QFETCH(int, removed);
    QFETCH(QVector<int>, selections);
    QFETCH(QVector<int>, expected);
    QFETCH(QPoint, view);
    QFETCH(QPoint, viewAfter);

    PelkCore pelkcore;
    pelkcore.videoEditItems.append(PelkCore::VideoEditItem{});
    QWidget timeline;
    auto* button = new PButton_AddBlock(&timeline);
    button->move(95, 23);
    pelkcore.videoEditItems[0].blockButton = button;
    QVector<QPointer<VideoBlockWindow>> blocks;
    for (int i = 0; i < 4; ++i) {
        blocks.append(TimelineEdits::appendBlock(pelkcore, 0, &timeline));
        // Blocks sit 87 pixels apart from x = 95, with the add button one place after the last
        // block.
        blocks.last()->move(95 + 87 * i, 23);
    }
    button->move(95 + 87 * 4, 23);
    pelkcore.videoEditItems[0].selectedWindowIndex = selections;
    pelkcore.viewBlockIndex = view;
    pelkcore.videoPlay.PlayPause = false; // paused: a deletion must not start playback

    // The point names the layer and the index in it; true means a block was removed.
    QVERIFY(TimelineEdits::deleteBlock(pelkcore, QPoint(0, removed)));

    const PelkCore::VideoEditItem& layer = pelkcore.videoEditItems[0];
    QCOMPARE(layer.blockWindows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(layer.blockWindows[i]->mpos, QPoint(0, i));
        // Later blocks are renumbered, and each moves one place, 87 pixels, to the left.
        QCOMPARE(layer.blockWindows[i]->x(), 95 + 87 * i); // later blocks moved one place left
    }
    // The add button also moves left one place and stays after the last block.
    QCOMPARE(button->x(), 95 + 87 * 3);
    QCOMPARE(layer.selectedWindowIndex, expected);
    QCOMPARE(pelkcore.viewBlockIndex.load(), viewAfter);
    QVERIFY(!pelkcore.videoPlay.PlayPause);
    QVERIFY(!layer.blockWindows.contains(blocks[removed].data()));
    // The removed widget is only scheduled for deletion, so the guarded pointer becomes null once
    // the event loop runs.
    QTRY_VERIFY(blocks[removed].isNull()); // deleted once the event loop runs
}

void TestVideoBlockWindow::deleteRefusesMissingBlock()
{
    PelkCore pelkcore;
    pelkcore.videoEditItems.append(PelkCore::VideoEditItem{});
    QWidget timeline;
    TimelineEdits::appendBlock(pelkcore, 0, &timeline);
    // The index past the end of the layer, layer 1, which does not exist, and a negative index are
    // all refused, and the layer keeps its one block.
    QVERIFY(!TimelineEdits::deleteBlock(pelkcore, QPoint(0, 1)));
    QVERIFY(!TimelineEdits::deleteBlock(pelkcore, QPoint(1, 0)));
    QVERIFY(!TimelineEdits::deleteBlock(pelkcore, QPoint(0, -1)));
    QCOMPARE(pelkcore.videoEditItems[0].blockWindows.size(), 1);
    // Appending to a layer that does not exist returns null.
    QVERIFY(!TimelineEdits::appendBlock(pelkcore, 2, &timeline));
}

QTEST_MAIN(TestVideoBlockWindow)
#include "tst_videoblockwindow.moc"
