// The main window's stage view controls: frame rate, speed, zoom steps, fit to
// window and the zoom rectangle.

#include "mainwindowrig.h"

using testenv::part;
using namespace mainwindowrig;

// The frame-rate and speed tests share one window kept in m_rig.shared, while the zoom tests each
// build their own, so a scale or canvas size they change does not carry into another test.
class TestMainWindowStage : public MainWindowTest {
    Q_OBJECT

private slots:
    void theFrameRateBoxSetsTheModel()
    {
        // Made on first need, so whichever of these tests runs first creates the window and the
        // rest find it already there.
        if (!m_rig.shared)
            m_rig.shared = m_rig.makeWindow();
        for (int fps : {1, 12, 40}) {
            // Each value goes in through the spin box, so the check covers the path from the box
            // to PelkCore::FPS and not a direct write to the model.
            part<QSpinBox>(m_rig.shared.get(), "sBox_FPS")->setValue(fps);
            QCOMPARE(m_rig.shared->pelkcore->FPS.load(), fps);
        }
    }

    void theSpeedSliderSetsTheFrameDelay_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("delay");
        // The mapping is not linear: the lower half falls from 250 at 0 to 34 at 49, the upper
        // half from 29 at 50 to 3 at 99, and 100 gives the same 3 as 99.
        QTest::newRow("slowest") << 0 << 250;
        QTest::newRow("10") << 10 << 206;
        QTest::newRow("25") << 25 << 140;
        QTest::newRow("49") << 49 << 34;
        QTest::newRow("middle is just under 30") << 50 << 29;
        QTest::newRow("51") << 51 << 29;
        QTest::newRow("60") << 60 << 24;
        QTest::newRow("75") << 75 << 16;
        QTest::newRow("99") << 99 << 3;
        QTest::newRow("fastest") << 100 << 3;
    }

    void theSpeedSliderSetsTheFrameDelay()
    {
        QFETCH(int, value);
        QFETCH(int, delay);
        if (!m_rig.shared)
            m_rig.shared = m_rig.makeWindow();
        QSlider* slider = part<QSlider>(m_rig.shared.get(), "horizontalSlider");
        // The slider first gets a different value, 49 or 50, so the next setValue always changes
        // it; a slider set to the value it already has emits no valueChanged and would leave
        // videoDelay as the previous row left it.
        slider->setValue(value == 50 ? 49 : 50);
        slider->setValue(value);
        QCOMPARE(m_rig.shared->pelkcore->videoDelay.load(), delay);
    }

    void zoomStepsShowTheScale()
    {
        auto window = m_rig.makeWindow();
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_ZoomIn"), Qt::LeftButton);
        // A fresh window starts at scale 1.0, and one step in multiplies it by 1.1.
        QCOMPARE(window->pelkcore->videoScale.load(), 1.1);
        QCOMPARE(part<QLineEdit>(window.get(), "txt_ScaleFactor")->text(), QStringLiteral("1.10"));
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_ZoomOut"), Qt::LeftButton);
        // The step out multiplies by 0.9 rather than dividing by 1.1, so in then out gives 1.1 x
        // 0.9 = 0.99 and not 1.0 again.
        QCOMPARE(part<QLineEdit>(window.get(), "txt_ScaleFactor")->text(), QStringLiteral("0.99"));
        // The first scene panel follows the scale: its 350 x 220 base times 0.99, rounded.
        QCOMPARE(GraphViewPatch::of(window->pelkcore->lbl_Displays[0])->size(), QSize(qRound(350 * 0.99), qRound(220 * 0.99)));
    }

    void fitToWindowFillsTheCanvas()
    {
        auto window = m_rig.makeWindow();
        // The canvas is taller than wide, so the width limits: 700 / 350 = 2.0 while 880 / 220 =
        // 4.0, and at 2.0 the panel is 700 x 440 at the canvas's top-left.
        window->videoDisplay->lbl_videoPlayer->resize(700, 880);
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_FitToWindow"), Qt::LeftButton);
        QCOMPARE(window->pelkcore->videoScale.load(), 2.0);
        QCOMPARE(GraphViewPatch::of(window->pelkcore->lbl_Displays[0])->geometry(), QRect(0, 0, 700, 440));
        QCOMPARE(part<QLineEdit>(window.get(), "txt_ScaleFactor")->text(), QStringLiteral("2.00"));
    }

    void theZoomRectangleTool()
    {
        auto window = m_rig.makeWindow();
        LabelVideoPlayer* canvas = window->videoDisplay->lbl_videoPlayer;
        canvas->resize(900, 500);
        QPushButton* tool = part<QPushButton>(window.get(), "btn_ZoomRect");

        // Twice: the overlay comes and goes, nothing zooms.
        QTest::mouseClick(tool, Qt::LeftButton);
        // While the tool is on, its button carries the active style and the scanner overlay covers
        // the whole canvas to take the rectangle.
        QCOMPARE(tool->styleSheet(), StageViewControls::activeToolStyle());
        QVERIFY(canvas->lbl_Scanner->isVisible());
        QCOMPARE(canvas->lbl_Scanner->size(), canvas->size());
        QTest::mouseClick(tool, Qt::LeftButton);
        QVERIFY(tool->styleSheet().isEmpty());
        QVERIFY(!canvas->lbl_Scanner->isVisible());
        // Turning the tool off without a selection leaves the start scale of 1.0.
        QCOMPARE(window->pelkcore->videoScale.load(), 1.0);

        // A 10 x 10 rectangle would give 50; the tool stops at 33.1.
        QTest::mouseClick(tool, Qt::LeftButton);
        // The selection is reported by emitting the canvas signal directly, as the overlay does
        // when a drag ends.
        emit canvas->areaSelectedOk(QRect(0, 0, 10, 10));
        QCOMPARE(window->pelkcore->videoScale.load(), 33.1);
        QCOMPARE(part<QLineEdit>(window.get(), "txt_ScaleFactor")->text(), QStringLiteral("33.10"));
        // A finished selection also turns the tool off: the style is cleared and the overlay
        // hidden without a second click.
        QVERIFY(tool->styleSheet().isEmpty());
        QVERIFY(!canvas->lbl_Scanner->isVisible());
    }

    void aZeroScaleIsNeverDividedBy()
    {
        auto window = m_rig.makeWindow();
        LabelVideoPlayer* canvas = window->videoDisplay->lbl_videoPlayer;
        canvas->resize(900, 500);
        // A zero scale is forced into the model; the zoom rectangle must then leave it at zero
        // instead of computing from it.
        window->pelkcore->videoScale = 0.0;
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_ZoomRect"), Qt::LeftButton);
        emit canvas->areaSelectedOk(QRect(0, 0, 100, 100));
        QCOMPARE(window->pelkcore->videoScale.load(), 0.0);
        // Fit works from the panels' records alone and brings a usable scale back.
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_FitToWindow"), Qt::LeftButton);
        QVERIFY(window->pelkcore->videoScale.load() > 0.0);
    }
};

QTEST_MAIN(TestMainWindowStage)
#include "tst_mainwindowstage.moc"
