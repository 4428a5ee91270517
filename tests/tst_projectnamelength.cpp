// Long project names. Every name whose files the folder can hold is made by Create,
// saved with its patch from the main window and opened again, whatever the process's
// id; one byte more is refused by Create and by Save with a message naming the limit,
// and nothing is written.

#include "startwindowrig.h"

#include "Patch/mainpatchwindow.h"
#include "mainwindow.h"

#include <QTest>

using testenv::part;

namespace {

QString repeated(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

class TestProjectNameLength : public StartWindowRig {
    Q_OBJECT

    // Create with the name pasted into its field (key clicks cannot type every letter).
    void createPasted(const QString& name)
    {
        auto* field = part<QLineEdit>(m_window.get(), "txt_ProjectName");
        field->setFocus();
        field->selectAll();
        field->insert(name);
        type(part<QLineEdit>(m_window.get(), "txt_Directory"), m_parent);
        QTest::mouseClick(part<QPushButton>(m_window.get(), "btn_Create"), Qt::LeftButton);
    }

private slots:
    void namesUpToTheLimitAreMadeSavedAndOpened_data()
    {
        QTest::addColumn<QString>("name");
        // ".<name>.kproj-previous", the longest name a save makes, is the name and 16 bytes.
        QCOMPARE(ProjectFolder::kMaxNameBytes, 239);
        QTest::newRow("200 letters") << repeated(QStringLiteral("a"), 200);
        QTest::newRow("234 letters") << repeated(QStringLiteral("b"), 234);
        QTest::newRow("236 letters") << repeated(QStringLiteral("c"), 236);
        QTest::newRow("237 letters") << repeated(QStringLiteral("d"), 237);
        QTest::newRow("238 letters") << repeated(QStringLiteral("e"), 238);
        QTest::newRow("239 letters, the limit") << repeated(QStringLiteral("i"), 239);
        QTest::newRow("119 two-byte letters, 238 bytes") << repeated(QStringLiteral("é"), 119);
        QTest::newRow("119 two-byte letters and one, 239 bytes")
            << repeated(QStringLiteral("é"), 119) + QStringLiteral("j");
        QTest::newRow("79 three-byte letters and one, 238 bytes")
            << repeated(QStringLiteral("€"), 79) + QStringLiteral("f");
        QTest::newRow("79 three-byte letters and two, 239 bytes")
            << repeated(QStringLiteral("€"), 79) + QStringLiteral("kk");
    }
    void namesUpToTheLimitAreMadeSavedAndOpened()
    {
        QFETCH(QString, name);
        openPanel();
        createPasted(name);
        QVERIFY2(m_window->mw.isVisible(), qPrintable(part<QLineEdit>(m_window.get(), "txt_ProjectName")->text()));
        const QString folder = m_parent + QLatin1Char('/') + name;
        const QString kproj = folder + QLatin1Char('/') + name + QStringLiteral(".kproj");
        QCOMPARE(m_window->mw.projName, name);

        // Saved from the main window as it was made (no patch yet).
        QTest::mouseClick(part<QPushButton>(&m_window->mw, "btn_SaveProject"), Qt::LeftButton);
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messages.join(QLatin1Char('\n'))));
        QVERIFY(QFileInfo(kproj).size() > 0);

        // The show with its patch, opened in the main window and saved from there.
        projectfixture::makeMedia(m_root.path());
        const ProjectFolder::Outcome written = ProjectFolder::save(folder, name, projectfixture::sample(m_root.path()));
        QVERIFY2(written.ok, qPrintable(written.message));
        m_prompter->fileAnswers.enqueue(kproj);
        QTest::mouseClick(part<QPushButton>(&m_window->mw, "btn_OpenProject"), Qt::LeftButton);
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messages.join(QLatin1Char('\n'))));
        QCOMPARE(m_window->mw.projDir, folder);
        QTest::mouseClick(part<QPushButton>(&m_window->mw, "btn_SaveProject"), Qt::LeftButton);
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messages.join(QLatin1Char('\n'))));
        // The patch editor's own save writes the project's patch file as well.
        QCOMPARE(m_window->mw.mainPatchWindow->filePath, folder + QLatin1Char('/') + name + QStringLiteral(".kpatch"));
        QVERIFY(m_window->mw.mainPatchWindow->SavePatchFile());
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messages.join(QLatin1Char('\n'))));

        // What was saved opens again, patch and all, and nothing was left beside it.
        const ProjectFolder::Opened opened = ProjectFolder::open(kproj);
        QVERIFY2(opened.ok, qPrintable(opened.message));
        QVERIFY2(opened.warnings.isEmpty(), qPrintable(opened.warnings.join(QLatin1Char('\n'))));
        QVERIFY(opened.snapshot.patch);
        QVERIFY(!opened.snapshot.patch->devices.isEmpty());
        QVERIFY(!opened.keptPatchPanel);
        QStringList expected{QStringLiteral("Animations"), QStringLiteral("KImages"), QStringLiteral("KPatch"),
                             name + QStringLiteral(".kpatch"), name + QStringLiteral(".kproj")};
        expected.sort();
        QStringList found = entries(folder);
        found.sort();
        QCOMPARE(found, expected);
    }

    void oneByteMoreIsRefusedWithTheLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("240 letters") << repeated(QStringLiteral("g"), 240);
        QTest::newRow("120 two-byte letters, 240 bytes") << repeated(QStringLiteral("é"), 120);
        QTest::newRow("119 two-byte letters and two, 240 bytes") << repeated(QStringLiteral("é"), 119) + QStringLiteral("hh");
    }
    void oneByteMoreIsRefusedWithTheLimit()
    {
        QFETCH(QString, name);
        const QString limit = QStringLiteral("at most 239 bytes");

        // Create says so in the name field, whole, and makes nothing.
        openPanel();
        createPasted(name);
        QVERIFY(!m_window->mw.isVisible());
        auto* field = part<QLineEdit>(m_window.get(), "txt_ProjectName");
        QCOMPARE(field->text(), QStringLiteral("Name is over 239 bytes!"));
        QVERIFY(field->fontMetrics().horizontalAdvance(field->text()) + 8 <= field->width());
        QVERIFY(entries(m_parent).isEmpty());

        // A project folder of that name made by other means opens, and Save says why it
        // cannot write it, leaving the folder as it was.
        const QString folder = m_parent + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(folder));
        const ProjectFolder::Outcome refused =
            ProjectFolder::save(folder, name, projectfixture::sample(m_root.path()));
        QVERIFY(!refused.ok);
        QVERIFY2(refused.message.contains(limit), qPrintable(refused.message));
        QVERIFY(entries(folder).isEmpty());
    }
};

QTEST_MAIN(TestProjectNameLength)
#include "tst_projectnamelength.moc"
