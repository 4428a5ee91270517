// The main window's layout: readable controls, captions that fit, greyed widget
// trees, the areas at the designed and a larger size, and the layers panel opened
// again where it was.

#include "mainwindowrig.h"

#include "VideoPlayer/labelscrvideobar.h"
#include "VideoPlayer/labelvideodisplaylayer.h"

using testenv::part;
using namespace mainwindowrig;

class TestMainWindowLayout : public MainWindowTest {
    Q_OBJECT

private slots:
    // Buttons that show no words say what they do, and show a picture that exists;
    // boxes and menus read light on dark.
    void aUserCanReadEveryControl()
    {
        auto window = m_rig.makeWindow();
        // Every button without words: a tooltip, and a picture unless it shows a glyph.
        QStringList silent;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // The main window's form buttons: top bar, media column, stage transport and
            // each block's buttons (not the windows it owns).
            if (button->window() != window.get() || !button->objectName().startsWith(QStringLiteral("btn_")))
                continue;
            const QString text = button->text().trimmed();
            if ((text.isEmpty() || text == QStringLiteral("...")) && button->toolTip().isEmpty())
                silent << button->objectName();
            if (text.isEmpty() && !button->icon().isNull() && button->icon().pixmap(16).isNull())
                silent << button->objectName() + QStringLiteral(" (no picture)");
        }
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QStringLiteral(", "))));

        // The stage transport: every button is labelled; frame steps show a picture,
        // the others glyphs of the window's font.
        for (const char* name : {"btn_MoveBegin", "btn_MovePreviousFrame", "btn_StartStop", "btn_MoveNextFrame",
                                 "btn_MoveEnd"}) {
            auto* button = part<QPushButton>(window->videoDisplay, name);
            QVERIFY2(!button->toolTip().isEmpty(), name);
            const QFontMetrics metrics(button->font());
            for (const QChar c : button->text())
                if (c.unicode() != 0xFE0E)
                    QVERIFY2(metrics.inFont(c), name);
        }
        for (const char* name : {"btn_MovePreviousFrame", "btn_MoveNextFrame"})
            QVERIFY2(!part<QPushButton>(window->videoDisplay, name)->icon().pixmap(16).isNull(), name);
        // Each block's three buttons.
        VideoBlockWindow* block = window->pelkcore->videoEditItems.value(0).blockWindows.value(0);
        QVERIFY(block);
        for (const char* name : {"btn_Delay", "btn_Remove", "btn_More"})
            QVERIFY2(!part<QPushButton>(block, name)->toolTip().isEmpty(), name);
        for (const char* name : {"btn_Delay", "btn_Remove"})
            QVERIFY2(!part<QPushButton>(block, name)->icon().pixmap(16).isNull(), name);

        // The channel-mode box: its text stands out from its background.
        auto* mode = part<QComboBox>(window.get(), "comboBox");
        mode->ensurePolished();
        QVERIFY2(contrast(mode->palette().color(QPalette::ButtonText), mode->palette().color(QPalette::Button)) >= 4.5,
                 qPrintable(mode->palette().color(QPalette::ButtonText).name() + " on "
                            + mode->palette().color(QPalette::Button).name()));
        // A menu's panel differs from the window under it; its text stands out.
        const QColor windowColour = window->centralWidget()->palette().color(QPalette::Window);
        for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
            menu->ensurePolished();
            const QColor panel = menu->palette().color(QPalette::Window);
            QVERIFY2(panel != windowColour, qPrintable(menu->objectName()));
            QVERIFY2(contrast(menu->palette().color(QPalette::WindowText), panel) >= 4.5, qPrintable(menu->objectName()));
        }
    }

    void everyCaptionFitsItsWidget()
    {
        auto window = m_rig.makeWindow();
        // The stage's transport row sizes its own glyph buttons.
        const QList<QPushButton*> transport = window->videoDisplay->findChildren<QPushButton*>(
            QRegularExpression(QStringLiteral("^btn_(Move|StartStop)")));
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (widget->isVisible() && !transport.contains(widget))
                QVERIFY2(CaptionFit::fits(widget), qPrintable(widget->objectName() + QLatin1Char(' ')
                                                               + widget->metaObject()->className()));
        }
    }

    void greyingAWidgetTree()
    {
        QGroupBox box;
        auto* edit = new QLineEdit(&box);
        auto* inner = new QWidget(&box);
        auto* label = new QLabel(inner);
        const QString grey = QStringLiteral("color: rgb(120, 120, 120);");
        MainWindow::setStyleSheetRecursively(&box, grey, false);
        QCOMPARE(edit->styleSheet(), QStringLiteral("background-color: rgb(120, 120, 120); color:rgb(0,0,0);"));
        for (QWidget* w : {static_cast<QWidget*>(&box), inner, static_cast<QWidget*>(label)})
            QCOMPARE(w->styleSheet(), grey);
        for (QWidget* w : {static_cast<QWidget*>(&box), static_cast<QWidget*>(edit), inner, static_cast<QWidget*>(label)})
            QVERIFY(!w->isEnabled());
        MainWindow::setStyleSheetRecursively(&box, QString(), true);
        QCOMPARE(edit->styleSheet(), QStringLiteral("background-color: rgb(255, 255, 255); color:rgb(0,0,0);"));
        QVERIFY(label->isEnabled() && edit->isEnabled());
    }

    void theAreasFollowTheWindowSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("designed") << QSize(1252, 742);
        QTest::newRow("larger") << QSize(1700, 1000);
    }

    void theAreasFollowTheWindowSize()
    {
        QFETCH(QSize, size);
        auto window = m_rig.makeWindow();
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        const int w = size.width();
        const int h = size.height();
        PelkCore& pelkcore = *window->pelkcore;
        QCOMPARE(part<QGroupBox>(window.get(), "gbox_menubar")->width(), w - 21);
        QCOMPARE(part<QScrollArea>(window.get(), "scrArea_VideoFilesBase")->height(), h - 411);
        QCOMPARE(pelkcore.scrArea_VideoFiles->height(), h - 411);
        QCOMPARE(part<QScrollArea>(window.get(), "scrArea_BlockSettings")->y(), part<QScrollArea>(window.get(), "scrArea_VideoFilesBase")->geometry().bottom() + 11);
        QCOMPARE(pelkcore.scrArea_VideoEditBase->geometry(), QRect(10, h - 172, w - 21, 151));
        const QRect layers = part<QScrollArea>(window.get(), "scrAreaVideoDisplayLayer")->geometry();
        QCOMPARE(layers, QRect(w - 212, 48, 200, h - 251));
        QCOMPARE(window->scrAreaVideoPlayer->geometry(), QRect(320, 70, layers.x() - 320, h - 251));
        QCOMPARE(window->videoDisplay->size(), window->scrAreaVideoPlayer->size());
        // Nothing hangs out of the window.
        for (QWidget* area : {static_cast<QWidget*>(pelkcore.scrArea_VideoEditBase), static_cast<QWidget*>(part<QScrollArea>(window.get(), "scrAreaVideoDisplayLayer")),
                              static_cast<QWidget*>(window->scrAreaVideoPlayer)})
            QVERIFY(window->rect().contains(area->geometry()));
    }

    // Collapsed to its bar and opened again, the layers panel, its bar and its rows are
    // where they were, however often; collapsed across a resize of the window, it
    // opens where an open panel sits at the new size.
    void theLayersPanelOpensWhereItWas_data()
    {
        QTest::addColumn<QSize>("resizedTo");
        QTest::newRow("designed size") << QSize();
        QTest::newRow("resized while collapsed") << QSize(1700, 1000);
    }
    void theLayersPanelOpensWhereItWas()
    {
        QFETCH(QSize, resizedTo);
        auto window = m_rig.makeWindow();
        QCOMPARE(window->size(), QSize(1252, 742));
        PelkCore& pelkcore = *window->pelkcore;
        QTest::mouseClick(pelkcore.btnAddDisplay, Qt::LeftButton);
        QCOMPARE(pelkcore.lbl_DisplayLayerItems.size(), 2);
        auto* panel = part<QScrollArea>(window.get(), "scrAreaVideoDisplayLayer");
        QAbstractButton* toggle = window->lblScrVideoBar->btnShow;
        // What the user sees of the panel, in the window's coordinates.
        const auto seen = [&] {
            QWidget* bar = window->lblScrVideoBar;
            QList<QRect> rects{panel->geometry(), QRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size()),
                               window->scrAreaVideoPlayer->geometry()};
            for (LabelVideoDisplayLayer* row : std::as_const(pelkcore.lbl_DisplayLayerItems))
                rects << QRect(row->mapTo(window.get(), QPoint(0, 0)), row->size());
            return rects;
        };
        const QList<QRect> open = seen();
        // The rows end inside the panel, short of the window's edge.
        for (int i = 3; i < open.size(); ++i)
            QVERIFY2(open[i].right() <= panel->geometry().right() && open[i].right() < window->width() - 12,
                     qPrintable(QStringLiteral("row %1 ends at %2").arg(i - 3).arg(open[i].right())));

        for (int round = 0; round < 3; ++round) {
            QTest::mouseClick(toggle, Qt::LeftButton);
            QCOMPARE(window->lblScrVideoBar->buttonDir, LabelScrVideoBar::Left);
            QCOMPARE(panel->geometry(), QRect(window->width() - 36, 48, 24, window->height() - 251));
            QTest::mouseClick(toggle, Qt::LeftButton);
            QCOMPARE(window->lblScrVideoBar->buttonDir, LabelScrVideoBar::Right);
            QCOMPARE(seen(), open);
        }
        if (!resizedTo.isValid())
            return;

        QTest::mouseClick(toggle, Qt::LeftButton);
        window->resize(resizedTo);
        QTRY_COMPARE(window->size(), resizedTo);
        QCOMPARE(panel->geometry(), QRect(resizedTo.width() - 36, 48, 24, resizedTo.height() - 251));
        QTest::mouseClick(toggle, Qt::LeftButton);
        const QRect reopened(resizedTo.width() - 212, 48, 200, resizedTo.height() - 251);
        QCOMPARE(panel->geometry(), reopened);
        QCOMPARE(window->scrAreaVideoPlayer->geometry(), QRect(320, 70, reopened.x() - 320, reopened.height()));
        // The rows keep their places in the panel.
        const QPoint moved = reopened.topLeft() - open.first().topLeft();
        for (int i = 0; i < pelkcore.lbl_DisplayLayerItems.size(); ++i) {
            LabelVideoDisplayLayer* row = pelkcore.lbl_DisplayLayerItems[i];
            QCOMPARE(QRect(row->mapTo(window.get(), QPoint(0, 0)), row->size()), open[3 + i].translated(moved));
        }
    }
};

QTEST_MAIN(TestMainWindowLayout)
#include "tst_mainwindowlayout.moc"
