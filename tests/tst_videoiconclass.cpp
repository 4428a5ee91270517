// The media-library tile and the core operations that place and select tiles.
#include "engine/model/pelkcore.h"

#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/videoiconclass.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// Fills a 120 x 90 pixmap with one colour, so a test can check a single pixel of the scaled-down
// thumbnail against that colour.
QIcon solidIcon(const QColor& color)
{
    QPixmap pm(120, 90);
    pm.fill(color);
    return QIcon(pm);
}

// A media column as the main window builds it: the base widget that holds the
// tiles and the transparent area over it whose content height follows them.
struct Library {
    QWidget window;
    QScrollArea* base = nullptr;
    ScrollArea_forVideoFiles* area = nullptr;
    PelkCore pelkcore;
    // Each (v, l, t) triple passed to onClickedItem, in call order, so a test can tell whether a
    // tile was opened and with which record's indices.
    QVector<std::tuple<int, int, int>> opened;

    // The base widget and the drop area share the geometry (10, 85, 291, 331), so the area lies
    // exactly over the base. Tiles end up parented to the base, while mouse input reaches the core
    // through the area's signals.
    Library()
    {
        window.resize(400, 500);
        base = new QScrollArea(&window);
        base->setGeometry(10, 85, 291, 331);
        area = new ScrollArea_forVideoFiles(&window);
        area->setGeometry(10, 85, 291, 331);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        // The content widget is made by hand because ADD_VIDEOFILE fixes its height from the
        // number of tiles, 93 per tile.
        area->contentWidget = new QWidget;
        area->setWidget(area->contentWidget);
        // Both areas must be handed to the core before the first ADD_VIDEOFILE, which places tiles
        // on the base and sizes the area's content.
        pelkcore.scrArea_VideoFiles = area;
        pelkcore.scrArea_VideoFilesBase = base;
        // Captures this, so the callback is valid only while this Library lives; each test keeps
        // it on its own stack frame.
        pelkcore.onClickedItem = [this](int v, int l, int t) { opened.append({v, l, t}); };
        // A single click passes open mode -1 and a double click passes 1. The point is the event
        // position in the area's viewport coordinates, which are also the tiles' coordinates
        // because both widgets start at the same place.
        QObject::connect(area, &ScrollArea_forVideoFiles::MouseClicked, [this](QMouseEvent* e) {
            pelkcore.SET_BACKGROUNDOFVIDEOFILE(e, e->position().toPoint(), -1);
        });
        QObject::connect(area, &ScrollArea_forVideoFiles::doubleMouseClicked, [this](QMouseEvent* e) {
            pelkcore.SET_BACKGROUNDOFVIDEOFILE(e, e->position().toPoint(), 1);
        });
        // Shown so the tiles report isVisible() and so real mouse events can reach the viewport.
        window.show();
    }

    // Returns the tile widget stored in record i of the core's list.
    VideoIconClass* tile(int i) const { return pelkcore.videoFiles[i].fileClass; }

    // Builds a synthetic press and calls the core directly, skipping the area's signals; p serves
    // as both the event position and the explicit point.
    void press(QPoint p, Qt::MouseButton button, int openMode)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(p), QPointF(p), button, button, Qt::NoModifier);
        pelkcore.SET_BACKGROUNDOFVIDEOFILE(&event, p, openMode);
    }
};

// Set on the tile that a press selects.
const QString kHighlight = QStringLiteral("background-color : rgb(75,85,95);");
// Set on the tile that loses the selection.
const QString kPlain = QStringLiteral("background-color : rgb(45,55,65);");
// The stylesheet a tile gets at construction. Its spacing differs from kPlain, so a tile that was
// never selected compares equal to this string and not to kPlain.
const QString kForm = QStringLiteral("background-color: rgb(45, 55, 65);");

} // namespace

class TestVideoIconClass : public QObject {
    Q_OBJECT
private slots:
    void formLayout();
    void constructionFillsTheTile();
    void formatTime_data();
    void formatTime();
    void editingTheTitleKeepsTheName();
    void updateIconRedrawsTheThumbnail();
    void tilesStackDownTheColumn();
    void pressSelectsOnlyStrictlyInside_data();
    void pressSelectsOnlyStrictlyInside();
    void pressMovesTheHighlight();
    void buttonsAndOpenMode_data();
    void buttonsAndOpenMode();
    void realMouseThroughTheDropArea();
    void doubleClickWithoutBoundCallback();
};

void TestVideoIconClass::formLayout()
{
    VideoIconClass tile("a.mp4", "/tmp/a.mp4", QIcon(), 1.0);
    QCOMPARE(tile.objectName(), QString("VideoIconClass"));
    // The tile is 83 high, but its maximum height is 99.
    QCOMPARE(tile.size(), QSize(261, 83));
    QCOMPARE(tile.maximumSize(), QSize(261, 99));
    QCOMPARE(tile.styleSheet(), kForm);
    QCOMPARE(tile.windowTitle(), QString("MainWindow"));

    QWidget* central = tile.centralWidget();
    QVERIFY(central);
    QCOMPARE(central->objectName(), QString("centralwidget"));

    struct Expected {
        const char* name;
        QRect geometry;
    };
    const Expected expected[] = {{"label", QRect(0, 0, 261, 81)},
                                 {"lbl_img", QRect(10, 10, 81, 61)},
                                 {"lbl_subText", QRect(90, 30, 161, 21)},
                                 {"lbl_Text", QRect(90, 10, 151, 24)}};
    // Children are listed bottom to top.
    QStringList stacking;
    // children() is in stacking order, and the non-widget children are filtered out so only the
    // four labelled widgets are compared.
    for (QObject* child : central->children())
        if (child->isWidgetType())
            stacking << child->objectName();
    QCOMPARE(stacking, QStringList({"label", "lbl_img", "lbl_subText", "lbl_Text"}));
    for (const Expected& e : expected) {
        auto* w = central->findChild<QWidget*>(e.name);
        QVERIFY2(w, e.name);
        QCOMPARE(w->geometry(), e.geometry);
    }

    auto* frame = central->findChild<QLabel*>("label");
    QVERIFY(frame->hasScaledContents());
    QVERIFY(!frame->pixmap().isNull());
    // Both images are converted to ARGB32 so that a difference in pixel format alone cannot fail
    // the comparison.
    QCOMPARE(frame->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(":/icons/videoFileWindow.png").convertToFormat(QImage::Format_ARGB32));
    QVERIFY(frame->text().isEmpty());

    auto* thumb = central->findChild<QLabel*>("lbl_img");
    QCOMPARE(thumb->alignment(), Qt::AlignCenter);
    QCOMPARE(thumb->styleSheet(), QString("color: rgb(255, 255, 255);"));
    auto* duration = central->findChild<QLabel*>("lbl_subText");
    // Masked so that only the left and vertical-centre bits are checked; other alignment bits may
    // be set.
    QCOMPARE(duration->alignment() & (Qt::AlignLeft | Qt::AlignVCenter), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(duration->styleSheet(), QString("color: rgb(255, 255, 255);"));
    QCOMPARE(central->findChild<QLineEdit*>("lbl_Text")->styleSheet(), QString("color: rgb(255, 255, 255);"));
}

void TestVideoIconClass::constructionFillsTheTile()
{
    const QIcon icon = solidIcon(Qt::green);
    VideoIconClass tile("clip one", "/media/clip one.mov", icon, 125.9);
    QCOMPARE(tile.VideoTitle, QString("clip one"));
    QCOMPARE(tile.VideoPath, QString("/media/clip one.mov"));
    QCOMPARE(tile.DurationTime, 125.9);
    QCOMPARE(tile.isAnimation, false);
    QCOMPARE(tile.animationVectorIndex, -1);
    QCOMPARE(tile.animationListIndex, 0);
    QCOMPARE(tile.animType, 0);
    // Kept at the size the tile shows it (120 x 90 fitted into 81 x 61: 81 x 61).
    QCOMPARE(tile.VideoIcon.availableSizes(), QList<QSize>{QSize(81, 61)});
    // (40, 30) is the centre of the 81 x 61 stored pixmap.
    QCOMPARE(tile.VideoIcon.pixmap(QSize(81, 61)).toImage().pixelColor(40, 30), QColor(Qt::green));

    auto* central = tile.centralWidget();
    QCOMPARE(central->findChild<QLineEdit*>("lbl_Text")->text(), QString("clip one"));
    QCOMPARE(central->findChild<QLabel*>("lbl_subText")->text(), QString("02:05"));
    const QPixmap thumb = central->findChild<QLabel*>("lbl_img")->pixmap();
    QCOMPARE(thumb.width(), 81);
    // The aspect ratio is kept: 120 x 90 scaled to a width of 81 gives 60.75, so the height may
    // come out below 61.
    QVERIFY(thumb.height() <= 61);
    QCOMPARE(thumb.toImage().pixelColor(thumb.width() / 2, thumb.height() / 2), QColor(Qt::green));
}

void TestVideoIconClass::formatTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    // Minutes and seconds, truncated rather than rounded: 125.9 s is 2 min 5.9 s, shown as
    // "02:05".
    QTest::newRow("125.9") << 125.9 << "02:05";
    QTest::newRow("120") << 120.0 << "02:00";
    // Minutes do not roll over into hours: 6000 s is "100:00".
    QTest::newRow("6000") << 6000.0 << "100:00";
    QTest::newRow("59.99") << 59.99 << "00:59";
    QTest::newRow("0") << 0.0 << "00:00";
    QTest::newRow("9.5") << 9.5 << "00:09";
    QTest::newRow("3599") << 3599.0 << "59:59";
    // Non-finite input and values beyond the int range all give "00:00".
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "00:00";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "00:00";
    QTest::newRow("beyond int") << 1e12 << "00:00";
}

void TestVideoIconClass::formatTime()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(VideoIconClass::formatTime(seconds), text);
}

void TestVideoIconClass::editingTheTitleKeepsTheName()
{
    Library lib;
    lib.pelkcore.ADD_VIDEOFILE("a.mp4", "/v/a.mp4", QIcon(), 10.0, -1, 0, 0);
    auto* edit = lib.tile(0)->findChild<QLineEdit*>("lbl_Text");
    edit->setFocus();
    edit->selectAll();
    // Typing changes only the text shown in the line edit. The tile's VideoTitle and the core
    // record's fileName keep the name they were added with.
    QTest::keyClicks(edit, "renamed");
    QCOMPARE(edit->text(), QString("renamed"));
    QCOMPARE(lib.tile(0)->VideoTitle, QString("a.mp4"));
    QCOMPARE(lib.pelkcore.videoFiles[0].fileName, QString("a.mp4"));
}

void TestVideoIconClass::updateIconRedrawsTheThumbnail()
{
    VideoIconClass tile("anim", "x/TalumoxAnim", solidIcon(Qt::red), 120.0);
    auto* thumb = tile.findChild<QLabel*>("lbl_img");
    QCOMPARE(thumb->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    // Assigning VideoIcon alone leaves the label's pixmap unchanged; only UpdateIcon() redraws it
    // from the new icon.
    tile.VideoIcon = solidIcon(Qt::blue);
    QCOMPARE(thumb->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    tile.UpdateIcon();
    QCOMPARE(thumb->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
}

void TestVideoIconClass::tilesStackDownTheColumn()
{
    Library lib;
    // videoCount starts at -1 and afterwards holds the index of the last tile added.
    QCOMPARE(lib.pelkcore.videoCount, -1);
    lib.pelkcore.ADD_VIDEOFILE("a.mp4", "/v/a.mp4", QIcon(), 10.0, -1, 0, 0);
    QCOMPARE(lib.pelkcore.videoCount, 0);
    // Tile i sits at (10, 10 + 93 i), where 93 is the tile height of 83 plus a gap of 10. The
    // content height is pinned to 93 times the tile count: 93, 186, 279.
    QCOMPARE(lib.tile(0)->pos(), QPoint(10, 10));
    QCOMPARE(lib.area->contentWidget->height(), 93);
    QCOMPARE(lib.area->contentWidget->minimumHeight(), 93);
    QCOMPARE(lib.area->contentWidget->maximumHeight(), 93);

    // The last three arguments land in animationVectorIndex (4) and in animationListIndex and
    // animType, which are both 23 here.
    lib.pelkcore.ADD_VIDEOFILE("Plasma", "/p/TalumoxAnim", solidIcon(Qt::red), 120.0, 4, 23, 23);
    QCOMPARE(lib.pelkcore.videoCount, 1);
    QCOMPARE(lib.tile(1)->pos(), QPoint(10, 103));
    QCOMPARE(lib.area->contentWidget->maximumHeight(), 186);

    lib.pelkcore.ADD_VIDEOFILE("c.mp4", "/v/c.mp4", QIcon(), 1.0, -1, 0, 0);
    QCOMPARE(lib.tile(2)->pos(), QPoint(10, 196));
    QCOMPARE(lib.area->contentWidget->maximumHeight(), 279);

    QCOMPARE(lib.pelkcore.videoFiles.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const PelkCore::VideoFile& rec = lib.pelkcore.videoFiles[i];
        QCOMPARE(rec.defPosX, 10);
        QCOMPARE(rec.defPosY, 10 + 93 * i);
        // The tiles are children of the base widget, not of the area's content widget.
        QCOMPARE(rec.fileClass->parentWidget(), static_cast<QWidget*>(lib.base));
        QVERIFY(rec.fileClass->isVisible());
        QVERIFY(!rec.fileClass->isWindow());
        QCOMPARE(rec.fileClass->size(), QSize(261, 83));
    }
    QCOMPARE(lib.pelkcore.videoFiles[1].fileName, QString("Plasma"));
    QCOMPARE(lib.tile(1)->VideoPath, QString("/p/TalumoxAnim"));
    QCOMPARE(lib.tile(1)->DurationTime, 120.0);
    QCOMPARE(lib.tile(1)->animationVectorIndex, 4);
    QCOMPARE(lib.tile(1)->animationListIndex, 23);
    QCOMPARE(lib.tile(1)->animType, 23);
    QCOMPARE(lib.tile(0)->animationVectorIndex, -1);
}

void TestVideoIconClass::pressSelectsOnlyStrictlyInside_data()
{
    // The first tile occupies x 10..270 (exclusive), y 10..93 (exclusive).
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("selected");
    // Hits on the first tile are strict on both sides. x = 10 and x = 271 (10 + 261) miss, while
    // 11 and 270 hit; y = 10 and y = 93 (10 + 83) miss, while 11 and 92 hit.
    QTest::newRow("inside") << QPoint(100, 50) << true;
    QTest::newRow("just inside top left") << QPoint(11, 11) << true;
    QTest::newRow("just inside bottom right") << QPoint(270, 92) << true;
    QTest::newRow("left edge") << QPoint(10, 50) << false;
    QTest::newRow("top edge") << QPoint(100, 10) << false;
    QTest::newRow("right edge") << QPoint(271, 50) << false;
    QTest::newRow("bottom edge") << QPoint(100, 93) << false;
    // y = 98 falls in the gap between the first tile's bottom edge at 93 and the second tile's top
    // at 103.
    QTest::newRow("gap between tiles") << QPoint(100, 98) << false;
}

void TestVideoIconClass::pressSelectsOnlyStrictlyInside()
{
    QFETCH(QPoint, point);
    QFETCH(bool, selected);
    Library lib;
    lib.pelkcore.ADD_VIDEOFILE("a.mp4", "/v/a.mp4", QIcon(), 10.0, -1, 0, 0);
    lib.pelkcore.ADD_VIDEOFILE("b.mp4", "/v/b.mp4", QIcon(), 10.0, -1, 0, 0);
    lib.press(point, Qt::LeftButton, -1);
    QCOMPARE(lib.tile(0)->styleSheet() == kHighlight, selected);
    // A left press that hits a tile starts a drag on that tile; a miss leaves the drag state
    // untouched at false and null.
    QCOMPARE(lib.pelkcore.isDragging, selected);
    QCOMPARE(lib.pelkcore.draggedItem, selected ? lib.tile(0) : nullptr);
    QCOMPARE(lib.tile(1)->styleSheet(), kForm);
}

void TestVideoIconClass::pressMovesTheHighlight()
{
    Library lib;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        lib.pelkcore.ADD_VIDEOFILE(name, name, QIcon(), 1.0, -1, 0, 0);

    lib.press(QPoint(50, 50), Qt::LeftButton, -1);
    QCOMPARE(lib.tile(0)->styleSheet(), kHighlight);
    QCOMPARE(lib.pelkcore.draggedItem, lib.tile(0));

    // y = 230 lies inside the third tile, which spans y 196..279, so the highlight moves there.
    lib.press(QPoint(50, 230), Qt::LeftButton, -1);
    QCOMPARE(lib.tile(0)->styleSheet(), kPlain);
    QCOMPARE(lib.tile(1)->styleSheet(), kForm); // never highlighted: keeps the form's text
    QCOMPARE(lib.tile(2)->styleSheet(), kHighlight);
    QCOMPARE(lib.pelkcore.draggedItem, lib.tile(2));

    // A press between tiles clears the highlight but not the drag state.
    lib.press(QPoint(50, 98), Qt::LeftButton, -1);
    for (int i = 0; i < 3; ++i)
        QVERIFY(lib.tile(i)->styleSheet() != kHighlight);
    QCOMPARE(lib.pelkcore.isDragging, true);
    QCOMPARE(lib.pelkcore.draggedItem, lib.tile(2));
}

void TestVideoIconClass::buttonsAndOpenMode_data()
{
    QTest::addColumn<int>("tileIndex");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("openMode");
    QTest::addColumn<bool>("drag");
    QTest::addColumn<bool>("opens");
    // Any button highlights the tile. Only the left button starts a drag, and only a left press
    // with open mode 1 calls onClickedItem.
    QTest::newRow("left press") << 1 << int(Qt::LeftButton) << -1 << true << false;
    QTest::newRow("left double click on a clip") << 1 << int(Qt::LeftButton) << 1 << true << true;
    QTest::newRow("left double click on a video") << 0 << int(Qt::LeftButton) << 1 << true << true;
    QTest::newRow("right press") << 1 << int(Qt::RightButton) << -1 << false << false;
    QTest::newRow("right double click") << 1 << int(Qt::RightButton) << 1 << false << false;
    QTest::newRow("middle double click") << 1 << int(Qt::MiddleButton) << 1 << false << false;
}

void TestVideoIconClass::buttonsAndOpenMode()
{
    QFETCH(int, tileIndex);
    QFETCH(int, button);
    QFETCH(int, openMode);
    QFETCH(bool, drag);
    QFETCH(bool, opens);
    Library lib;
    lib.pelkcore.ADD_VIDEOFILE("a.mp4", "/v/a.mp4", QIcon(), 10.0, -1, 0, 0);
    // Tile 1 carries the animation indices (2, 9, 9); tile 0 keeps (-1, 0, 0). A tile that opens
    // reports its own indices.
    lib.pelkcore.ADD_VIDEOFILE("Rain", "/x/TalumoxAnim", QIcon(), 120.0, 2, 9, 9);
    // y = 50 + 93 i lands inside tile i.
    lib.press(QPoint(50, 50 + 93 * tileIndex), Qt::MouseButton(button), openMode);
    QCOMPARE(lib.tile(tileIndex)->styleSheet(), kHighlight);
    QCOMPARE(lib.pelkcore.isDragging, drag);
    QCOMPARE(lib.pelkcore.draggedItem, drag ? lib.tile(tileIndex) : nullptr);
    if (opens) {
        QCOMPARE(lib.opened.size(), 1);
        const auto expected = tileIndex == 0 ? std::make_tuple(-1, 0, 0) : std::make_tuple(2, 9, 9);
        QCOMPARE(lib.opened.first(), expected);
    } else {
        QVERIFY(lib.opened.isEmpty());
    }
}

void TestVideoIconClass::realMouseThroughTheDropArea()
{
    Library lib;
    lib.pelkcore.ADD_VIDEOFILE("a.mp4", "/v/a.mp4", QIcon(), 10.0, -1, 0, 0);
    lib.pelkcore.ADD_VIDEOFILE("Wave", "/x/TalumoxAnim", QIcon(), 120.0, 0, 15, 15);
    // Waits until the window is exposed so that simulated mouse events are delivered to the
    // viewport.
    QVERIFY(QTest::qWaitForWindowExposed(&lib.window));

    QWidget* viewport = lib.area->viewport();
    // A right press at (60, 40) goes through the area's MouseClicked signal with open mode -1. It
    // highlights tile 0 but starts no drag.
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(60, 40));
    QCOMPARE(lib.tile(0)->styleSheet(), kHighlight);
    QVERIFY(!lib.pelkcore.isDragging);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, QPoint(60, 40));

    // (60, 140) lies inside tile 1, which spans y 103..186. The double click reaches the core with
    // open mode 1, so tile 1 is opened exactly once with its indices (0, 15, 15).
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, 140));
    QCOMPARE(lib.tile(0)->styleSheet(), kPlain);
    QCOMPARE(lib.tile(1)->styleSheet(), kHighlight);
    QVERIFY(lib.pelkcore.isDragging);
    QCOMPARE(lib.pelkcore.draggedItem, lib.tile(1));
    QCOMPARE(lib.opened.size(), 1);
    QCOMPARE(lib.opened.first(), std::make_tuple(0, 15, 15));
}

void TestVideoIconClass::doubleClickWithoutBoundCallback()
{
    Library lib;
    // With no callback bound, a double click still selects the tile and starts the drag.
    lib.pelkcore.onClickedItem = nullptr;
    lib.pelkcore.ADD_VIDEOFILE("a.mp4", "/v/a.mp4", QIcon(), 10.0, -1, 0, 0);
    lib.press(QPoint(50, 50), Qt::LeftButton, 1);
    QCOMPARE(lib.pelkcore.draggedItem, lib.tile(0));
}

QTEST_MAIN(TestVideoIconClass)
#include "tst_videoiconclass.moc"
