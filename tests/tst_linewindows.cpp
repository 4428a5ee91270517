// The scan-line and cross-line settings windows: each control driven with QTest
// events reaches the record, the control shows what was stored, and the running
// preview draws with it; the line-colour count hands the colour picker fresh
// roles; cross lines stay bounded at the smallest distance.
#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Animations/scanlinewindow.h"
#include "settingswindowrig.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>

using namespace previewtest;
using pelk::AnimationDynamicParams;
using pelk::AnimationSettings;

namespace {

// An empty string means the check passed. Here the frame must contain the default first line
// colour.
QString lineColourDrawn(const cv::Mat& frame)
{
    return expect(pixelsOf(frame, AnimationSettings().sLineSettings.linesColor[0]) > 0, "no scan line drawn");
}

// The dynamic state must hold at least one cross line, and the frame must show the default line
// colour.
QString crossLinesDrawn(const cv::Mat& frame, const AnimationDynamicParams& d)
{
    if (d.crossLines.empty())
        return QStringLiteral("no cross line");
    return expect(pixelsOf(frame, AnimationSettings().crossLineSetting.lnColor) > 0, "no line colour drawn");
}

} // namespace

class TestLineWindows : public QObject {
    Q_OBJECT

private slots:
    void controlsReachRecordAndPreview_data();
    void controlsReachRecordAndPreview();
    void speedLabelsFollowTheSlider_data();
    void speedLabelsFollowTheSlider();
    void crossLineReloadShowsSpeedSteps_data();
    void crossLineReloadShowsSpeedSteps();
    void lineCountHandsFreshRoles();
    void edgeOutlivesTheLineSizeBeingTyped_data();
    void edgeOutlivesTheLineSizeBeingTyped();
    void crossLinesStayBoundedAtTheSmallestDistance();
};

void TestLineWindows::controlsReachRecordAndPreview_data()
{
    addRowColumns();

    const int scan = pelk::ScanLine;
    // Each Read picks the stored field to compare with the expected number. Each Drawn checks the
    // running preview.
    const Read lineSize = [](const AnimationSettings& s) { return s.sLineSettings.lineSize; };
    const Read edge = [](const AnimationSettings& s) { return s.sLineSettings.edgeSize; };
    const Read distance = [](const AnimationSettings& s) { return s.sLineSettings.distBtwLines; };
    const Drawn scanDrawn = [](const cv::Mat& f, const AnimationDynamicParams&) { return lineColourDrawn(f); };
    // Text boxes: no number, 0 or less gives 1 (the box shows it); too large gives the largest.
    QTest::newRow("line size") << scan << "txt_LineSize" << "24" << lineSize << 24.0 << scanDrawn;
    QTest::newRow("line size letters") << scan << "txt_LineSize" << "abc" << lineSize << 1.0 << scanDrawn;
    QTest::newRow("line size 0") << scan << "txt_LineSize" << "0" << lineSize << 1.0 << scanDrawn;
    QTest::newRow("line size negative") << scan << "txt_LineSize" << "-4" << lineSize << 1.0 << scanDrawn;
    QTest::newRow("line size emptied") << scan << "txt_LineSize" << "" << lineSize << 1.0 << scanDrawn;
    // Values too large for the box are clamped to 8192.
    QTest::newRow("line size huge") << scan << "txt_LineSize" << "99999999999" << lineSize << 8192.0 << scanDrawn;
    // Edges leave two pixels of line colour (line size 10).
    QTest::newRow("edge 4") << scan << "txt_LineSize_2" << "4" << edge << 4.0 << scanDrawn;
    QTest::newRow("edge 5 held at 4") << scan << "txt_LineSize_2" << "5" << edge << 4.0 << scanDrawn;
    QTest::newRow("edge 40 held at 4") << scan << "txt_LineSize_2" << "40" << edge << 4.0 << scanDrawn;
    // A negative edge is stored as 0, and no left-edge colour may appear in the frame.
    QTest::newRow("edge negative") << scan << "txt_LineSize_2" << "-3" << edge << 0.0
                                   << Drawn([](const cv::Mat& f, const AnimationDynamicParams&) {
                                          return expect(pixelsOf(f, AnimationSettings().sLineSettings.edgeColorLeft) == 0,
                                                        "an edge drawn");
                                      });
    // No drawing check is given for this row.
    QTest::newRow("edge emptied") << scan << "txt_LineSize_2" << "" << edge << 0.0 << Drawn();
    QTest::newRow("distance") << scan << "txt_DistanceBtwLines" << "30" << distance << 30.0 << scanDrawn;
    QTest::newRow("distance letters") << scan << "txt_DistanceBtwLines" << "zz" << distance << 1.0 << scanDrawn;
    // The line count is read as the length of the colour list.
    QTest::newRow("line count") << scan << "sBox_patternLines" << "3"
                                << Read([](const AnimationSettings& s) { return s.sLineSettings.linesColor.size(); })
                                << 3.0 << scanDrawn;

    const int cross = pelk::CrossLine;
    const Drawn crossDrawn = crossLinesDrawn;
    QTest::newRow("cross distance") << cross << "sBox_Dist" << "40"
                                    << Read([](const AnimationSettings& s) { return s.crossLineSetting.distBtwLines; })
                                    << 40.0 << crossDrawn;
    // The 0 is refused, so the record keeps the 40 set up by controlsReachRecordAndPreview.
    QTest::newRow("cross distance 0 refused") << cross << "sBox_Dist" << "0"
                                              << Read([](const AnimationSettings& s) { return s.crossLineSetting.distBtwLines; })
                                              << 40.0 << crossDrawn;
    // Typed thickness is clamped to 500.
    QTest::newRow("cross thickness typed too high")
        << cross << "sBox_Thic" << "5000" << Read([](const AnimationSettings& s) { return s.crossLineSetting.lnThickness; })
        << 500.0 << crossDrawn;
    // The line angle is set through the second slider.
    QTest::newRow("cross angle 15") << cross << "sld_SpeedFactor_2" << "15"
                                    << Read([](const AnimationSettings& s) { return s.crossLineSetting.lineAngle; })
                                    << 15.0 << crossDrawn;
    // The check passes as soon as one line is drawn in a colour other than the default. Line
    // colours are compared in red, green, blue, 0 order.
    QTest::newRow("cross colour change")
        << cross << "cBox_ChangeColor" << "click"
        << Read([](const AnimationSettings& s) { return s.crossLineSetting.changeColorState; }) << 1.0
        << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               const QColor yellow = AnimationSettings().crossLineSetting.lnColor;
               for (const pelk::CrossLineS& l : d.crossLines)
                   if (l.color != cv::Scalar(yellow.red(), yellow.green(), yellow.blue(), 0))
                       return QString();
               return QStringLiteral("every line still in the line colour");
           });
}

void TestLineWindows::controlsReachRecordAndPreview()
{
    // Lines start every few frames on the small frame.
    checkTableRow(false, [](AnimationSettings& s) {
        s.crossLineSetting.distBtwLines = 40;
        s.crossLineSetting.speedFactor = 2.0;
        s.sLineSettings.distBtwLines = 20;
    });
}

void TestLineWindows::edgeOutlivesTheLineSizeBeingTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("edge");
    // From line size 10 with edge 4; "12" passes through 1, which holds no edge.
    QTest::newRow("12") << "12" << 4;
    QTest::newRow("1") << "1" << 0;
    // Line size 8 with two pixels of line colour left over allows an edge of (8 - 2) / 2 = 3.
    QTest::newRow("8 narrows it") << "8" << 3;
    QTest::newRow("100") << "100" << 4;
}

void TestLineWindows::edgeOutlivesTheLineSizeBeingTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, edge);
    SettingsRig rig{pelk::ScanLine};
    rig.drive(QStringLiteral("txt_LineSize"), QStringLiteral("10"));
    rig.drive(QStringLiteral("txt_LineSize_2"), QStringLiteral("4"));
    QCOMPARE(rig.pelkcore.animationSettings.sLineSettings.edgeSize, 4);
    // The text is typed key by key, so "12" passes through line size 1, which holds no edge,
    // before the 4 comes back.
    rig.drive(QStringLiteral("txt_LineSize"), typed);
    const auto& s = rig.pelkcore.animationSettings.sLineSettings;
    QCOMPARE(s.lineSize, typed.toInt());
    QCOMPARE(s.edgeSize, edge);
    // The edge box is rewritten to show the narrowed edge.
    QCOMPARE(rig.find<QLineEdit>(QStringLiteral("txt_LineSize_2"))->text(), QString::number(edge));
    // Narrowed by a thin line, the edge comes back when the line is wide again.
    rig.drive(QStringLiteral("txt_LineSize"), QStringLiteral("10"));
    QCOMPARE(s.edgeSize, 4);
}

void TestLineWindows::speedLabelsFollowTheSlider_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("label");
    for (int kind : {int(pelk::ScanLine), int(pelk::CrossLine)}) {
        const char* name = kind == pelk::ScanLine ? "scan" : "cross";
        // Slider steps up to 10 are tenths of a speed.
        QTest::addRow("%s 1", name) << kind << 1 << 0.1 << "0.1";
        QTest::addRow("%s 3", name) << kind << 3 << 0.3 << "0.3";
        // The label drops a trailing ".0", so 1.0 shows as "1".
        QTest::addRow("%s 10", name) << kind << 10 << 1.0 << "1";
        // Above step 10 the steps are no longer tenths: step 11 is speed 2, and step 20 is speed
        // 20.
        QTest::addRow("%s 11", name) << kind << 11 << 2.0 << "2";
        QTest::addRow("%s 20", name) << kind << 20 << 20.0 << "20";
    }
}

void TestLineWindows::speedLabelsFollowTheSlider()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(double, speed);
    QFETCH(QString, label);
    SettingsRig rig{pelk::VideoAnimationType(kind)};
    rig.drive(QStringLiteral("sld_SpeedFactor"), QString::number(step));
    const auto& s = rig.pelkcore.animationSettings;
    QCOMPARE(kind == pelk::ScanLine ? s.sLineSettings.speedFactor : s.crossLineSetting.speedFactor, speed);
    QCOMPARE(rig.find<QLabel>(QStringLiteral("lbl_Speed"))->text(), label);
    QCOMPARE(rig.find<QSlider>(QStringLiteral("sld_SpeedFactor"))->value(), step);
}

void TestLineWindows::crossLineReloadShowsSpeedSteps_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("stored");
    QTest::newRow("0.5") << 0.5 << 5 << 0.5;
    QTest::newRow("1.0") << 1.0 << 10 << 1.0;
    QTest::newRow("4") << 4.0 << 12 << 4.0;
    QTest::newRow("20") << 20.0 << 20 << 20.0;
    // Between two steps: the slider's own step is stored.
    QTest::newRow("3 between steps") << 3.0 << 11 << 2.0;
}

void TestLineWindows::crossLineReloadShowsSpeedSteps()
{
    QFETCH(double, speed);
    QFETCH(int, step);
    QFETCH(double, stored);
    PelkCore pelkcore;
    // The window reads the record only when updateValues() is called, so the edit below must come
    // before that call.
    std::unique_ptr<AnimationSettingsWindow> w(SettingsWindowFactory::create(pelk::CrossLine, &pelkcore));
    pelkcore.editAnimationSettings([&](AnimationSettings& s) { s.crossLineSetting.speedFactor = speed; });
    w->updateValues();
    // A stored speed maps to its slider step: 4 maps to step 12.
    QCOMPARE(w->findChild<QSlider*>(QStringLiteral("sld_SpeedFactor"))->value(), step);
    // A speed of 3 falls between step 11 (2) and step 12 (4). It shows as step 11, and the record
    // is rewritten to 2.
    QCOMPARE(pelkcore.animationSettings.crossLineSetting.speedFactor, stored);
}

void TestLineWindows::lineCountHandsFreshRoles()
{
    SettingsRig rig(pelk::ScanLine);
    RGBTabWindow picker;
    rig.window->setColourPicker(&picker);
    auto* list = picker.findChild<QListWidget*>(QStringLiteral("list_AnimationParamList"));
    // The spy counts how often the window hands the picker new colour roles.
    QSignalSpy handed(static_cast<ScanLineWindow*>(rig.window.get()), &ScanLineWindow::updateRGBWindowColors);

    auto roleNames = [&] {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    };
    const QColor first = rig.pelkcore.animationSettings.sLineSettings.linesColor[0];
    rig.drive(QStringLiteral("sBox_patternLines"), QStringLiteral("3"));
    // There are three fixed roles and then one role for each line.
    QCOMPARE(roleNames(), (QStringList{"Background Color", "Left Edge Color", "Right Edge Color", "Line Color 1",
                                        "Line Color 2", "Line Color 3"}));
    QVERIFY(handed.count() >= 1);
    const auto& colours = rig.pelkcore.animationSettings.sLineSettings.linesColor;
    QCOMPARE(colours.size(), 3);
    QCOMPARE(colours[0], first);
    // The new line colours are not plain white; each channel stays below 255.
    QVERIFY(colours[1].red() < 255 && colours[1].green() < 255 && colours[1].blue() < 255);

    // The picker writes into the new last line; the preview draws it.
    picker.setSelectedColor(QColor(10, 200, 30));
    QCOMPARE(rig.pelkcore.animationSettings.sLineSettings.linesColor[2], QColor(10, 200, 30));

    // Reducing the count to 1 drops the later colours and keeps the first.
    rig.drive(QStringLiteral("sBox_patternLines"), QStringLiteral("1"));
    QCOMPARE(roleNames().size(), 4);
    QCOMPARE(roleNames().last(), QStringLiteral("Line Color 1"));
    QCOMPARE(rig.pelkcore.animationSettings.sLineSettings.linesColor, QVector<QColor>{first});
    picker.setSelectedColor(QColor(1, 2, 3));
    QCOMPARE(rig.pelkcore.animationSettings.sLineSettings.linesColor[0], QColor(1, 2, 3));
    // The next line to start takes the new colour.
    for (int i = 0; i < 60 && pixelsOf(rig.preview->lastFrame(), QColor(1, 2, 3)) == 0; ++i)
        QVERIFY(rig.preview->waitFrames(1));
    QVERIFY(pixelsOf(rig.preview->lastFrame(), QColor(1, 2, 3)) > 0);
}

void TestLineWindows::crossLinesStayBoundedAtTheSmallestDistance()
{
    // The smallest distance the box takes starts a pair every frame at full speed:
    // the lines still leave the frame, so the list stays small.
    SettingsRig rig(pelk::CrossLine);
    rig.drive(QStringLiteral("sBox_Dist"), QStringLiteral("1"));
    rig.drive(QStringLiteral("sld_SpeedFactor"), QStringLiteral("20"));
    QCOMPARE(rig.pelkcore.animationSettings.crossLineSetting.distBtwLines, 1);
    QVERIFY(rig.preview->waitFrames(40));
    const int lines = rig.preview->inspectState([](const AnimationDynamicParams& d) { return int(d.crossLines.size()); });
    // The bound of 20 shows the lines leave the frame faster than they are added.
    QVERIFY2(lines > 0 && lines <= 20, qPrintable(QString::number(lines)));
}

QTEST_MAIN(TestLineWindows)
#include "tst_linewindows.moc"
