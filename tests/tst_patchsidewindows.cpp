// The New Patch window's family table, the stand-alone editor's start, and the
// sampling-method window, with real clicks on the offscreen windows.
#include "AnimationDataSave/newprojectwindow.h"
#include "Patch/datamethodwindow.h"
#include "engine/model/devicefamilies.h"
#include "Patch/mainpatchwindow.h"
#include "Patch/standalonepatcheditor.h"
#include "Patch/universetreewidget.h"
#include "engine/model/pelkcore.h"
#include "recordingprompter.h"

#include <QComboBox>
#include <QHostInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <cstring>

// Each private slot below runs as its own QtTest case on offscreen windows. The data slot
// newPatchFamilies_data feeds newPatchFamilies one row at a time.
class TestPatchSideWindows : public QObject {
    Q_OBJECT

private slots:
    void newPatchFamilies_data();
    void newPatchFamilies();
    void newPatchWindowForm();
    void standaloneEditorOpensOnTheNewPatch();
    void dataMethodChoiceSaveAndClose();
    void dataMethodResize();

private:
    RecordingPrompter m_prompter;
};

// Each row pairs a combo index with the entry text it must show, the device family, the universe
// count, the channel limit and the tag written into the 10-byte device type field. Art-Net and
// KUPA both expect the tag "OTHER".
void TestPatchSideWindows::newPatchFamilies_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("universes");
    QTest::addColumn<int>("maxChannels");
    QTest::addColumn<QByteArray>("tag");
    QTest::newRow("Art-Net") << 0 << "Art-Net" << int(pelk::ArtNet) << 1 << 512 << QByteArray("OTHER");
    QTest::newRow("ORNIK") << 1 << "ORNIK" << int(pelk::ORNIK) << 6 << 4096 << QByteArray("ORNIK");
    QTest::newRow("ORNA") << 2 << "ORNA" << int(pelk::ORNA) << 8 << 4096 << QByteArray("ORNA");
    QTest::newRow("TIVAN") << 3 << "TIVAN" << int(pelk::TIVAN) << 64 << 1024 << QByteArray("TIVAN");
    QTest::newRow("KUPA") << 4 << "KUPA (Art-Net 1024ch)" << int(pelk::KUPA) << 8 << 1024 << QByteArray("OTHER");
    QTest::newRow("MARDO") << 5 << "MARDO" << int(pelk::Mardo) << 1 << 4096 << QByteArray("MARDO");
}

void TestPatchSideWindows::newPatchFamilies()
{
    QFETCH(int, index);
    QFETCH(QString, entry);
    QFETCH(int, family);
    QFETCH(int, universes);
    QFETCH(int, maxChannels);
    QFETCH(QByteArray, tag);
    PelkCore pelkcore;
    // A non-zero fixture index is set beforehand, so the test can show that creating the patch
    // resets the device and universe indices to 0 but leaves this one at 7.
    pelkcore.curr_FixtureIndex = 7;
    NewProjectWindow dialog(&pelkcore);
    dialog.show();
    // The spy starts after show(), so only the OK click is counted, and it must fire exactly once.
    QSignalSpy opened(&dialog, &NewProjectWindow::openPatchScreen);
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("cbox_DeviceType"));
    // Checking the entry text first ties the combo order to the data table, so index and family
    // cannot drift apart unnoticed.
    QCOMPARE(combo->itemText(index), entry);
    combo->setCurrentIndex(index);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btn_OK")), Qt::LeftButton);

    QCOMPARE(opened.count(), 1);
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.curr_Index, index);
    QCOMPARE(pelkcore.devices.size(), 1);
    const pelk::Device& device = pelkcore.devices.first();
    QCOMPARE(int(device.deviceType), family);
    QCOMPARE(device.DeviceNo, 0);
    QCOMPARE(device.deviceSize, universes);
    QCOMPARE(device.universe.size(), universes);
    // The name is read from the last universe, so a default set only on the first universe would
    // fail here.
    QCOMPARE(device.universe.last().subItemVariables.UniverseName, QStringLiteral("Taluverse Name"));
    QCOMPARE(int(pelkcore.currDeviceType.load()), family);
    QCOMPARE(pelkcore.MaxChannelSize.load(), maxChannels);
    QByteArray expectedTag = tag;
    // The tag is padded with zero bytes to 10 and compared as 10 bytes. For example, "ORNA"
    // becomes 4 letters plus 6 NULs, so leftover bytes after the name make the comparison fail.
    expectedTag.resize(10, '\0');
    QCOMPARE(QByteArray(pelkcore.DMXORN.deviceType, 10), expectedTag);
    // The deviceTag helper must yield the same 10 bytes for the family as the dialog wrote into
    // DMXORN.
    QCOMPARE(QByteArray(devicefamilies::deviceTag(pelkcore, pelk::DeviceType(family)).data(), 10), expectedTag);
    QCOMPARE(pelkcore.curr_DeviceIndex, 0);
    QCOMPARE(pelkcore.curr_UniverseIndex, 0);
    QCOMPARE(pelkcore.curr_FixtureIndex, 7);
    // Playback sees the new patch's family and channel limit.
    QCOMPARE(int(pelkcore.patchSnapshot()->deviceType), family);
    QCOMPARE(pelkcore.patchSnapshot()->maxChannelSize, maxChannels);
}

void TestPatchSideWindows::newPatchWindowForm()
{
    PelkCore pelkcore;
    NewProjectWindow dialog(&pelkcore);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Patch"));
    // The form opens at a fixed 486 by 109 size, with the first family preselected.
    QCOMPARE(dialog.size(), QSize(486, 109));
    QCOMPARE(dialog.curr_Index, 0);
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("cbox_DeviceType"));
    QCOMPARE(combo->count(), newPatchFamilyCount());
    QCOMPARE(combo->currentIndex(), 0);
    // The expected default node name is built from the host name at run time, so the check holds
    // on any machine.
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txt_NodeName"))->text(),
             QStringLiteral("TALUMOX ") + QHostInfo::localHostName());
    // Closing without "OK" changes nothing.
    dialog.show();
    dialog.close();
    QVERIFY(pelkcore.devices.isEmpty());
    // Without "OK" no device is created, and the channel limit keeps its initial 0.
    QCOMPARE(pelkcore.MaxChannelSize.load(), 0);
}

void TestPatchSideWindows::standaloneEditorOpensOnTheNewPatch()
{
    // start() shows only the New Patch window. The editor becomes visible after OK is clicked.
    StandalonePatchEditor session;
    session.start();
    NewProjectWindow* dialog = session.newPatchWindow();
    QVERIFY(dialog->isVisible());
    // Index 1 is ORNIK in the family table, whose devices have 6 universes. That gives the caption
    // "ORNIK 1" and 6 child rows below.
    dialog->findChild<QComboBox*>(QStringLiteral("cbox_DeviceType"))->setCurrentIndex(1);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_OK")), Qt::LeftButton);
    QVERIFY(session.editor()->isVisible());
    QCOMPARE(session.editor()->treeWidget->topLevelItem(0)->text(0), QStringLiteral("ORNIK 1"));
    QCOMPARE(session.editor()->treeWidget->topLevelItem(0)->childCount(), 6);
    QCOMPARE(session.editor()->btn_Add->text(), QStringLiteral("Add Device"));
}

void TestPatchSideWindows::dataMethodChoiceSaveAndClose()
{
    PelkCore pelkcore;
    // A non-default method is set before construction; the constructor must reset it to
    // SinglePixel.
    pelkcore.currDataMethod = PelkCore::MedianFilter;
    DataMethodWindow window(&pelkcore);
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("comboBox"));
    auto* text = window.findChild<QTextEdit*>(QStringLiteral("textEdit"));
    QCOMPARE(pelkcore.currDataMethod, PelkCore::SinglePixel);
    QCOMPARE(combo->count(), 6);
    QVERIFY(text->isReadOnly());
    QVERIFY(text->toPlainText().startsWith(QStringLiteral("This method selects the pixel at the center")));
    QCOMPARE(window.infoList.size(), 6);
    for (const QStringList& lines : window.infoList) {
        QCOMPARE(lines.at(1), QStringLiteral(" "));
        for (int i = 2; i < lines.size(); ++i)
            QVERIFY(lines[i].startsWith(QStringLiteral("   \u2022")));
    }
    window.show();

    // Choosing an entry takes effect at once: the core method switches to GaussianFilter and the
    // text shows that entry's lines joined by newlines.
    combo->setCurrentIndex(2);
    QCOMPARE(pelkcore.currDataMethod, PelkCore::GaussianFilter);
    QCOMPARE(text->toPlainText(), window.infoList[2].join(QLatin1Char('\n')));
    // Save hides the window and records index 2 as the method to fall back to.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btn_Save")), Qt::LeftButton);
    QVERIFY(window.isHidden());
    QCOMPARE(window.savedIndex, 2);

    // Chosen but closed without "Save": back to the saved method, the list keeps the choice.
    window.show();
    combo->setCurrentIndex(4);
    QCOMPARE(pelkcore.currDataMethod, PelkCore::TrimmedMean);
    // Closing without Save restores the method and the text of the saved index 2. The combo still
    // shows the unsaved "Trimmed Mean".
    window.close();
    QCOMPARE(pelkcore.currDataMethod, PelkCore::GaussianFilter);
    QCOMPARE(text->toPlainText(), window.infoList[2].join(QLatin1Char('\n')));
    QCOMPARE(combo->currentText(), QStringLiteral("Trimmed Mean"));
}

void TestPatchSideWindows::dataMethodResize()
{
    PelkCore pelkcore;
    DataMethodWindow window(&pelkcore);
    window.show();
    window.resize(800, 500);
    // QTRY_COMPARE polls because a shown window may take its new size only after the event loop
    // runs.
    QTRY_COMPARE(window.size(), QSize(800, 500));
    // At 800 by 500 the text edit fills 643 by 459 and the Save button sits at (60, 458). Both
    // sizes follow the window size rather than the 486 by 109 start.
    QCOMPARE(window.findChild<QTextEdit*>(QStringLiteral("textEdit"))->size(), QSize(643, 459));
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("btn_Save"))->pos(), QPoint(60, 458));
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPatchSideWindows)
#include "tst_patchsidewindows.moc"
