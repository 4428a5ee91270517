// The colour bar, the palette and the swatch, driven by real mouse and key events.
#include "Animations/ColorSettings/labelcolorbar.h"
#include "Animations/ColorSettings/labelcolorblock.h"
#include "Animations/ColorSettings/labelcolorpalette.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Exercises the colour bar, the palette and the swatch by sending them synthesized mouse and key
// events through QTest and recording their signals with QSignalSpy. After each step the tests read
// the widgets' state directly: the marker point, the drawn images, the mask and the pressed flag.
// The helpers build an exposed top-level window so that events reach the widget, perform a
// press-move-release drag, and rescale the palette picture so expected colours come from the same
// resource. Each data-driven case pairs a _data slot that fills the QTest table with a body that
// fetches one row at a time. The metatype declaration lets the bar's channel enum sit in those
// table columns.
Q_DECLARE_METATYPE(LabelColorBar::TargetChannel)

namespace {

// Drags with the given button from one point to another inside w.
void drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    // The press and the release are the same button at the two ends, with one move between them
    // that carries the held button.
    QTest::mousePress(w, button, Qt::NoModifier, from);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, button, Qt::NoModifier, to);
}

// A widget made inside a shown top-level window.
template <class W, class... Args>
W* shownIn(QWidget& window, Args... args)
{
    // The window is made much larger than the widget so that every point the tests use lies inside
    // the window.
    window.resize(600, 400);
    // The window is the parent, so it deletes the widget when the stack-held window in each test
    // ends. Any constructor arguments come before the parent.
    auto* w = new W(args..., &window);
    window.show();
    // If exposure times out, only a warning is printed and the test goes on, so the later
    // comparisons are what report it.
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("window not exposed");
    return w;
}

// The colour of the palette picture at a point, the way the widget scales it.
QColor pictureAt(QPoint p)
{
    // FastTransformation takes nearest pixels without blending, so every expected colour is a real
    // colour of the picture, and the exact QCOMPARE of colours depends on that.
    return QImage(QStringLiteral(":/icons/colorpalette.png"))
        .scaled(179, 179, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .pixelColor(p);
}

} // namespace

class TestColourWidgets : public QObject {
    Q_OBJECT

private slots:
    void barMarkerFollowsChannelValue_data();
    void barMarkerFollowsChannelValue();
    void barDragPicksRowColour_data();
    void barDragPicksRowColour();
    void barIgnoresMovesWithoutButtonOrOutside();
    void paletteDragEmitsColourUnderPointer();
    void paletteIgnoresDragOutside();
    void paletteRandomPointUsesInjectedSource();
    void paletteClosestPixelFindsFirstExactMatchSilently();
    void paletteClosestPixelIgnoresItsOwnRing();
    void swatchButtonsAndKeys();
    void swatchMenuOffersDeleteOnly();
};

void TestColourWidgets::barMarkerFollowsChannelValue_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<LabelColorBar::TargetChannel>("channel");
    QTest::addColumn<int>("markerY");
    QTest::newRow("red 255 at the top of the travel") << QColor(255, 0, 0) << LabelColorBar::Red << 15;
    QTest::newRow("value 0 clamps to 153") << QColor(0, 0, 0) << LabelColorBar::Brightness << 153;
    // 128 * 146 / 255 is about 73.3, and 161 - 73.3 truncates to 87. The same formula gives 15 for
    // 255 and 161 for 0, and the marker clamps 161 to 153.
    QTest::newRow("green 128") << QColor(0, 128, 0) << LabelColorBar::Green << int(161 - 128 * 146.0 / 255);
    // Hue does not follow the channel formula: hue 300 lands on row 0, and a grey, whose QColor
    // hue is -1, clamps to 153 like value 0.
    QTest::newRow("hue 300 goes to the top row") << QColor::fromHsv(300, 255, 255) << LabelColorBar::Hue << 0;
    QTest::newRow("grey hue -1 sits at the bottom") << QColor(90, 90, 90) << LabelColorBar::Hue << 153;
}

void TestColourWidgets::barMarkerFollowsChannelValue()
{
    QFETCH(QColor, colour);
    QFETCH(LabelColorBar::TargetChannel, channel);
    QFETCH(int, markerY);
    LabelColorBar bar;
    QSignalSpy emitted(&bar, &LabelColorBar::colorChanged);
    bar.setValue(colour, channel);
    QCOMPARE(bar.oldSelectedPoint.y(), markerY);
    // The bar picture is 21 pixels wide and 161 rows tall (rows 0 to 160). This is why the drag
    // tests treat y 161 and y -1 as outside.
    QCOMPARE(bar.img_ColorPalette.size(), QSize(21, 161));
    QVERIFY(!bar.pixmap().isNull());
    QCOMPARE(emitted.count(), 0); // positioning never picks a colour
}

void TestColourWidgets::barDragPicksRowColour_data()
{
    QTest::addColumn<LabelColorBar::TargetChannel>("channel");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("markerAfter");
    // Base colour (40, 120, 200).
    QTest::newRow("red at the top is 255") << LabelColorBar::Red << 10 << 0 << QColor(255, 120, 200) << 0;
    QTest::newRow("red at the bottom is 0, marker clamps")
        << LabelColorBar::Red << 10 << 160 << QColor(0, 120, 200) << 153;
    // Row 80 of 160 gives 255 - 80 * 255 / 160 = 127.5, which is within one of 128. Unlike the
    // row-160 case, the marker keeps the row because 80 is above the clamp.
    QTest::newRow("blue mid row") << LabelColorBar::Blue << 10 << 80 << QColor(40, 120, 128) << 80;
    // x 60 is beyond the 21-pixel-wide picture, yet a colour is still picked, so only y is
    // range-checked.
    QTest::newRow("beside the bar still picks the row")
        << LabelColorBar::Green << 60 << 0 << QColor(40, 255, 200) << 0;
    QTest::newRow("brightness 0 is black") << LabelColorBar::Brightness << 10 << 160 << QColor(0, 0, 0) << 153;
}

void TestColourWidgets::barDragPicksRowColour()
{
    QFETCH(LabelColorBar::TargetChannel, channel);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QColor, expected);
    QFETCH(int, markerAfter);
    QWidget window;
    auto* bar = shownIn<LabelColorBar>(window);
    // The base colour is set before the spy exists, so only the drag's emissions are counted.
    bar->setValue(QColor(40, 120, 200), channel);
    QSignalSpy emitted(bar, &LabelColorBar::colorChanged);
    // Exactly one emission is expected: the press at (10, 50) emits nothing, the move emits once,
    // and the release emits nothing.
    drag(bar, QPoint(10, 50), QPoint(x, y));
    QCOMPARE(emitted.count(), 1);
    const QColor got = emitted.at(0).at(0).value<QColor>();
    // A half step of 255 / 160 per row.
    QVERIFY2(std::abs(got.red() - expected.red()) <= 1 && std::abs(got.green() - expected.green()) <= 1
                 && std::abs(got.blue() - expected.blue()) <= 1,
             qPrintable(got.name()));
    QCOMPARE(bar->oldSelectedPoint.y(), markerAfter);
    // The release must clear pressed, or a later buttonless move could still pick a colour.
    QVERIFY(!bar->pressed);
}

void TestColourWidgets::barIgnoresMovesWithoutButtonOrOutside()
{
    QWidget window;
    auto* bar = shownIn<LabelColorBar>(window);
    bar->setValue(QColor(40, 120, 200), LabelColorBar::Red);
    QSignalSpy emitted(bar, &LabelColorBar::colorChanged);
    QTest::mouseMove(bar, QPoint(10, 30)); // no button
    // 161 is one row past the last row, 160.
    drag(bar, QPoint(10, 50), QPoint(10, 161)); // below the bar
    drag(bar, QPoint(10, 50), QPoint(10, -1));  // above it
    drag(bar, QPoint(10, 50), QPoint(10, 30), Qt::RightButton);
    // A click is a press and a release without a move, so it never reaches the move handling that
    // emits.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 30)); // no press handler
    QCOMPARE(emitted.count(), 0);
    // A middle-button drag does pick a colour, so the right button is the only one refused here.
    drag(bar, QPoint(10, 50), QPoint(10, 30), Qt::MiddleButton);
    QCOMPARE(emitted.count(), 1);
}

void TestColourWidgets::paletteDragEmitsColourUnderPointer()
{
    QWidget window;
    auto* palette = shownIn<LabelColorPalette>(window);
    QSignalSpy emitted(palette, &LabelColorPalette::setPreviewColorStyleSheet);
    // The marker starts at (90, 90), and updatePixmap emits the colour there without any mouse
    // event.
    palette->updatePixmap();
    QCOMPARE(emitted.count(), 1);
    QCOMPARE(emitted.at(0).at(0).value<QColor>(), pictureAt(QPoint(90, 90)));

    drag(palette, QPoint(90, 90), QPoint(20, 40));
    QCOMPARE(emitted.count(), 2);
    QCOMPARE(emitted.at(1).at(0).value<QColor>(), pictureAt(QPoint(20, 40)));
    QCOMPARE(palette->oldSelectedPoint, QPoint(20, 40));
    // The ring is shown black around the marker, and only one ring is in the mask.
    QCOMPARE(palette->img_ColorPalette.pixelColor(20, 35), QColor(0, 0, 0));
    QCOMPARE(palette->img_ColorPalette.pixelColor(90, 85), pictureAt(QPoint(90, 85)));
    // cv::Mat::at takes (row, column), the reverse of QImage::pixelColor(x, y). The old ring spot
    // is back to 255 in the mask and the new one is 0.
    QCOMPARE(palette->img_colorButton.at<cv::Vec3b>(85, 90), cv::Vec3b(255, 255, 255));
    QCOMPARE(palette->img_colorButton.at<cv::Vec3b>(35, 20), cv::Vec3b(0, 0, 0));
}

void TestColourWidgets::paletteIgnoresDragOutside()
{
    QWidget window;
    auto* palette = shownIn<LabelColorPalette>(window);
    QSignalSpy emitted(palette, &LabelColorPalette::setPreviewColorStyleSheet);
    // 179 is one past the last column, 178. The next two drags are the same test for y and for a
    // negative x.
    drag(palette, QPoint(90, 90), QPoint(179, 20));
    drag(palette, QPoint(90, 90), QPoint(20, 179));
    drag(palette, QPoint(90, 90), QPoint(-1, 20));
    QTest::mouseMove(palette, QPoint(30, 30)); // no button
    QCOMPARE(emitted.count(), 0);
    // A refused drag leaves the marker where it started.
    QCOMPARE(palette->oldSelectedPoint, QPoint(90, 90));
}

void TestColourWidgets::paletteRandomPointUsesInjectedSource()
{
    LabelColorPalette palette;
    QList<int> bounds;
    QList<int> draws{178, 3};
    // The injected function replaces the random source. It records each bound and returns the next
    // scripted draw, and 178 is the largest value below 179.
    palette.randomBounded = [&](int bound) {
        bounds.append(bound);
        return draws.takeFirst();
    };
    QSignalSpy emitted(&palette, &LabelColorPalette::setPreviewColorStyleSheet);
    palette.selectRandomColor();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(bounds, (QList<int>{179, 179}));
    QCOMPARE(palette.oldSelectedPoint, QPoint(178, 3)); // x drawn first
    QCOMPARE(emitted.count(), 1);
    QCOMPARE(emitted.at(0).at(0).value<QColor>(), pictureAt(QPoint(178, 3)));
}

void TestColourWidgets::paletteClosestPixelFindsFirstExactMatchSilently()
{
    LabelColorPalette palette;
    QSignalSpy emitted(&palette, &LabelColorPalette::setPreviewColorStyleSheet);
    const QColor target = pictureAt(QPoint(40, 120));
    // The first pixel of that colour in row order.
    const QImage picture = QImage(QStringLiteral(":/icons/colorpalette.png"))
                               .scaled(179, 179, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPoint first(-1, -1);
    // The loop scans rows from the top and pixels left to right. The break only leaves the inner
    // loop, and the outer condition stops once a match has set first.
    for (int y = 0; y < 179 && first.x() < 0; ++y)
        for (int x = 0; x < 179; ++x)
            if (picture.pixelColor(x, y) == target) {
                first = QPoint(x, y);
                break;
            }
    palette.selectClosestPixel(target);
    QCOMPARE(palette.oldSelectedPoint, first);
    // Selecting by colour moves the marker and the ring but emits no colour.
    QCOMPARE(emitted.count(), 0);
    QCOMPARE(palette.img_ColorPalette.pixelColor(first.x(), first.y() - 5), QColor(0, 0, 0));
}

void TestColourWidgets::paletteClosestPixelIgnoresItsOwnRing()
{
    LabelColorPalette palette;
    palette.updatePixmap();
    // updatePixmap has already drawn the black ring at (90, 90), so an exact black exists in the
    // image, and the search must not settle on it.
    palette.selectClosestPixel(QColor(0, 0, 0));
    // Black is nearest to a palette colour (full value, so one full channel),
    // not to the ring around the old marker at (90, 90).
    const QPoint p = palette.oldSelectedPoint;
    // More than 6 steps away puts the pick clear of the ring pixel 5 above the old marker.
    QVERIFY2((p - QPoint(90, 90)).manhattanLength() > 6, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    const QColor found = pictureAt(p);
    // A pure primary such as (255, 0, 0) sums to 255, and the limit of 260 leaves a small margin
    // for the other channels.
    QVERIFY(found.red() + found.green() + found.blue() <= 260); // a full primary
}

void TestColourWidgets::swatchButtonsAndKeys()
{
    QWidget window;
    // The colour goes to the swatch's constructor ahead of the window parent.
    auto* swatch = shownIn<LabelColorBlock>(window, QColor(10, 20, 30));
    swatch->setGeometry(5, 5, 20, 20);
    QCOMPARE(swatch->styleSheet(), QStringLiteral("background-color:rgb(10,20,30);"));
    QSignalSpy selected(swatch, &LabelColorBlock::itemSelected);
    QSignalSpy deleted(swatch, &LabelColorBlock::itemDeleted);

    // A middle click selects nothing. Only the left button emits itemSelected, with the swatch
    // pointer and its colour.
    QTest::mouseClick(swatch, Qt::MiddleButton);
    QCOMPARE(selected.count(), 0);
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).value<LabelColorBlock*>(), swatch);
    QCOMPARE(selected.at(0).at(1).value<QColor>(), QColor(10, 20, 30));

    // keyClick delivers straight to the widget, so the swatch gets keys without focus, and only
    // Delete emits itemDeleted.
    QTest::keyClick(swatch, Qt::Key_A);
    QCOMPARE(deleted.count(), 0);
    QTest::keyClick(swatch, Qt::Key_Delete);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).value<LabelColorBlock*>(), swatch);
    QVERIFY(!swatch->hasFocus()); // it takes no focus by itself
}

void TestColourWidgets::swatchMenuOffersDeleteOnly()
{
    QWidget window;
    auto* swatch = shownIn<LabelColorBlock>(window, QColor(200, 0, 0));
    swatch->setGeometry(5, 5, 20, 20);
    QSignalSpy deleted(swatch, &LabelColorBlock::itemDeleted);

    QStringList entries;
    // The second round checks that the menu still holds exactly one entry after being shown once
    // before.
    for (int round = 0; round < 2; ++round) {
        // The menu runs its own loop: inspect it from there and choose "Delete".
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            entries.clear();
            for (QAction* a : menu->actions())
                entries << a->text();
            menu->actions().first()->trigger();
            // Closing the menu ends its loop, so mouseClick returns and the checks below run with
            // entries already filled in.
            menu->close();
        });
        QTest::mouseClick(swatch, Qt::RightButton);
        QCOMPARE(entries, QStringList{QStringLiteral("Delete")}); // the menu is rebuilt, not grown
        QCOMPARE(deleted.count(), round + 1);
    }
}

QTEST_MAIN(TestColourWidgets)
#include "tst_colourwidgets.moc"
