// Background picture panels keep their object names for life: frames handed to a
// panel from another thread are routed by that name, so deleting one picture must
// rename no other panel, and names are never handed out twice.
#include "Patch/graphviewpatch.h"
#include "editorfixture.h"
#include "recordingprompter.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using editortest::Editor;

namespace {

QImage filled(QColor colour)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

const QColor Colours[] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)};

// Three pictures, one of each colour, on a new patch.
void addThree(Editor& e)
{
    e.newPatch(0);
    for (const QColor& c : Colours) {
        QImage picture = filled(c);
        e.canvas().addBackGroundImageOnTable(picture);
    }
    QCOMPARE(e.canvas().images.size(), 3);
}

QStringList panelNames(LabelPatchDisplay_optimized& canvas)
{
    QStringList names;
    for (const Background_Image& image : std::as_const(canvas.images))
        names << image.img_Label->objectName();
    return names;
}

QColor pictureColour(const Background_Image& image)
{
    return image.qimage.pixelColor(0, 0);
}

} // namespace

class TestBackgroundPanels : public QObject {
    Q_OBJECT

private slots:
    void init() { m_prompter = std::make_unique<RecordingPrompter>(); }
    void cleanup() { m_prompter.reset(); }

    void deletingTheFirstPanelRenamesNoOther()
    {
        Editor e;
        addThree(e);
        LabelPatchDisplay_optimized& canvas = e.canvas();
        const QStringList names = panelNames(canvas);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 3);
        GraphViewPatch* second = canvas.images[1].img_Label;
        GraphViewPatch* third = canvas.images[2].img_Label;
        const QString thirdButton = third->btn->objectName();

        QSignalSpy deleted(&canvas, &LabelPatchDisplay_optimized::BgImageDeleted);
        canvas.onDeleteBgImage(names[0]);
        QCOMPARE(deleted.count(), 1);

        // Same panels, same names and pictures; only the captions count on.
        QCOMPARE(canvas.images.size(), 2);
        QCOMPARE(canvas.images[0].img_Label, second);
        QCOMPARE(canvas.images[1].img_Label, third);
        QCOMPARE(panelNames(canvas), (QStringList{names[1], names[2]}));
        QCOMPARE(third->btn->objectName(), thirdButton);
        QCOMPARE(pictureColour(canvas.images[0]), Colours[1]);
        QCOMPARE(pictureColour(canvas.images[1]), Colours[2]);
        QCOMPARE(second->lbl_ObjName->text(), QStringLiteral("Bg 1"));
        QCOMPARE(third->lbl_ObjName->text(), QStringLiteral("Bg 2"));

        // A frame from another thread reaches the panel it was meant for, by its name.
        second->mSceneUpdated = false;
        third->mSceneUpdated = false;
        std::thread worker([third] { third->setImage(filled(Qt::white)); });
        worker.join();
        QTRY_VERIFY(third->mSceneUpdated);
        QVERIFY(!second->mSceneUpdated);
        QCOMPARE(third->image().pixelColor(0, 0), QColor(Qt::white));

        // A press on a panel selects its picture's index, whatever its name says.
        QSignalSpy selected(&canvas, &LabelPatchDisplay_optimized::BgImageSelected);
        canvas.onMousePressedGraphViewPatch(third->btn);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 1);
        QVERIFY(canvas.setSelectedBgImageBrightness(40));
        QCOMPARE(canvas.images[1].brightness, 40);
        QCOMPARE(canvas.images[0].brightness, 0);

        // A name is never given twice, not even the freed one.
        QImage fourth = filled(Qt::yellow);
        canvas.addBackGroundImageOnTable(fourth);
        const QString newName = canvas.images.last().img_Label->objectName();
        QVERIFY(!names.contains(newName));
        QCOMPARE(canvas.images.last().img_Label->lbl_ObjName->text(), QStringLiteral("Bg 3"));

        // The deleted name and unknown names address nothing.
        canvas.onDeleteBgImage(names[0]);
        QCOMPARE(canvas.images.size(), 3);
        QCOMPARE(deleted.count(), 1);
    }

    void editorHearsOfTheDeletion()
    {
        Editor e;
        addThree(e);
        auto* label = e.find<QLabel>("lbl_ImageBrightness");
        LabelPatchDisplay_optimized& canvas = e.canvas();
        canvas.onMousePressedGraphViewPatch(canvas.images[0].img_Label->btn);
        QCOMPARE(label->text(), QStringLiteral("Image Brightness: Bg 1"));
        canvas.onDeleteBgImage(canvas.images[0].img_Label->objectName());
        QCOMPARE(label->text(), QStringLiteral("Image Brightness: None"));
    }

    void saveAndOpenAfterADeletion()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path;
        QStringList savedNames;
        {
            Editor e;
            addThree(e);
            e.canvas().onDeleteBgImage(e.canvas().images[0].img_Label->objectName());
            m_prompter->fileAnswers.enqueue(dir.path() + QStringLiteral("/p.kpatch"));
            QVERIFY(e.window->SavePatchFile());
            path = dir.path() + QStringLiteral("/p/p.kpatch");
            savedNames = panelNames(e.canvas());
        }

        Editor opened;
        opened.newPatch(0);
        QImage before = filled(Qt::yellow);
        opened.canvas().addBackGroundImageOnTable(before);
        const QString replaced = opened.canvas().images[0].img_Label->objectName();
        m_prompter->answers.enqueue(QMessageBox::Yes); // the open replaces the new patch
        QVERIFY2(opened.window->OpenPatchFile(path), qPrintable(m_prompter->messages.join('|')));
        LabelPatchDisplay_optimized& canvas = opened.canvas();
        QCOMPARE(canvas.images.size(), 2);
        QCOMPARE(pictureColour(canvas.images[0]), Colours[1]);
        QCOMPARE(pictureColour(canvas.images[1]), Colours[2]);
        // The replaced panel is still alive until the event loop runs: the new
        // panels must not share its name.
        const QStringList names = panelNames(canvas);
        QVERIFY(!names.contains(replaced));
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 2);

        canvas.onDeleteBgImage(names[0]);
        QCOMPARE(canvas.images.size(), 1);
        QCOMPARE(pictureColour(canvas.images[0]), Colours[2]);
        QCOMPARE(canvas.images[0].img_Label->objectName(), names[1]);
    }

private:
    std::unique_ptr<RecordingPrompter> m_prompter;
};

QTEST_MAIN(TestBackgroundPanels)
#include "tst_backgroundpanels.moc"
