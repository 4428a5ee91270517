// Tooltips: every button that shows only an icon says what it does (the toolbar,
// the timeline's add-block buttons, the layers panel's toggles and side bar, the start
// window's New, Open and Recent), and the tip itself is readable: light text on an
// opaque dark box, also over forms whose own style sheets colour everything.

#include "AnimationDataSave/openwindow.h"
#include "Animations/mainanimationwindow.h"
#include "Prompts/tooltipstyle.h"
#include "VideoPlayer/labelscrvideobar.h"
#include "VideoPlayer/labelvideodisplaylayer.h"
#include "VideoPlayer/videoblockwindow.h"
#include "engine/files/autosavefolder.h"
#include "engine/model/pelkcore.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "recordingprompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

double luminance(QColor c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A sign alone ("+", "-", "...") says no more than an icon.
bool saysNothing(const QString& text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The buttons of a window that show no text (or, with signs, only signs), with the
// names of those without a tip.
QStringList silentButtons(QWidget* window, const QList<QWidget*>& except = {}, bool signs = false)
{
    QStringList silent;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // With signs: the push and tool buttons (a radio button's words are its label's).
        if (signs && (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button)))
            continue;
        const bool wordless = signs ? saysNothing(button->text()) : button->text().trimmed().isEmpty();
        if (!button->isVisibleTo(window) || !wordless || except.contains(button))
            continue;
        if (button->toolTip().trimmed().isEmpty())
            silent << QStringLiteral("%1 (%2 in %3)")
                          .arg(button->objectName(), QString::fromLatin1(button->metaObject()->className()),
                               button->parentWidget() ? button->parentWidget()->objectName() : QString());
    }
    return silent;
}

QWidget* shownTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace

class TestTooltips : public QObject {
    Q_OBJECT

    QTemporaryDir m_docs;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<OpenWindow> m_start;

    MainWindow& main() const { return m_start->mw; }

private slots:
    void initTestCase()
    {
        QApplication::setStyle(QStringLiteral("windows"));
        TooltipStyle::install();
        TooltipStyle::install(); // once is enough; a second call adds nothing
        QCOMPARE(qApp->findChildren<TooltipStyle*>().size(), 1);
        QDir(AutoSaveFolder::defaultPath()).removeRecursively();
        m_platform = std::make_unique<FakePlatform>(m_docs.path());
        m_prompter = std::make_unique<RecordingPrompter>();
        m_start = std::make_unique<OpenWindow>(m_platform->services());
        m_start->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_start.get()));
        main().resize(1600, 900);
        main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
    }
    void cleanupTestCase()
    {
        m_start.reset();
        m_prompter.reset();
    }

    void paletteIsReadable()
    {
        const QPalette palette = QToolTip::palette();
        const QColor text = palette.color(QPalette::Inactive, QPalette::ToolTipText);
        const QColor box = palette.color(QPalette::Inactive, QPalette::ToolTipBase);
        QVERIFY2(contrast(text, box) >= 4.5, qPrintable(QString::number(contrast(text, box))));
        QCOMPARE(box.alpha(), 255);
        QVERIFY(luminance(text) > luminance(box));
    }

    void iconButtonsHaveTips()
    {
        // The start window's own buttons (the main window inside it is checked below).
        QList<QWidget*> inMain;
        for (QWidget* w : main().findChildren<QWidget*>())
            inMain << w;
        QCOMPARE(silentButtons(m_start.get(), inMain), QStringList());
        QVERIFY(!m_start->findChild<QPushButton*>(QStringLiteral("pushButton"))->toolTip().isEmpty());
        QVERIFY(!m_start->findChild<QPushButton*>(QStringLiteral("pushButton_2"))->toolTip().isEmpty());
        QVERIFY(!m_start->findChild<QPushButton*>(QStringLiteral("pushButton_3"))->toolTip().isEmpty());

        // The main window, with a second scene (a second row) and a third layer.
        QTest::mouseClick(main().pelkcore->btnAddDisplay, Qt::LeftButton);
        QTest::mouseClick(main().btnAddLayer, Qt::LeftButton);
        QCOMPARE(silentButtons(&main(), {main().findChild<QPushButton*>(QStringLiteral("layersBackdrop"))}),
                 QStringList());

        // The toggles say what their next press does.
        LabelVideoDisplayLayer* row = main().pelkcore->lbl_DisplayLayerItems.first();
        const QString showTip = row->btnShow->toolTip();
        QTest::mouseClick(row->btnShow, Qt::LeftButton);
        QVERIFY(!row->btnShow->toolTip().isEmpty());
        QVERIFY(row->btnShow->toolTip() != showTip);
        QTest::mouseClick(row->btnShow, Qt::LeftButton);
        QCOMPARE(row->btnShow->toolTip(), showTip);
        auto* bar = main().findChild<LabelScrVideoBar*>();
        QVERIFY(bar);
        const QString barTip = bar->btnShow->toolTip();
        QTest::mouseClick(bar->btnShow, Qt::LeftButton);
        QVERIFY(bar->btnShow->toolTip() != barTip && !bar->btnShow->toolTip().isEmpty());
        QTest::mouseClick(bar->btnShow, Qt::LeftButton);
        QCOMPARE(bar->btnShow->toolTip(), barTip);
    }

    // The animation editor: open, save, the random colour and the colour panel's "+"
    // and "-" say what they do.
    void animationEditorButtonsHaveTips()
    {
        MainAnimationWindow* editor = main().mainAnimWindow;
        QVERIFY(editor);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QCOMPARE(silentButtons(editor, {}, true).join(QStringLiteral(", ")), QString());
        for (const char* name : {"btn_Open", "btn_SaveAnimation", "pushButton", "pushButton_2"})
            QVERIFY2(editor->findChild<QAbstractButton*>(QLatin1String(name)), name);
        editor->hide();
    }

    // The tip as drawn over a toolbar button, a timeline block, a layers-panel toggle
    // and the start window's New button: an opaque dark box with light text.
    void tipIsDrawnReadable_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("toolbar") << "toolbar";
        QTest::newRow("block") << "block";
        QTest::newRow("layers toggle") << "toggle";
        QTest::newRow("start window") << "start";
    }
    void tipIsDrawnReadable()
    {
        QFETCH(QString, where);
        QWidget* widget = nullptr;
        if (where == QLatin1String("toolbar")) {
            widget = main().findChild<QPushButton*>(QStringLiteral("btn_SaveProject"));
        } else if (where == QLatin1String("block")) {
            VideoBlockWindow* block = main().pelkcore->videoEditItems[0].blockWindows[0];
            block->setVideo(QStringLiteral("gone.mp4"), QStringLiteral("/nowhere/gone.mp4"), QIcon(), 1);
            block->markMissing();
            widget = block;
        } else if (where == QLatin1String("toggle")) {
            widget = main().pelkcore->lbl_DisplayLayerItems.first()->btnLock;
        } else {
            widget = m_start->findChild<QPushButton*>(QStringLiteral("pushButton"));
        }
        QVERIFY(widget);
        QVERIFY(!widget->toolTip().isEmpty());

        QToolTip::showText(widget->mapToGlobal(widget->rect().center()), widget->toolTip(), widget);
        QWidget* tip = nullptr;
        QTRY_VERIFY((tip = shownTip()) != nullptr);
        QCOMPARE(static_cast<QLabel*>(tip)->text(), widget->toolTip());
        const QImage drawn = tip->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QToolTip::hideText();
        QVERIFY(drawn.width() > 10 && drawn.height() > 8);

        // The box is the most frequent colour; the text the lightest one.
        std::map<QRgb, int> counts;
        QColor lightest(0, 0, 0);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb p = drawn.pixel(x, y);
                ++counts[p];
                if (luminance(QColor(p)) > luminance(lightest))
                    lightest = QColor(p);
            }
        const QColor box(std::max_element(counts.begin(), counts.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; })
                             ->first);
        QCOMPARE(box.alpha(), 255);
        QCOMPARE(box, TooltipStyle::boxColor());
        QVERIFY2(contrast(lightest, box) >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2").arg(lightest.name(), box.name())));
    }
};

QTEST_MAIN(TestTooltips)
#include "tst_tooltips.moc"
