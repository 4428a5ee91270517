// The patch canvas's three dialogs driven through their widgets, and the
// canvas records' geometry helpers.
#include "engine/model/canvasrecords.h"
#include "Patch/backgroundimage.h"
#include "Patch/ledtypewindow.h"
#include "Patch/lineareapixelcountwindow.h"
#include "Patch/rotatesettingwindow.h"
#include "engine/model/pelkcore.h"
#include "recordingprompter.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>

using Triple = std::tuple<int, int, int>;
// These declarations let the tuple and LineCellSpan travel through QVariant. They are needed for
// QTest data columns, QFETCH, and value<Triple>() on spy arguments.
Q_DECLARE_METATYPE(Triple)
Q_DECLARE_METATYPE(LineCellSpan)

namespace {

QComboBox* channelBox(QWidget* w, int i)
{
    // Looks a selector up by its object name, cbox_Channel0 to cbox_Channel5. The callers
    // dereference the result without a null check.
    return w->findChild<QComboBox*>(QStringLiteral("cbox_Channel%1").arg(i));
}

QList<int> channelChoices(QWidget* w)
{
    QList<int> out;
    // Index 0 of each selector is None; indices 1 to 6 are the colours.
    for (int i = 0; i < 6; ++i)
        out << channelBox(w, i)->currentIndex();
    return out;
}

QList<bool> channelEnabled(QWidget* w)
{
    QList<bool> out;
    for (int i = 0; i < 6; ++i)
        out << channelBox(w, i)->isEnabled();
    return out;
}

// Turns the model's channel colours into ints, so they can be compared with selector indices. The
// tests rely on each colour's value equalling its selector index.
QList<int> modelSpace(const PelkCore& pelkcore)
{
    QList<int> out;
    for (auto c : pelkcore.currColorSpace)
        out << int(c);
    return out;
}

// Clears the box without an edit signal and types text as the user would.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The first argument of every emission, in order.
QList<int> intArgs(const QSignalSpy& spy)
{
    QList<int> out;
    for (const auto& args : spy)
        out << args.at(0).toInt();
    return out;
}

QVector<QPoint> cellsOf(const QSignalSpy& spy, int emission)
{
    // The cell list carried by one emission.
    return spy.at(emission).at(0).value<QVector<QPoint>>();
}

// The channel dialog over a model whose channels are all set to 99 x Ww, shown.
struct LedDialog {
    RecordingPrompter prompter;
    PelkCore pelkcore;
    std::unique_ptr<LedTypeWindow> w;

    // 99 and Ww are values that no save in the test rows writes. A refused save is therefore
    // visible as the model keeping exactly these values.
    LedDialog()
    {
        pelkcore.currChSize = 99;
        pelkcore.currColorSpace.fill(pelk::Ww);
        // The dialog is created after the model values are set. Being the last member, it is
        // destroyed first, before the core it points to.
        w = std::make_unique<LedTypeWindow>(&pelkcore);
    }

    // The count chosen, then the first channels in order, then "Save".
    void save(int countIndex, const QList<int>& choices)
    {
        // Selector index i stands for i + 1 channels: index 0 is one channel, index 2 three, index
        // 5 six.
        w->findChild<QComboBox*>("cbox_ColorSpace")->setCurrentIndex(countIndex);
        for (int i = 0; i < choices.size(); ++i)
            channelBox(w.get(), i)->setCurrentIndex(choices[i]);
        // pushButton is the dialog's Save button.
        QTest::mouseClick(w->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
    }
};

// The line tool's count box with both its signals recorded.
struct LineBox {
    // Declared first because the spies and the edit lookup below are initialised from it, in
    // declaration order.
    LineAreaPixelCountWindow w;
    QSignalSpy preview{&w, &LineAreaPixelCountWindow::setPreviewLinePixels};
    QSignalSpy final{&w, &LineAreaPixelCountWindow::setLinePixels};
    QLineEdit* edit = w.findChild<QLineEdit*>("txt_PixelCount");

    // A line along y 0 from base x 0 to `right`, 10 per cell, the count proposed; shown.
    void showRow(int right, const QString& count)
    {
        // The arguments follow the LineCellSpan order listed further down: a line from base (0, 0)
        // to (right, 0), with a spacing of 10.
        w.setPixelROI(0, right, 0, 0, right, 0, 0, 0, 10);
        w.setPixelCountText(count);
        w.show();
    }
};

using ApplyLine = std::function<void(LineAreaPixelCountWindow&)>;

} // namespace

// Registered so that a std::function can be a QTest data column.
Q_DECLARE_METATYPE(ApplyLine)

class TestCanvasDialogs : public QObject {
    Q_OBJECT
private slots:
    // Channel configuration
    void ledInitialForm();
    void ledSave_data();
    void ledSave();
    void ledSaveRefused_data();
    void ledSaveRefused();
    void ledCountLocksChannels();
    void ledFixtureRequest();
    void ledCloseForgetsRequest();
    void ledUpdateChannels();
    void namesFixture_data();
    void namesFixture();

    // Line pixel count
    void spreadCells_data();
    void spreadCells();
    void lineTypedCountPreviews();
    void lineRefusedCount_data();
    void lineRefusedCount();
    void lineApplyWithoutTyping_data();
    void lineApplyWithoutTyping();
    void lineApplySendsTypedCells();
    void lineStaleCellsDropped();

    // Rotation
    void rotateInitialForm();
    void rotateSliderReadout_data();
    void rotateSliderReadout();
    void rotateSliderEndsByKeyboard();
    void rotateTypedAngle_data();
    void rotateTypedAngle();
    void rotateOkStaysOpen();
    void rotateCloseEmitsFalse();
    void rotateDisposedFromOkSlot();

    // Records and geometry
    void recordDefaults();
    void findCenter_data();
    void findCenter();
    void getRadius_data();
    void getRadius();
    void brightenChannel_data();
    void brightenChannel();
};

// ---------------------------------------------------------------- channel configuration

void TestCanvasDialogs::ledInitialForm()
{
    // A dialog over a default core, which starts with three channels: R, G, B.
    PelkCore pelkcore;
    LedTypeWindow w(&pelkcore);
    QVERIFY(w.isHidden());
    QCOMPARE(w.windowTitle(), QStringLiteral("Channel Configuration"));
    auto* count = w.findChild<QComboBox*>("cbox_ColorSpace");
    QVERIFY(count);
    // Six counts, from "Channel 1" to "Channel 6".
    QCOMPARE(count->count(), 6);
    QCOMPARE(count->currentText(), QStringLiteral("Channel 3"));
    // Seven entries per selector: None followed by six colours.
    QCOMPARE(channelBox(&w, 0)->count(), 7);
    QCOMPARE(channelBox(&w, 5)->itemText(5), QStringLiteral("Cold W."));
    QCOMPARE(channelBox(&w, 5)->itemText(6), QStringLiteral("Warm W."));
    QCOMPARE(channelChoices(&w), (QList<int>{1, 2, 3, 0, 0, 0}));
    // Only the selectors within the channel count are enabled.
    QCOMPARE(channelEnabled(&w), (QList<bool>{true, true, true, false, false, false}));
    QCOMPARE(w.cSize, 3);
    QVERIFY(w.findChild<QPushButton*>("pushButton"));
}

void TestCanvasDialogs::ledSave_data()
{
    QTest::addColumn<int>("countIndex");
    QTest::addColumn<QList<int>>("choices"); // set on the first channels, in order
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("space");

    // The dialog opens with three channels 1, 2, 3, whatever the model holds. Saving the defaults
    // therefore overwrites the 99 Ww layout with 3 and 1, 2, 3.
    QTest::newRow("defaults") << 2 << QList<int>{} << 3 << QList<int>{1, 2, 3, 0, 0, 0};
    QTest::newRow("six channels") << 5 << QList<int>{1, 2, 3, 4, 5, 6} << 6 << QList<int>{1, 2, 3, 4, 5, 6};
    // Index 0 gives one channel, set to colour 4. The channels beyond the count are stored as 0.
    QTest::newRow("one white channel") << 0 << QList<int>{4} << 1 << QList<int>{4, 0, 0, 0, 0, 0};
}

void TestCanvasDialogs::ledSave()
{
    QFETCH(int, countIndex);
    QFETCH(QList<int>, choices);
    QFETCH(int, size);
    QFETCH(QList<int>, space);

    LedDialog d;
    QSignalSpy changed(d.w.get(), &LedTypeWindow::ChangePixelCh);
    d.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
    d.save(countIndex, choices);

    QVERIFY(d.prompter.messages.isEmpty());
    // An accepted save hides the dialog.
    QVERIFY(d.w->isHidden());
    QCOMPARE(d.pelkcore.currChSize, size);
    QCOMPARE(d.w->cSize, size);
    QCOMPARE(modelSpace(d.pelkcore), space);
    QCOMPARE(changed.count(), 0); // a plain show carries no fixture request
}

void TestCanvasDialogs::ledSaveRefused_data()
{
    QTest::addColumn<int>("countIndex");
    QTest::addColumn<QList<int>>("choices"); // set on the first channels, in order

    // Index 3 enables a fourth channel, but that channel stays None, so the save is refused.
    QTest::newRow("raised count, new channel still None") << 3 << QList<int>{};
    QTest::newRow("None inside the count") << 2 << QList<int>{1, 0, 3};
    QTest::newRow("two Nones inside the count") << 3 << QList<int>{0, 2, 0, 4};
}

// A channel left None inside the count: refused with a message, the model unchanged.
void TestCanvasDialogs::ledSaveRefused()
{
    QFETCH(int, countIndex);
    QFETCH(QList<int>, choices);

    LedDialog d;
    QSignalSpy changed(d.w.get(), &LedTypeWindow::ChangePixelCh);
    d.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
    d.save(countIndex, choices);

    // Exactly one message, with this text, for each kind of refusal row.
    QCOMPARE(d.prompter.messages, QStringList{QStringLiteral("You cannot deselect an existing channel.")});
    // A refused save leaves the dialog open so the user can correct it.
    QVERIFY(d.w->isVisible());
    QCOMPARE(d.pelkcore.currChSize, 99);
    QCOMPARE(modelSpace(d.pelkcore), (QList<int>{6, 6, 6, 6, 6, 6}));
    // The dialog's count also stays at its opening value of 3.
    QCOMPARE(d.w->cSize, 3);
    QCOMPARE(changed.count(), 0);
}

void TestCanvasDialogs::ledCountLocksChannels()
{
    PelkCore pelkcore;
    LedTypeWindow w(&pelkcore);
    auto* count = w.findChild<QComboBox*>("cbox_ColorSpace");

    // Index 5 enables all six selectors but keeps their values, so the new ones show None.
    count->setCurrentIndex(5);
    QCOMPARE(channelEnabled(&w), (QList<bool>{true, true, true, true, true, true}));
    QCOMPARE(channelChoices(&w), (QList<int>{1, 2, 3, 0, 0, 0}));
    // Channels 4 and 5 are set to colours 4 and 5, so the reset below can be seen.
    channelBox(&w, 3)->setCurrentIndex(4);
    channelBox(&w, 4)->setCurrentIndex(5);

    // Lowering resets the channels beyond the count and disables them.
    count->setCurrentIndex(1);
    QCOMPARE(channelEnabled(&w), (QList<bool>{true, true, false, false, false, false}));
    // The third channel's value of 3 is also reset to None, because it lies beyond the new count
    // of two.
    QCOMPARE(channelChoices(&w), (QList<int>{1, 2, 0, 0, 0, 0}));

    // Raising again shows them enabled but still None.
    count->setCurrentIndex(4);
    QCOMPARE(channelEnabled(&w), (QList<bool>{true, true, true, true, true, false}));
    QCOMPARE(channelChoices(&w), (QList<int>{1, 2, 0, 0, 0, 0}));
}

void TestCanvasDialogs::ledFixtureRequest()
{
    RecordingPrompter prompter;
    PelkCore pelkcore;
    LedTypeWindow w(&pelkcore);
    QSignalSpy changed(&w, &LedTypeWindow::ChangePixelCh);
    auto* save = w.findChild<QPushButton*>("pushButton");

    // The three ints are the device, universe and fixture indices, the same order namesFixture
    // checks.
    Triple fixture{2, 5, 7};
    // Show opens the dialog and remembers the fixture; it does not load that fixture's channels.
    w.Show(fixture);
    QVERIFY(w.isVisible());
    QCOMPARE(channelChoices(&w), (QList<int>{1, 2, 3, 0, 0, 0})); // Show loads nothing

    // A refused save keeps the request.
    channelBox(&w, 0)->setCurrentIndex(0);
    save->click();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(prompter.messages.size(), 1);

    // Index 3 means four channels. Setting them to 4, 2, 3 and 6 is written to the model as {4, 2,
    // 3, 6, 0, 0}.
    w.findChild<QComboBox*>("cbox_ColorSpace")->setCurrentIndex(3);
    channelBox(&w, 0)->setCurrentIndex(4);
    channelBox(&w, 3)->setCurrentIndex(6);
    save->click();
    QCOMPARE(changed.count(), 1);
    // The emission carries the triple that was passed to Show.
    QCOMPARE(changed.at(0).at(0).value<Triple>(), fixture);
    QVERIFY(w.isHidden());
    // The saved layout is also the one for LEDs drawn afterwards.
    QCOMPARE(pelkcore.currChSize, 4);
    QCOMPARE(modelSpace(pelkcore), (QList<int>{4, 2, 3, 6, 0, 0}));
    QCOMPARE(w.cSize, 4);

    // The request was used up: a plain show and save emits nothing.
    w.show();
    save->click();
    QCOMPARE(changed.count(), 1);
}

void TestCanvasDialogs::ledCloseForgetsRequest()
{
    PelkCore pelkcore;
    LedTypeWindow w(&pelkcore);
    QSignalSpy changed(&w, &LedTypeWindow::ChangePixelCh);

    Triple fixture{0, 1, 3};
    w.Show(fixture);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // close() returns true, so the close was accepted.
    QVERIFY(w.close());
    QVERIFY(w.isHidden());

    // Opened later for new LEDs: the earlier fixture (maybe removed meanwhile) is not re-channelled.
    w.show();
    // Saving after a plain show sends nothing for the earlier request.
    w.findChild<QPushButton*>("pushButton")->click();
    QCOMPARE(changed.count(), 0);
    // The save still writes the dialog's layout of three channels to the model.
    QCOMPARE(pelkcore.currChSize, 3);

    // A new request after the close works as usual.
    Triple other{0, 0, 0};
    // A fresh request after the close is remembered again.
    w.Show(other);
    w.findChild<QPushButton*>("pushButton")->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<Triple>(), other);
}

void TestCanvasDialogs::ledUpdateChannels()
{
    PelkCore pelkcore;
    pelk::Fixture four;
    four.ch_Size = 4;
    four.rgb_ColorSpace = {pelk::G, pelk::R, pelk::B, pelk::W, pelk::N, pelk::N};
    pelk::Fixture two;
    two.ch_Size = 2;
    two.rgb_ColorSpace = {pelk::Ww, pelk::Cw, pelk::N, pelk::N, pelk::N, pelk::N};
    pelk::Fixture odd; // a stored value outside the colours leaves that selector alone
    odd.ch_Size = 2;
    odd.rgb_ColorSpace = {pelk::R, pelk::RGBColorSpace(9), pelk::N, pelk::N, pelk::N, pelk::N};
    pelk::Universe u;
    u.fixtures = {four, two, odd};
    pelk::Device d;
    // The fixtures sit in universe 1; universe 0 is empty.
    d.universe = {pelk::Universe(), u};
    pelkcore.devices = {d};
    pelkcore.curr_DeviceIndex = 0;
    pelkcore.curr_UniverseIndex = 1;

    LedTypeWindow w(&pelkcore);
    QSignalSpy changed(&w, &LedTypeWindow::ChangePixelCh);
    auto* count = w.findChild<QComboBox*>("cbox_ColorSpace");

    pelkcore.curr_FixtureIndex = 0;
    // Loads the current fixture's channels into the selectors. G, R, B, W are colours 2, 1, 3, 4,
    // so the selector indices equal the colour values.
    w.UpdateChannesl();
    QCOMPARE(count->currentText(), QStringLiteral("Channel 4"));
    QCOMPARE(channelEnabled(&w), (QList<bool>{true, true, true, true, false, false}));
    QCOMPARE(channelChoices(&w), (QList<int>{2, 1, 3, 4, 0, 0}));

    pelkcore.curr_FixtureIndex = 1;
    w.UpdateChannesl();
    QCOMPARE(count->currentText(), QStringLiteral("Channel 2"));
    QCOMPARE(channelEnabled(&w), (QList<bool>{true, true, false, false, false, false}));
    // Ww and Cw load as indices 6 and 5.
    QCOMPARE(channelChoices(&w), (QList<int>{6, 5, 0, 0, 0, 0}));

    pelkcore.curr_FixtureIndex = 2;
    w.UpdateChannesl();
    // The 9 is out of range, so the second selector keeps the 5 left there by the previous
    // fixture.
    QCOMPARE(channelChoices(&w), (QList<int>{1, 5, 0, 0, 0, 0}));

    // Loading touches neither the model's layout nor the dialog's count, and emits nothing.
    QCOMPARE(pelkcore.currChSize, 3);
    QCOMPARE(modelSpace(pelkcore), (QList<int>{1, 2, 3, 0, 0, 0}));
    QCOMPARE(w.cSize, 3);
    QCOMPARE(changed.count(), 0);
}

// The device list has one device whose universe 1 holds two fixtures. Any index past an end, or
// any negative index, names no fixture.
void TestCanvasDialogs::namesFixture_data()
{
    QTest::addColumn<Triple>("fixture");
    QTest::addColumn<bool>("exists");
    QTest::newRow("existing") << Triple{0, 1, 1} << true;
    QTest::newRow("fixture past the end") << Triple{0, 1, 2} << false;
    QTest::newRow("universe without fixtures") << Triple{0, 0, 0} << false;
    QTest::newRow("universe past the end") << Triple{0, 2, 0} << false;
    QTest::newRow("device past the end") << Triple{1, 0, 0} << false;
    QTest::newRow("negative") << Triple{0, 1, -1} << false;
    QTest::newRow("negative device") << Triple{-1, 0, 0} << false;
}

void TestCanvasDialogs::namesFixture()
{
    QFETCH(Triple, fixture);
    QFETCH(bool, exists);
    pelk::Universe u;
    u.fixtures.resize(2);
    pelk::Device d;
    d.universe = {pelk::Universe(), u};
    // Checks that each of the three indices is within range of the list it selects from.
    QCOMPARE(canvasgeom::namesFixture({d}, fixture), exists);
}

// ---------------------------------------------------------------- line pixel count

using Cells = QVector<QPoint>;

void TestCanvasDialogs::spreadCells_data()
{
    QTest::addColumn<LineCellSpan>("line");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<Cells>("cells");

    // startX, endX, startY, endY, eX, eY, sX, sY, pointSpacing
    const LineCellSpan along11{0, 100, 0, 0, 100, 0, 0, 0, 10};
    // Two cells on an 11-cell line are its two ends.
    QTest::newRow("11 cells, count 2: the end cells") << along11 << 2 << 11 << Cells{{0, 0}, {100, 0}};
    Cells all11;
    for (int x = 0; x <= 100; x += 10)
        all11 << QPoint(x, 0);
    QTest::newRow("11 cells, count 11: all") << along11 << 11 << 11 << all11;
    // Steps of about 33 snap down to 0, 30, 60 and 90, so the end cell at 100 is not used.
    QTest::newRow("11 cells, count 4: step 33 snapped, far end unused")
        << along11 << 4 << 11 << Cells{{0, 0}, {30, 0}, {60, 0}, {90, 0}};

    Cells all13;
    for (int x = 0; x <= 120; x += 10)
        all13 << QPoint(x, 0);
    // Asking for 12 of 13 cells yields all 13.
    QTest::newRow("13 cells, count 12 gives 13") << LineCellSpan{0, 120, 0, 0, 120, 0, 0, 0, 10} << 12 << 13 << all13;

    // The three cells are 50 apart along row 30: 20, 70, 120.
    QTest::newRow("horizontal keeps the start row")
        << LineCellSpan{20, 120, 30, 30, 120, 30, 20, 30, 10} << 3 << 11 << Cells{{20, 30}, {70, 30}, {120, 30}};
    QTest::newRow("vertical keeps the start column")
        << LineCellSpan{50, 50, 0, 40, 50, 40, 50, 0, 10} << 5 << 5
        << Cells{{50, 0}, {50, 10}, {50, 20}, {50, 30}, {50, 40}};
    // The start (50, 40) is below the end (50, 0), yet the cells are listed from the top.
    QTest::newRow("vertical drawn upwards, walked from the top")
        << LineCellSpan{50, 50, 0, 40, 50, 0, 50, 40, 10} << 3 << 5 << Cells{{50, 0}, {50, 20}, {50, 40}};

    const Cells diagonal{{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 20}};
    // The cells of a shallow diagonal step in y every two columns, and the same list results in
    // either drawing direction.
    QTest::newRow("diagonal drawn top-left to bottom-right")
        << LineCellSpan{0, 40, 0, 20, 40, 20, 0, 0, 10} << 5 << 5 << diagonal;
    QTest::newRow("same diagonal drawn bottom-right to top-left")
        << LineCellSpan{0, 40, 0, 20, 0, 0, 40, 20, 10} << 5 << 5 << diagonal;
    QTest::newRow("45 degrees walks y (anti-diagonal from its top end)")
        << LineCellSpan{0, 30, 0, 30, 30, 0, 0, 30, 10} << 3 << 4 << Cells{{30, 0}, {10, 10}, {0, 30}};
    // With a spacing of 1, a y of 0.5 or 1.5 rounds away from zero. That gives the 0, 0, 1, 1, 1
    // pattern.
    QTest::newRow("halves round away from zero (spacing 1)")
        << LineCellSpan{0, 4, 0, 1, 4, 1, 0, 0, 1} << 5 << 5 << Cells{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}};
    // Five steps over three cells snap onto the same cells, and the repeats are removed.
    QTest::newRow("steps within one cell: duplicates dropped")
        << LineCellSpan{0, 20, 0, 0, 20, 0, 0, 0, 10} << 5 << 5 << Cells{{0, 0}, {10, 0}, {20, 0}};

    // Counts below 2, above the maximum, a step of 0, or a line of one cell all give no cells.
    QTest::newRow("count 1") << along11 << 1 << 11 << Cells{};
    QTest::newRow("count 0") << along11 << 0 << 11 << Cells{};
    QTest::newRow("count negative") << along11 << -3 << 11 << Cells{};
    QTest::newRow("count above the maximum") << along11 << 12 << 11 << Cells{};
    QTest::newRow("step would be 0") << LineCellSpan{0, 10, 0, 0, 10, 0, 0, 0, 10} << 12 << 20 << Cells{};
    QTest::newRow("single cell") << LineCellSpan{10, 10, 10, 10, 10, 10, 10, 10, 10} << 2 << 2 << Cells{};
}

void TestCanvasDialogs::spreadCells()
{
    QFETCH(LineCellSpan, line);
    QFETCH(int, count);
    QFETCH(int, maxCount);
    QFETCH(Cells, cells);
    // The count is checked against maxCount before any cell is spread.
    QCOMPARE(spreadLineCells(line, count, maxCount), cells);
}

void TestCanvasDialogs::lineTypedCountPreviews()
{
    LineBox box;
    auto& [w, preview, final, edit] = box;
    QVERIFY(w.isHidden());
    // The box is frameless.
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);

    w.setPixelROI(0, 120, 0, 0, 120, 0, 0, 0, 10);
    w.setPixelCountText("13");
    QCOMPARE(edit->text(), QStringLiteral("13"));
    w.show();
    // Setting the proposed text programmatically emits no preview.
    QCOMPARE(preview.count(), 0); // showing the proposal is not an edit

    // The keys are typed one at a time. "1" is refused and emits nothing; "12" emits one preview
    // of 13 cells, and the box is rewritten to match.
    typeInto(edit, "12"); // "1" is refused, "12" spreads to 13 cells
    QCOMPARE(preview.count(), 1);
    QCOMPARE(cellsOf(preview, 0).size(), 13);
    QCOMPARE(edit->text(), QStringLiteral("13"));
    QCOMPARE(final.count(), 0);
    QVERIFY(w.isVisible());

    typeInto(edit, "4");
    QCOMPARE(preview.count(), 2);
    // 120 / 3 = 40, so four cells fall evenly from one end to the other.
    QCOMPARE(cellsOf(preview, 1), (Cells{{0, 0}, {40, 0}, {80, 0}, {120, 0}}));
    QCOMPARE(edit->text(), QStringLiteral("4"));
}

void TestCanvasDialogs::lineRefusedCount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("1") << "1";
    QTest::newRow("0") << "0";
    QTest::newRow("letters") << "ab";
    // showRow(100) spans 11 cells, so 12 is above the maximum.
    QTest::newRow("above the maximum") << "12";
    QTest::newRow("negative") << "-5";
}

void TestCanvasDialogs::lineRefusedCount()
{
    QFETCH(QString, typed);
    LineBox box;
    auto& [w, preview, final, edit] = box;
    box.showRow(100, "11");

    typeInto(edit, typed);
    QCOMPARE(preview.count(), 0);
    // A refused count is left in the box as typed.
    QCOMPARE(edit->text(), typed);

    // Enter re-reads the refused text: nothing is inserted, and the box goes away.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(preview.count(), 0);
    // The final signal is still emitted once, with an empty list.
    QCOMPARE(final.count(), 1);
    QVERIFY(cellsOf(final, 0).isEmpty());
    QVERIFY(w.isHidden());
}

void TestCanvasDialogs::lineApplyWithoutTyping_data()
{
    // Return in the box and the OK button must give the same result.
    QTest::addColumn<ApplyLine>("apply");
    QTest::newRow("Return") << ApplyLine([](LineAreaPixelCountWindow& w) {
        QTest::keyClick(w.findChild<QLineEdit*>("txt_PixelCount"), Qt::Key_Return);
    });
    QTest::newRow("OK button") << ApplyLine([](LineAreaPixelCountWindow& w) {
        QTest::mouseClick(w.findChild<QPushButton*>("pushButton"), Qt::LeftButton);
    });
}

void TestCanvasDialogs::lineApplyWithoutTyping()
{
    QFETCH(ApplyLine, apply);
    LineBox box;
    auto& [w, preview, final, edit] = box;
    // A shallow line of 11 cells along x, the proposal being 11.
    w.setPixelROI(0, 100, 0, 30, 100, 30, 0, 0, 10);
    w.setPixelCountText("11");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    apply(w);

    // The spread of the proposed count runs first, then the cells are handed over.
    const Cells expected{{0, 0},   {10, 0},  {20, 0},  {30, 0},  {40, 10}, {50, 10},
                         {60, 10}, {70, 20}, {80, 20}, {90, 20}, {100, 30}};
    // Applying without typing first spreads the proposed count, so exactly one preview accompanies
    // the final list.
    QCOMPARE(preview.count(), 1);
    QCOMPARE(final.count(), 1);
    QCOMPARE(cellsOf(final, 0), expected);
    QCOMPARE(cellsOf(preview, 0), expected);
    QVERIFY(w.isHidden());
}

void TestCanvasDialogs::lineApplySendsTypedCells()
{
    LineBox box;
    auto& [w, preview, final, edit] = box;
    box.showRow(100, "11");

    // "3" on 11 cells gives 0, 50 and 100.
    typeInto(edit, "3");
    QCOMPARE(preview.count(), 1);
    QTest::mouseClick(w.findChild<QPushButton*>("pushButton"), Qt::LeftButton);
    QCOMPARE(preview.count(), 1); // the typed cells are sent as they are
    QCOMPARE(final.count(), 1);
    QCOMPARE(cellsOf(final, 0), (Cells{{0, 0}, {50, 0}, {100, 0}}));
    QVERIFY(w.isHidden());

    // The list was emptied by the apply: the next one computes again from the box.
    w.show();
    QTest::keyClick(edit, Qt::Key_Return);
    // The second apply recomputes from the "3" still in the box, which emits a new preview.
    QCOMPARE(preview.count(), 2);
    QCOMPARE(cellsOf(final, 1), (Cells{{0, 0}, {50, 0}, {100, 0}}));
}

void TestCanvasDialogs::lineStaleCellsDropped()
{
    LineBox box;
    auto& [w, preview, final, edit] = box;

    // A count typed for a horizontal line, then the box is dismissed (Escape on the canvas).
    box.showRow(100, "11");
    typeInto(edit, "3");
    QCOMPARE(preview.count(), 1);
    // Hiding the box drops the cells typed for the earlier line.
    w.hide();

    // A new vertical line is drawn; Enter gives its cells, not the earlier line's.
    w.setPixelROI(40, 40, 0, 30, 40, 30, 40, 0, 10);
    w.setPixelCountText("4");
    w.show();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(final.count(), 1);
    QCOMPARE(cellsOf(final, 0), (Cells{{40, 0}, {40, 10}, {40, 20}, {40, 30}}));

    // A new line alone (no hide in between) also drops typed cells.
    w.show();
    // A horizontal line of 11 cells; typing 2 previews its two ends.
    w.setPixelROI(0, 100, 0, 0, 100, 0, 0, 0, 10);
    w.setPixelCountText("11");
    typeInto(edit, "2");
    QCOMPARE(cellsOf(preview, preview.count() - 1), (Cells{{0, 0}, {100, 0}}));
    // A vertical line of three cells replaces the line without a hide, and its proposed count is
    // 3.
    w.setPixelROI(0, 0, 0, 20, 0, 20, 0, 0, 10);
    w.setPixelCountText("3");
    QTest::keyClick(edit, Qt::Key_Return);
    // The final cells belong to the new vertical line, not to the 2 typed for the old one.
    QCOMPARE(cellsOf(final, 1), (Cells{{0, 0}, {0, 10}, {0, 20}}));
}

// ---------------------------------------------------------------- rotation

void TestCanvasDialogs::rotateInitialForm()
{
    RotateSettingWindow w;
    QVERIFY(w.isHidden());
    QCOMPARE(w.windowTitle(), QStringLiteral("Rotate Settings"));
    auto* slider = w.findChild<QSlider*>("sld_angle");
    QVERIFY(slider);
    // The slider's range is -180 to 180 degrees, starting at 0.
    QCOMPARE(slider->minimum(), -180);
    QCOMPARE(slider->maximum(), 180);
    QCOMPARE(slider->value(), 0);
    QCOMPARE(w.findChild<QLabel*>("lbl_Angle")->text(), QString::fromUtf8("0°"));
    auto* edit = w.findChild<QLineEdit*>("lineEdit");
    QVERIFY(edit->text().isEmpty());
    // A QIntValidator on the box refuses letters.
    QVERIFY(qobject_cast<const QIntValidator*>(edit->validator()));
    QCOMPARE(w.findChild<QPushButton*>("btn_close")->text(), QStringLiteral("OK"));
}

void TestCanvasDialogs::rotateSliderReadout_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QString>("readout");
    QTest::newRow("-180") << -180 << QString::fromUtf8("-180°");
    QTest::newRow("-45") << -45 << QString::fromUtf8("-45°");
    QTest::newRow("7") << 7 << QString::fromUtf8("7°");
    QTest::newRow("180") << 180 << QString::fromUtf8("180°");
}

void TestCanvasDialogs::rotateSliderReadout()
{
    QFETCH(int, angle);
    QFETCH(QString, readout);
    RotateSettingWindow w;
    QSignalSpy changed(&w, &RotateSettingWindow::valueChanged);
    w.findChild<QSlider*>("sld_angle")->setValue(angle);
    // Moving the slider emits the window's valueChanged once, with the new angle.
    QCOMPARE(intArgs(changed), QList<int>{angle});
    QCOMPARE(w.findChild<QLabel*>("lbl_Angle")->text(), readout);
    QVERIFY(w.findChild<QLineEdit*>("lineEdit")->text().isEmpty()); // the box is never rewritten
}

void TestCanvasDialogs::rotateSliderEndsByKeyboard()
{
    RotateSettingWindow w;
    w.show();
    QSignalSpy changed(&w, &RotateSettingWindow::valueChanged);
    auto* slider = w.findChild<QSlider*>("sld_angle");
    // End and Home move to the slider's limits, and Right then adds one step, giving -179.
    QTest::keyClick(slider, Qt::Key_End);
    QTest::keyClick(slider, Qt::Key_Home);
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(intArgs(changed), (QList<int>{180, -180, -179}));
    QCOMPARE(w.findChild<QLabel*>("lbl_Angle")->text(), QString::fromUtf8("-179°"));
}

void TestCanvasDialogs::rotateTypedAngle_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("box");

    // Typing from 30: the lone "-" is read as 0, then -4, then -45.
    QTest::newRow("-45 through a lone minus") << 30 << "-45" << QList<int>{0, -4, -45} << -45 << "-45";
    // 200 is out of range, so the slider stops at 20 while the box keeps "200".
    QTest::newRow("200 stays in the box") << 0 << "200" << QList<int>{2, 20} << 20 << "200";
    QTest::newRow("180 reachable") << 0 << "180" << QList<int>{1, 18, 180} << 180 << "180";
    QTest::newRow("-180 reachable") << 0 << "-180" << QList<int>{-1, -18, -180} << -180 << "-180";
    // -181 is out of range, so the slider keeps -18.
    QTest::newRow("-181 ignored") << 0 << "-181" << QList<int>{-1, -18} << -18 << "-181";
    // The slider already holds 5, so setting it to 5 again changes nothing and emits nothing.
    QTest::newRow("the current angle emits nothing") << 5 << "5" << QList<int>{} << 5 << "5";
    // The validator refuses "x", so the box stays empty and the slider stays at 10.
    QTest::newRow("letters are refused by the box") << 10 << "x" << QList<int>{} << 10 << "";
}

void TestCanvasDialogs::rotateTypedAngle()
{
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(QList<int>, emitted);
    QFETCH(int, slider);
    QFETCH(QString, box);

    RotateSettingWindow w;
    w.show();
    auto* sld = w.findChild<QSlider*>("sld_angle");
    sld->setValue(start);
    // The spy is made after the start value is set, so that emission is not counted.
    QSignalSpy changed(&w, &RotateSettingWindow::valueChanged);
    auto* edit = w.findChild<QLineEdit*>("lineEdit");
    QTest::keyClicks(edit, typed);
    QCOMPARE(intArgs(changed), emitted);
    QCOMPARE(sld->value(), slider);
    QCOMPARE(edit->text(), box);
    // The readout is the slider value followed by the degree sign, U+00B0.
    QCOMPARE(w.findChild<QLabel*>("lbl_Angle")->text(), QString::number(slider) + QChar(0x00B0));
}

void TestCanvasDialogs::rotateOkStaysOpen()
{
    RotateSettingWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.findChild<QSlider*>("sld_angle")->setValue(-30);
    QSignalSpy ok(&w, &RotateSettingWindow::OK);
    QTest::mouseClick(w.findChild<QPushButton*>("btn_close"), Qt::LeftButton);
    QCOMPARE(ok.count(), 1);
    // OK carries true for the button and false for a close.
    QCOMPARE(ok.at(0).at(0).toBool(), true);
    // The button does not hide the window, and the angle is kept.
    QVERIFY(w.isVisible());
    QCOMPARE(w.findChild<QSlider*>("sld_angle")->value(), -30);
}

void TestCanvasDialogs::rotateCloseEmitsFalse()
{
    RotateSettingWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.findChild<QSlider*>("sld_angle")->setValue(90);
    QSignalSpy ok(&w, &RotateSettingWindow::OK);
    QVERIFY(w.close());
    QCOMPARE(ok.count(), 1);
    // Closing emits OK(false) once.
    QCOMPARE(ok.at(0).at(0).toBool(), false);
    QVERIFY(w.isHidden());

    // Shown again, it resumes at the last angle.
    w.show();
    // The hidden window keeps its slider value.
    QCOMPARE(w.findChild<QSlider*>("sld_angle")->value(), 90);
    QCOMPARE(w.findChild<QLabel*>("lbl_Angle")->text(), QString::fromUtf8("90°"));
}

void TestCanvasDialogs::rotateDisposedFromOkSlot()
{
    // The receiver of OK(true) replaces the window from inside the emission.
    QWidget parent;
    // QPointer becomes null once the window is destroyed, which the last check relies on.
    QPointer<RotateSettingWindow> w = new RotateSettingWindow(&parent);
    int applied = 0;
    connect(w, &RotateSettingWindow::OK, &parent, [&](bool apply) {
        if (apply) {
            ++applied;
            w->hide();
            // deleteLater only queues the deletion, so the click handler can still return through
            // the window.
            w->deleteLater();
        }
    });
    w->show();
    QTest::mouseClick(w->findChild<QPushButton*>("btn_close"), Qt::LeftButton);
    // The click emitted OK(true) exactly once.
    QCOMPARE(applied, 1);
    // Delivers the queued deferred delete, since no event loop runs in between.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

// ---------------------------------------------------------------- records and geometry

void TestCanvasDialogs::recordDefaults()
{
    const SelectedPixel none;
    // The default point is INT_MAX in both coordinates, which counts as no selection.
    QCOMPARE(none.pixelPoint, QPoint(2147483647, 2147483647));
    QVERIFY(!none.isSelected());

    const Background_Image bg;
    QCOMPARE(bg.brightness, 0);
    QVERIFY(bg.qimage.isNull());
    QVERIFY(bg.embeddedRoi.empty());
    // An empty default region of size 0 at the origin.
    QCOMPARE(bg.embeddedRoi, cv::Rect(0, 0, 0, 0));
}

void TestCanvasDialogs::findCenter_data()
{
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("one point") << QList<QPoint>{{40, 70}} << QPoint(40, 70);
    // The centre is the middle of the bounding box in integer division: (0 + 15) / 2 = 7. For the
    // negative row, (-15 + 0) / 2 = -7, truncated toward zero.
    QTest::newRow("odd sum truncates") << QList<QPoint>{{0, 0}, {15, 0}} << QPoint(7, 0);
    QTest::newRow("negative odd sum truncates toward zero") << QList<QPoint>{{-15, 0}, {0, 0}} << QPoint(-7, 0);
    // x runs from 0 to 20, giving 10; y runs from 0 to 30, giving 15. The extremes come from
    // different points.
    QTest::newRow("extremes from different points") << QList<QPoint>{{0, 10}, {20, 0}, {10, 30}} << QPoint(10, 15);
    // A single point at INT_MAX must come back unchanged.
    QTest::newRow("largest coordinates") << QList<QPoint>{{INT_MAX, INT_MAX}} << QPoint(INT_MAX, INT_MAX);
    // An empty list gives (0, 0).
    QTest::newRow("empty list") << QList<QPoint>{} << QPoint(0, 0);
}

void TestCanvasDialogs::findCenter()
{
    QFETCH(QList<QPoint>, points);
    QFETCH(QPoint, centre);
    QCOMPARE(canvasgeom::findCenter(points), centre);
}

void TestCanvasDialogs::getRadius_data()
{
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("radius");
    // Half the spacing, in integer division, but at least 1 once the spacing is positive: 2 and 3
    // give 1, and 10 gives 5.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 1;
    QTest::newRow("3") << 3 << 1;
    QTest::newRow("10") << 10 << 5;
}

void TestCanvasDialogs::getRadius()
{
    QFETCH(int, spacing);
    QFETCH(int, radius);
    QCOMPARE(canvasgeom::getRadius(spacing), radius);
}

void TestCanvasDialogs::brightenChannel_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("shown");
    // The rows fit value × (255 + brightness) / 255, truncated and capped at 255. For example, 101
    // × 382 / 255 = 151.3 gives 151, 100 × 155 / 255 = 60.8 gives 60, and 200 × 510 / 255 = 400 is
    // capped to 255.
    QTest::newRow("no offset") << 100 << 0 << false << 100;
    QTest::newRow("doubled") << 100 << 255 << false << 200;
    QTest::newRow("clamped high") << 200 << 255 << false << 255;
    QTest::newRow("truncated up") << 101 << 127 << false << 151;
    QTest::newRow("truncated down") << 100 << -100 << false << 60;
    QTest::newRow("black") << 100 << -255 << false << 0;
    // When locked, a result of 0 is shown as 1 instead of black.
    QTest::newRow("black when locked is 1") << 100 << -255 << true << 1;
    QTest::newRow("locked unchanged") << 80 << 0 << true << 80;
}

void TestCanvasDialogs::brightenChannel()
{
    QFETCH(int, value);
    QFETCH(int, brightness);
    QFETCH(bool, locked);
    QFETCH(int, shown);
    QCOMPARE(canvasgeom::brightenChannel(value, brightness, locked), shown);
}

QTEST_MAIN(TestCanvasDialogs)
#include "tst_canvasdialogs.moc"
