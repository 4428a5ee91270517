// The Open Project and Open Patch commands, and an opened patch's channel labels.

#include "projectopenrig.h"

using namespace projectopen;

namespace {

// Two universes, the second from start address 5: labels 3, 6, 9 and 8, 11.
patchfile::Content labelledPatch()
{
    patchfile::Content c = projectfixture::patch(3);
    pelk::Universe second = c.devices[0].universe[0];
    second.subItemVariables.startAddress = 5;
    second.fixtures[0].LedPosInU = {QPoint(1, 4), QPoint(2, 4)};
    second.TotalChannel_Size = 6;
    c.devices[0].universe.append(second);
    c.devices[0].deviceSize = 2;
    return c;
}

struct CellLabel {
    QPoint cell;
    std::string text;
};

// The label layer drawn from scratch for base layers of the given size.
cv::Mat labelLayer(cv::Size base, const QVector<CellLabel>& labels)
{
    cv::Mat layer = cv::Mat::zeros(5 * base.height, 5 * base.width, CV_8UC3);
    for (const CellLabel& l : labels)
        canvaslayers::drawText(layer, 10 * l.cell, l.text, 10);
    return layer;
}

} // namespace

class TestProjectOpenCommands : public ProjectOpenTest {
    Q_OBJECT

private slots:
    void openProjectCommand()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        Workspace ws(dir.path());
        const QString path = saveProject(dir, QStringLiteral("Show"), projectfixture::sample(m_media.path()));
        const project::Snapshot before = ws.snapshot();
        auto* openButton = testenv::part<QAbstractButton>(ws.window.get(), "btn_OpenProject");

        // Cancelled: nothing changes.
        openButton->click();
        QCOMPARE(prompter.dialogCaptions, QStringList{QStringLiteral("Open Talumox Project File")});
        QCOMPARE(prompter.dialogFilters, QStringList{QStringLiteral("Talumox Files (*.kproj)")});
        QVERIFY(ProjectDocument::same(ws.snapshot(), before));
        QVERIFY(ws.window->projDir.isEmpty() && ws.window->projName.isEmpty());

        // A refused file keeps the open project's folder and name.
        ws.window->projDir = dir.path();
        ws.window->projName = QStringLiteral("kept");
        prompter.fileAnswers.enqueue(testenv::writeFile(dir, QStringLiteral("bad.kproj"), "[]"));
        openButton->click();
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(ws.window->projName, QStringLiteral("kept"));

        prompter.fileAnswers.enqueue(path);
        openButton->click();
        QCOMPARE(ws.window->projDir, QFileInfo(path).absolutePath());
        QCOMPARE(ws.window->projName, QStringLiteral("Show"));
        QCOMPARE(ws.snapshot().scenes.size(), 2);
        // Save Project now writes back into the opened project.
        QVERIFY(QFile::remove(path));
        ws.window->projectCommands().saveCurrent();
        QVERIFY(QFileInfo(path).size() > 0);
    }

    void openPatchCommand()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        saveProject(dir, QStringLiteral("p"), projectfixture::sample(m_media.path()));
        const QString patchPath = dir.filePath(QStringLiteral("p/p.kpatch"));
        Workspace ws(dir.path());
        QTest::mouseClick(ws.playButton(), Qt::LeftButton);
        QVERIFY(ws.window->videoPlayer_th->isRunning());
        QAction* open = testenv::part<QAction>(ws.window.get(), "actionOpen_Project");

        open->trigger(); // cancelled
        QVERIFY(!ws.window->mainPatchWindow->isVisible());
        QVERIFY(ws.window->pelkcore->devices.isEmpty());

        prompter.fileAnswers.enqueue(patchPath);
        open->trigger();
        QVERIFY(ws.window->mainPatchWindow->isVisible());
        QCOMPARE(ws.window->pelkcore->devices.size(), 1);
        QCOMPARE(ws.window->mainPatchWindow->filePath, QFileInfo(patchPath).absoluteFilePath());
        // Playback waits in its pause while the editor is open.
        QCOMPARE(ws.playButton()->text(), PlayText);
        QVERIFY(!ws.window->pelkcore->videoPlay.PlayPause.load());
    }

    // An opened patch's channel labels are drawn whole when an edit needs them, as the
    // open drew them at once before; until then the canvas holds no label layer and its
    // view draws the labels it shows.
    void openedPatchLabels_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("secondStart"); // the second universe's start address at the end
        QTest::newRow("editor shown after the open") << "show" << 5;
        QTest::newRow("opened while the editor shows") << "open in editor" << 5;
        QTest::newRow("relabelled before the editor shows") << "relabel" << 20;
    }

    void openedPatchLabels()
    {
        QFETCH(QString, how);
        QFETCH(int, secondStart);
        QTemporaryDir dir;
        project::Snapshot s = projectfixture::sample(m_media.path());
        s.patch = labelledPatch();
        const QString path = saveProject(dir, QStringLiteral("p"), s);
        Workspace ws(dir.path());
        MainPatchWindow* editor = ws.window->mainPatchWindow;
        LabelPatchDisplay_optimized& canvas = *editor->lbl_PatchDisplay_optimized;

        if (how == "open in editor") {
            editor->show();
            QVERIFY(editor->OpenPatchFile(dir.filePath(QStringLiteral("p/p.kpatch"))));
        } else {
            QVERIFY(ws.window->OpenSelectedProject(path));
            QVERIFY(canvas.numberLayerDeferred());
            QVERIFY(canvas.img_Number.empty());
            // A hidden canvas composes without the labels.
            canvas.scale = 2.0;
            canvas.updateTable();
            QVERIFY(canvas.img_Number.empty());
            if (how == "relabel") {
                ws.window->pelkcore->devices[0].universe[1].subItemVariables.startAddress = secondStart;
                canvas.updateLedNumbers(0, 1);
                QVERIFY(!canvas.numberLayerDeferred());
            }
            ws.window->patchCommands().showPatchEditor();
            QVERIFY(editor->isVisible());
        }
        // Shown, the canvas still has no label layer (unless an edit drew it): the
        // view draws the labels it shows.
        QCOMPARE(canvas.numberLayerDeferred(), how != "relabel");

        const std::string a = std::to_string(secondStart + 3), b = std::to_string(secondStart + 6);
        const cv::Mat expected = labelLayer(canvas.img_Base.size(), {{QPoint(1, 2), "3"},
                                                                     {QPoint(2, 2), "6"},
                                                                     {QPoint(3, 2), "9"},
                                                                     {QPoint(1, 4), a},
                                                                     {QPoint(2, 4), b}});

        // The view shows them at a zoom that shows labels.
        canvas.scale = 2.0;
        canvas.tablePos = QPoint(0, 0);
        canvas.updateTable();
        cv::Mat view = canvas.img_Table.clone();
        const canvasview::Layers layers{canvas.img_Base,      canvas.img_Line,    expected,
                                        canvas.img_Selection, canvas.img_BgImages, canvas.img_Simulaiton};
        canvasview::View v;
        v.scale = canvas.scale;
        v.tablePos = canvas.tablePos;
        v.scaleFactor = canvas.scaleFactor;
        canvasview::compose(view, layers, v, false);
        QCOMPARE(cv::norm(canvas.img_Table, view, cv::NORM_INF), 0.0);
        cv::Mat unlabelled = view.clone();
        const cv::Mat none;
        canvasview::compose(unlabelled, {canvas.img_Base, canvas.img_Line, none, canvas.img_Selection,
                                         canvas.img_BgImages, canvas.img_Simulaiton},
                            v, false);
        QVERIFY(cv::norm(view, unlabelled, cv::NORM_INF) > 0);

        // Drawn whole when needed, from the same start addresses.
        canvas.ensureNumberLayer();
        QVERIFY(!canvas.numberLayerDeferred());
        QCOMPARE(canvas.img_Number.size(), expected.size());
        QCOMPARE(cv::norm(canvas.img_Number, expected, cv::NORM_INF), 0.0);
        canvas.updateTable();
        QCOMPARE(cv::norm(canvas.img_Table, view, cv::NORM_INF), 0.0);
    }
};

QTEST_MAIN(TestProjectOpenCommands)
#include "tst_projectopencommands.moc"
