// The patch editor as a user meets it, with real mouse and key events on the
// offscreen editor: a refused target address stores nothing, undo and paste keep
// the tree's expanded rows and current row, and the tree and the universe panel
// follow the insertion cursor after an open and after "Add Device". The rubber
// band's selection is in tst_patchbandselection.
#include "canvasfixture.h"
#include "editorfixture.h"
#include "recordingprompter.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace canvasedit;
using namespace editortest;
using IP = std::array<int, 4>;

Q_DECLARE_METATYPE(IP)

namespace {

enum Family { ArtNetEntry = 0, OrnaEntry = 2 };

QPoint cellCentre(QPoint cell)
{
    return QPoint(10 * cell.x() + 5, 10 * cell.y() + 5);
}

// LEDs placed as a user places them: the single-pixel tool, one click per cell.
void clickLeds(Editor& e, const Cells& cells)
{
    QTest::mouseClick(e.window->lbl_SinglePixel, Qt::LeftButton);
    QCOMPARE(e.pelkcore.patch_Style, LabelPatchStyle::SinglePixel);
    for (const QPoint& c : cells)
        mousetest::click(e.canvas(), cellCentre(c));
    QTest::mouseClick(e.window->lbl_SinglePixel, Qt::LeftButton);
}

void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

QStringList expandedRows(UniverseTreeWidget& tree)
{
    QStringList rows;
    for (int d = 0; d < tree.topLevelItemCount(); ++d) {
        if (tree.topLevelItem(d)->isExpanded())
            rows << QString::number(d);
        for (int u = 0; u < tree.topLevelItem(d)->childCount(); ++u)
            if (tree.topLevelItem(d)->child(u)->isExpanded())
                rows << QStringLiteral("%1/%2").arg(d).arg(u);
    }
    return rows;
}

QString rowPosition(const QTreeWidgetItem* item)
{
    const auto [d, u, f] = UniverseTreeWidget::positionOf(item);
    return QStringLiteral("%1/%2/%3").arg(d).arg(u).arg(f);
}

} // namespace

class TestPatchEditorUse : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_prompter.messages.clear();
        m_prompter.questions.clear();
        m_prompter.answers.clear();
        m_prompter.fileAnswers.clear();
    }
    void aRefusedAddressStoresNothing_data();
    void aRefusedAddressStoresNothing();
    void undoAndPasteKeepTheExpandedRowsAndTheCurrentRow();
    void anOpenedPatchIsShownAtItsCursor();
    void addDeviceShowsTheUniverseTheNextLedsGoInto();

private:
    RecordingPrompter m_prompter;
};

void TestPatchEditorUse::aRefusedAddressStoresNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressReturn");
    QTest::addColumn<IP>("stored");
    QTest::addColumn<QStringList>("messages");
    const IP before{192, 168, 1, 7};
    const QStringList refused{QStringLiteral("Invalid IP Format!")};
    // 10.0.0.30 is valid on the way to 10.0.0.300: it must not be kept.
    QTest::newRow("a part above 255") << "10.0.0.300" << true << before << refused;
    QTest::newRow("three parts") << "10.0.0" << true << before << refused;
    QTest::newRow("five parts") << "10.0.0.3.4" << true << before << refused;
    QTest::newRow("typed, not confirmed") << "10.0.0.30" << false << before << QStringList();
    QTest::newRow("confirmed") << "10.0.0.30" << true << IP{10, 0, 0, 30} << QStringList();
}

void TestPatchEditorUse::aRefusedAddressStoresNothing()
{
    QFETCH(QString, typed);
    QFETCH(bool, pressReturn);
    QFETCH(IP, stored);
    QFETCH(QStringList, messages);
    Editor e;
    e.newPatch(OrnaEntry);
    clickRow(e.tree(), row(e.tree(), 0, 2));
    auto* entries = e.panel().cbox_ips;
    entries->setCurrentIndex(entries->findText(QStringLiteral("IP Address")));
    QLineEdit* ip = e.panel().findChild<QLineEdit*>(QStringLiteral("txt_IP"));
    QVERIFY(ip->isEnabled());
    retype(ip, QStringLiteral("192.168.1.7"));
    QTest::keyClick(ip, Qt::Key_Return);
    QVERIFY(m_prompter.messages.isEmpty());

    retype(ip, typed);
    if (pressReturn)
        QTest::keyClick(ip, Qt::Key_Return);
    // An ORNA device keeps one address for its eight universes.
    QCOMPARE(e.pelkcore.devices[0].universe.size(), 8);
    for (const auto& u : e.pelkcore.devices[0].universe)
        QCOMPARE(u.ipCode, stored);
    QCOMPARE(m_prompter.messages, messages);
    if (!messages.isEmpty())
        QCOMPARE(ip->text(), universeaddress::addressText(stored));
    QCOMPARE(describe(e.pelkcore.patchSnapshot()->devices), describe(e.pelkcore.devices));
}

void TestPatchEditorUse::undoAndPasteKeepTheExpandedRowsAndTheCurrentRow()
{
    Editor e;
    e.newPatch(OrnaEntry);
    clickLeds(e, {QPoint(2, 2), QPoint(3, 2), QPoint(4, 2)});
    UniverseTreeWidget& tree = e.tree();
    // The user opens the first universe and, in it, picks the fixture.
    row(tree, 0, 0)->setExpanded(true);
    row(tree, 0, 3)->setExpanded(true);
    clickRow(tree, row(tree, 0, 0, 0));
    const QStringList expanded = expandedRows(tree);
    QCOMPARE(expanded, (QStringList{"0", "0/0", "0/3"}));
    QCOMPARE(rowPosition(tree.currentItem()), QStringLiteral("0/0/0"));

    // The fixture press selected its LEDs: copy, paste and drop them lower down.
    QCOMPARE(e.canvas().selectedPixelGroup.size(), 3);
    QTest::keySequence(e.window.get(), QKeySequence::Copy);
    QTest::keySequence(e.window.get(), QKeySequence::Paste);
    mousetest::click(e.canvas(), cellCentre(QPoint(2, 6)));
    QCOMPARE(ledCount(e.pelkcore), 6);
    QCOMPARE(expandedRows(tree), expanded);
    QCOMPARE(rowPosition(tree.currentItem()), QStringLiteral("0/0/0"));

    // Undo of the last LED placed by the mouse.
    clickLeds(e, {QPoint(8, 8)});
    QCOMPARE(ledCount(e.pelkcore), 7);
    QTest::keySequence(e.window.get(), QKeySequence::Undo);
    QCOMPARE(ledCount(e.pelkcore), 6);
    QCOMPARE(expandedRows(tree), expanded);
    QCOMPARE(rowPosition(tree.currentItem()), QStringLiteral("0/0/0"));
}

void TestPatchEditorUse::anOpenedPatchIsShownAtItsCursor()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString stored;
    {
        Editor orna;
        orna.newPatch(OrnaEntry);
        clickLeds(orna, {QPoint(1, 1), QPoint(2, 1)});
        m_prompter.fileAnswers.enqueue(dir.filePath(QStringLiteral("Orna")));
        QTest::mouseClick(orna.find<QPushButton>("btn_SaveProject"), Qt::LeftButton);
        stored = orna.window->filePath;
        QVERIFY(QFileInfo::exists(stored));
    }

    Editor e;
    e.newPatch(ArtNetEntry);
    QLineEdit* name = e.panel().findChild<QLineEdit*>(QStringLiteral("txt_UniverseName"));
    clickRow(e.tree(), row(e.tree(), 0, 0));
    retype(name, QStringLiteral("Front Truss"));
    e.panel().findChild<QSpinBox*>(QStringLiteral("sBox_Universe"))->setValue(7);
    QVERIFY(e.window->getGroupBoxOfIPfromSubItemClass()->isEnabled());

    m_prompter.answers.enqueue(QMessageBox::Yes);
    m_prompter.fileAnswers.enqueue(stored);
    QTest::mouseClick(e.find<QPushButton>("btn_OpenProject"), Qt::LeftButton);
    QCOMPARE(e.window->filePath, stored);
    QCOMPARE(cursorText(e.pelkcore), QStringLiteral("(0, 0, 0)"));
    // The tree and the panel show the universe the next LEDs go into, of the opened patch.
    QCOMPARE(rowPosition(e.tree().currentItem()), QStringLiteral("0/0/-1"));
    QCOMPARE(name->text(), e.pelkcore.devices[0].universe[0].subItemVariables.UniverseName);
    QCOMPARE(e.panel().findChild<QSpinBox*>(QStringLiteral("sBox_Universe"))->value(), 0);
    // An ORNA patch keeps one address per device: no per-universe IP settings.
    QVERIFY(!e.window->getGroupBoxOfIPfromSubItemClass()->isEnabled());
}

void TestPatchEditorUse::addDeviceShowsTheUniverseTheNextLedsGoInto()
{
    Editor e;
    e.newPatch(OrnaEntry);
    QLineEdit* name = e.panel().findChild<QLineEdit*>(QStringLiteral("txt_UniverseName"));
    clickRow(e.tree(), row(e.tree(), 0, 3));
    retype(name, QStringLiteral("Stage Left"));
    QCOMPARE(e.pelkcore.devices[0].universe[3].subItemVariables.UniverseName, QStringLiteral("Stage Left"));

    QTest::mouseClick(e.window->btn_Add, Qt::LeftButton);
    QCOMPARE(e.pelkcore.devices.size(), 2);
    QCOMPARE(e.pelkcore.curr_DeviceIndex, 1);
    QCOMPARE(rowPosition(e.tree().currentItem()), QStringLiteral("1/0/-1"));
    QCOMPARE(name->text(), e.pelkcore.devices[1].universe[0].subItemVariables.UniverseName);

    // The next LED goes where the tree and the panel point.
    clickLeds(e, {QPoint(5, 5)});
    QCOMPARE(e.pelkcore.devices[1].universe[0].fixtures.value(0).LedPosInU, (Cells{QPoint(5, 5)}));
    QCOMPARE(e.pelkcore.devices[0].universe[3].fixtures.size(), 0);
    QCOMPARE(rowPosition(e.tree().currentItem()).left(4), QStringLiteral("1/0/"));
    // A panel edit now reaches that universe, not the one shown before.
    retype(name, QStringLiteral("Stage Right"));
    QCOMPARE(e.pelkcore.devices[1].universe[0].subItemVariables.UniverseName, QStringLiteral("Stage Right"));
    QCOMPARE(e.pelkcore.devices[0].universe[3].subItemVariables.UniverseName, QStringLiteral("Stage Left"));
}

QTEST_MAIN(TestPatchEditorUse)
#include "tst_patcheditoruse.moc"
