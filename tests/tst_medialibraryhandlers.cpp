// The media library as the main window drives it: importing videos and images
// through the file dialog, refusing a second file of the same name, tile places,
// selecting, dragging and opening tiles, and deleting a tile with the Delete key
// together with the timeline blocks that show it.
#include "VideoPlayer/labelicon.h"
#include "composerfixture.h"
#include "recordingprompter.h"
#include "renderfixture.h"

#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/core/utils/logger.hpp>

// Each slot builds its own ComposerFixture, so tiles, blocks and prompter answers never carry over
// between tests; only the temporary folder and the rendered video from initTestCase are shared.
class TestMediaLibraryHandlers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void kindBySuffix_data();
    void kindBySuffix();
    void importVideoAndImage();
    void importCancelledOrUnsupported();
    void importedVideoThatCannotBeReadKeepsAnEmptyTile();
    void sameNameIsRefused();
    void deleteTile();
    void deleteAnsweredNoKeepsEverything();
    void pressSelectsAndDrags();
    void moveStartsDragPastThreshold();
    void doubleClickOpensClip();

private:
    // Holds the rendered video and images for the whole run; removed with the test object.
    QTemporaryDir m_dir;
    QString m_video;
};

namespace {
// Records what the media library hands to its drag runner, so a drag can be checked without
// starting a real drag.
struct Drag {
    int count = 0;
    QPoint hotSpot;
    QSize size;
};

// A press followed by a release at the same spot, sent to the drop area's viewport where the tiles
// are hit-tested.
void press(ComposerFixture& f, QPoint pos, Qt::MouseButton button)
{
    QTest::mousePress(f.drop->viewport(), button, Qt::NoModifier, pos);
    QTest::mouseRelease(f.drop->viewport(), button, Qt::NoModifier, pos);
}

void installDragRecorder(ComposerFixture& f, Drag& drag)
{
    // Captures drag by reference, so the Drag must stay alive while the fixture can still start a
    // drag.
    f.media->dragRunner = [&drag](QWidget*, const QPixmap& picture, QPoint hotSpot) {
        ++drag.count;
        drag.hotSpot = hotSpot;
        drag.size = picture.size();
    };
}

void sendDelete(ComposerFixture& f)
{
    // Calls keyPressEvent directly, so the test does not depend on which widget has keyboard
    // focus.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    f.media->keyPressEvent(&key);
}
} // namespace

void TestMediaLibraryHandlers::initTestCase()
{
    // Keeps OpenCV's own log lines out of the test output.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    QVERIFY(m_dir.isValid());
    // The 50 and 25 arguments give the two-second length (50 / 25) that the import tests later
    // read back as 2.0 and "00:02". The frame is filled with OpenCV's BGR red.
    m_video = renderfixture::writeVideo(m_dir.path(), "walk.avi", 50, 25, QSize(64, 48),
                                        [](cv::Mat& frame, int) { frame.setTo(cv::Scalar(0, 0, 200)); });
    QVERIFY(!m_video.isEmpty());
}

void TestMediaLibraryHandlers::kindBySuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    using K = MediaLibraryHandlers::MediaKind;
    // The suffix is matched without regard to case: CLIP.MP4 counts as a video.
    QTest::newRow("capital MP4") << "/m/CLIP.MP4" << int(K::Video);
    QTest::newRow("mkv") << "/m/a.mkv" << int(K::Video);
    QTest::newRow("JPEG") << "/m/photo.JPEG" << int(K::Image);
    // Only the last suffix counts, so x.y.gif is an image.
    QTest::newRow("gif") << "/m/x.y.gif" << int(K::Image);
    QTest::newRow("webp") << "/m/pic.webp" << int(K::Unsupported);
    // The mov suffix is refused even though it names a video format.
    QTest::newRow("mov is not imported") << "/m/a.mov" << int(K::Unsupported);
    // A dot in a folder name is no suffix: the file itself has none.
    QTest::newRow("no suffix") << "/m.mp4/file" << int(K::Unsupported);
}

void TestMediaLibraryHandlers::kindBySuffix()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QCOMPARE(int(MediaLibraryHandlers::kindOf(path)), kind);
}

void TestMediaLibraryHandlers::importVideoAndImage()
{
    RecordingPrompter prompter;
    ComposerFixture f;
    const QString image = renderfixture::writeImage(m_dir.path(), "still.png", cv::Mat(40, 30, CV_8UC3, cv::Scalar(0, 255, 0)));
    // The dialog answers are used in order: the first import gets the video, the second gets the
    // image.
    prompter.fileAnswers << m_video << image;
    // Cleared first so the check below shows that the import itself sets it.
    f.editorState.isNewAnimation = false;

    QTest::ignoreMessage(QtDebugMsg, "Seçilen dosya bir video dosyasıdır.");
    f.media->on_btn_ImportVideo_clicked();
    QCOMPARE(prompter.dialogCaptions, QStringList{"Open File"});
    QCOMPARE(f.pelkcore.videoFiles.size(), 1);
    VideoIconClass* video = f.tile(0);
    QCOMPARE(video->VideoTitle, QStringLiteral("walk.avi"));
    QCOMPARE(video->VideoPath, m_video);
    // The thumbnail and the length come from the drop area's worker.
    QTRY_COMPARE(video->DurationTime, 2.0);
    QCOMPARE(video->findChild<QLabel*>("lbl_subText")->text(), QStringLiteral("00:02"));
    QCOMPARE(video->animationVectorIndex, -1);
    QVERIFY(!video->VideoIcon.isNull());
    QVERIFY(!video->findChild<QLabel*>("lbl_img")->pixmap().isNull());
    // The first tile sits at (10, 10); the next one goes 93 pixels lower, at y 103.
    QCOMPARE(video->pos(), QPoint(10, 10));
    QVERIFY(f.editorState.isNewAnimation);

    f.editorState.isNewAnimation = false;
    QTest::ignoreMessage(QtDebugMsg, "Seçilen dosya bir görüntü dosyasıdır.");
    f.media->on_btn_ImportVideo_clicked();
    QCOMPARE(f.pelkcore.videoFiles.size(), 2);
    VideoIconClass* still = f.tile(1);
    QCOMPARE(still->pos(), QPoint(10, 103));
    QCOMPARE(still->VideoTitle, QStringLiteral("Image 1"));
    // An image tile does not keep the file path; the file is stored with the animation at index 0
    // instead.
    QCOMPARE(still->VideoPath, QStringLiteral("Image:0TalumoxAnim"));
    QVERIFY(still->isAnimation);
    QCOMPARE(f.pelkcore.animations.size(), 1);
    QCOMPARE(f.pelkcore.animations.at(0).imageSetting.imgFilePath, image);
    QCOMPARE(f.pelkcore.animationType.load(), pelk::Image);
    // The thumbnail shows the picture.
    const QImage thumb = still->VideoIcon.pixmap(500, 500).toImage();
    // The test image is pure green (BGR 0, 255, 0), so the thumbnail's centre pixel must have
    // green 255.
    QCOMPARE(thumb.pixelColor(thumb.width() / 2, thumb.height() / 2).green(), 255);
}

void TestMediaLibraryHandlers::importedVideoThatCannotBeReadKeepsAnEmptyTile()
{
    // 32 bytes whose INFO tag states 2 GB.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("tag.avi");
    QVERIFY(QFile::copy(QFINDTESTDATA("data/media/avi-info-tag-2G.avi"), path));
    RecordingPrompter prompter;
    ComposerFixture f;
    // Blocks already showing each file (as a project's timeline is read), and a good
    // video imported after the damaged one.
    f.fill(0, 0, "tag.avi", path, 5.0);
    f.fill(1, 2, "walk.avi", m_video, 2.0);
    prompter.fileAnswers << path << m_video;
    QTest::ignoreMessage(QtDebugMsg, "Seçilen dosya bir video dosyasıdır.");
    f.media->on_btn_ImportVideo_clicked();
    QTest::ignoreMessage(QtDebugMsg, "Seçilen dosya bir video dosyasıdır.");
    f.media->on_btn_ImportVideo_clicked();
    QCOMPARE(f.pelkcore.videoFiles.size(), 2);
    // The good video is the second tile; waiting for its length shows that the worker went on
    // after the damaged file.
    QTRY_COMPARE(f.tile(1)->DurationTime, 2.0);
    // The readable video's block takes its thumbnail too.
    QVERIFY(!f.block(1, 2)->icon.isNull());
    QVERIFY(!f.block(1, 2)->lblIcon->pixmap().isNull());

    // The tile stays as one that cannot be read, and the message says why.
    VideoIconClass* tile = f.tile(0);
    QCOMPARE(tile->VideoPath, path);
    QVERIFY(tile->VideoIcon.isNull());
    QCOMPARE(tile->DurationTime, 0.0);
    // Only one message is shown for the damaged file, not one per block.
    QCOMPARE(prompter.messages.size(), 1);
    QVERIFY2(prompter.messages[0].startsWith("Failed to open the video: tag.avi\nThe file is no video"),
             qPrintable(prompter.messages[0]));
    QVERIFY(f.block(0, 0)->icon.isNull());
}

void TestMediaLibraryHandlers::importCancelledOrUnsupported()
{
    RecordingPrompter prompter;
    ComposerFixture f;
    // No answer is queued, so the dialog comes back empty, which counts as a cancel.
    QTest::ignoreMessage(QtDebugMsg, "Dosya seçimi iptal edildi.");
    f.media->on_btn_ImportVideo_clicked();
    // A webp file is refused by its suffix; the file does not need to exist.
    prompter.fileAnswers << QDir(m_dir.path()).filePath("pic.webp");
    QTest::ignoreMessage(QtDebugMsg, "Desteklenmeyen bir dosya türü seçildi.");
    f.media->on_btn_ImportVideo_clicked();
    QVERIFY(f.pelkcore.videoFiles.isEmpty());
    QVERIFY(f.pelkcore.animations.isEmpty());
    // Neither case shows the user a message; they only log.
    QVERIFY(prompter.messages.isEmpty());
}

void TestMediaLibraryHandlers::sameNameIsRefused()
{
    RecordingPrompter prompter;
    ComposerFixture f;
    QTemporaryDir other;
    // Same name, different folder: the check goes by file name, not by full path.
    QVERIFY(QFile::copy(m_video, QDir(other.path()).filePath("walk.avi")));
    prompter.fileAnswers << m_video << QDir(other.path()).filePath("walk.avi");
    QTest::ignoreMessage(QtDebugMsg, "Seçilen dosya bir video dosyasıdır.");
    f.media->on_btn_ImportVideo_clicked();
    QTest::ignoreMessage(QtDebugMsg, "Seçilen dosya bir video dosyasıdır.");
    f.media->on_btn_ImportVideo_clicked();
    QCOMPARE(prompter.messages, QStringList{"File is already appended!"});
    QCOMPARE(f.pelkcore.videoFiles.size(), 1);
    QCOMPARE(f.tile(0)->VideoPath, m_video);
    // The same through the drop area's signal.
    emit f.drop->Add_VideoFile("walk.avi", "/elsewhere/walk.avi", QIcon(), 3.0);
    QCOMPARE(prompter.messages.size(), 2);
    QCOMPARE(f.pelkcore.videoFiles.size(), 1);
}

void TestMediaLibraryHandlers::deleteTile()
{
    RecordingPrompter prompter;
    ComposerFixture f;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        f.media->onAdd_VideoFile(name, QStringLiteral("/m/") + name, QIcon(), 5.0);
    // Blocks: two show b from /m (removed), one shows a file named b from elsewhere (kept).
    f.fill(0, 0, "b.mp4", "/m/b.mp4");
    f.fill(0, 1, "b.mp4", "/m/b.mp4");
    f.fill(0, 2, "a.mp4", "/m/a.mp4");
    f.fill(1, 3, "b.mp4", "/other/b.mp4");
    f.fill(1, 4, "b.mp4", "/m/b.mp4");
    // Makes block (0, 2) the one being played, so the test can see it survive the removal of the
    // two blocks before it.
    f.timeline->onMouseClickedVideoBlock(QPoint(0, 2));
    VideoBlockWindow* playing = f.block(0, 2);

    // y 143 falls inside the second tile, which starts at y 103.
    press(f, QPoint(100, 103 + 40), Qt::LeftButton); // selects b (and drags it)
    QCOMPARE(f.media->selectedTile(), f.tile(1));
    QCOMPARE(f.pelkcore.draggedItem, f.tile(1));
    prompter.answers << QMessageBox::Yes;
    sendDelete(f);

    QCOMPARE(prompter.questions,
             QStringList{"Warning|Are you sure you want to delete the selected animation? This animation will also "
                         "be removed from the playback scene."});
    QCOMPARE(f.pelkcore.videoFiles.size(), 2);
    // The count goes down by one while videoFiles keeps the two remaining entries.
    QCOMPARE(f.pelkcore.videoCount, 1);
    QCOMPARE(f.tile(1)->VideoTitle, QStringLiteral("c.mp4"));
    // c moves up into b's place, and its stored defPosY follows.
    QCOMPARE(f.tile(1)->pos(), QPoint(10, 103));
    QCOMPARE(f.pelkcore.videoFiles.at(1).defPosY, 103);
    QVERIFY(!f.pelkcore.draggedItem);
    QCOMPARE(f.pelkcore.videoEditItems.at(0).blockWindows.size(), 3);
    QCOMPARE(f.block(0, 0), playing);
    // The played block was third; with two blocks before it removed it is now first.
    QCOMPARE(f.selection(0, 0), 0); // the played block moved down and stays played
    QCOMPARE(f.pelkcore.videoEditItems.at(1).blockWindows.size(), 4);
    // Same name but another path, so this block is kept.
    QCOMPARE(f.block(1, 3)->Path.load(), QStringLiteral("/other/b.mp4"));
    QVERIFY(!f.pelkcore.videoPlay.PlayPause.load());

    // Scrolling afterwards keeps the places; a new tile goes right below.
    f.media->scrArea_VideoFileBarValueChanged(20);
    // Scrolling by 20 moves the tile from 103 to 83, so its place is measured from the stored
    // position.
    QCOMPARE(f.tile(1)->pos(), QPoint(10, 83));
    f.media->scrArea_VideoFileBarValueChanged(0);
    f.media->onAdd_VideoFile("d.mp4", "/m/d.mp4", QIcon(), 1.0);
    // After two tiles (y 10 and 103) the new one goes at 103 + 93 = 196.
    QCOMPARE(f.tile(2)->pos(), QPoint(10, 196));
    // Without a selection the Delete key asks nothing.
    f.pelkcore.SET_BACKGROUNDOFVIDEOFILE(nullptr, QPoint(-5, -5), -1);
    sendDelete(f);
    QCOMPARE(prompter.questions.size(), 1);
}

void TestMediaLibraryHandlers::deleteAnsweredNoKeepsEverything()
{
    RecordingPrompter prompter;
    ComposerFixture f;
    f.media->onAdd_VideoFile("a.mp4", "/m/a.mp4", QIcon(), 5.0);
    f.fill(0, 0, "a.mp4", "/m/a.mp4");
    // A right press selects a tile as well as a left press.
    press(f, QPoint(100, 50), Qt::RightButton);
    QCOMPARE(f.media->selectedTile(), f.tile(0));
    // Answering No must leave the tile and its block as they were.
    prompter.answers << QMessageBox::No;
    sendDelete(f);
    QCOMPARE(prompter.questions.size(), 1);
    QCOMPARE(f.pelkcore.videoFiles.size(), 1);
    QCOMPARE(f.block(0, 0)->Path.load(), QStringLiteral("/m/a.mp4"));
    // Other keys do nothing.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    f.media->keyPressEvent(&other);
    QCOMPARE(prompter.questions.size(), 1);
}

void TestMediaLibraryHandlers::pressSelectsAndDrags()
{
    ComposerFixture f;
    Drag drag;
    installDragRecorder(f, drag);
    f.media->onAdd_VideoFile("a.mp4", "/m/a.mp4", QIcon(), 5.0);
    f.media->onAdd_VideoFile("b.mp4", "/m/b.mp4", QIcon(), 5.0);

    // y 120 is inside the second tile; a right press selects it without starting a drag.
    press(f, QPoint(100, 120), Qt::RightButton);
    QCOMPARE(f.tile(1)->styleSheet(), MediaLibraryHandlers::selectedStyle());
    QCOMPARE(drag.count, 0);
    QVERIFY(!f.pelkcore.draggedItem);

    press(f, QPoint(100, 40), Qt::LeftButton);
    QCOMPARE(f.tile(0)->styleSheet(), MediaLibraryHandlers::selectedStyle());
    QCOMPARE(f.tile(1)->styleSheet(), MediaLibraryHandlers::plainStyle());
    QCOMPARE(drag.count, 1);
    // The drag picture is the size of the tile.
    QCOMPARE(drag.size, f.tile(0)->size());
    // The hot spot is the press point relative to the tile's corner.
    QCOMPARE(drag.hotSpot, f.pelkcore.startPos - f.tile(0)->pos());
    QVERIFY(!f.pelkcore.isDragging); // the drag is over
    QCOMPARE(f.pelkcore.draggedItem, f.tile(0));
    // A press between tiles selects nothing.
    press(f, QPoint(100, 98), Qt::LeftButton);
    QVERIFY(!f.media->selectedTile());
    QCOMPARE(drag.count, 1);
}

void TestMediaLibraryHandlers::moveStartsDragPastThreshold()
{
    ComposerFixture f;
    Drag drag;
    f.media->onAdd_VideoFile("a.mp4", "/m/a.mp4", QIcon(), 5.0);
    // Sets the state a left press on the tile leaves, so that only the move handler is tested.
    f.pelkcore.draggedItem = f.tile(0);
    f.pelkcore.isDragging = true;
    f.pelkcore.startPos = QPoint(50, 50);
    installDragRecorder(f, drag);
    const int d = QApplication::startDragDistance();
    // One pixel short of the drag distance: no drag starts.
    QMouseEvent nearBy(QEvent::MouseMove, QPointF(50 + d - 1, 50), QPointF(), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    f.media->mouseMoveEvent(&nearBy);
    QCOMPARE(drag.count, 0);
    // Exactly the drag distance is enough to start a drag.
    QMouseEvent far(QEvent::MouseMove, QPointF(50 + d, 50), QPointF(), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    f.media->mouseMoveEvent(&far);
    QCOMPARE(drag.count, 1);
    QCOMPARE(drag.hotSpot, QPoint(50 + d, 50) - f.tile(0)->pos());
    // Starting the drag clears isDragging, which is why the next move starts no drag.
    QVERIFY(!f.pelkcore.isDragging);
    f.media->mouseMoveEvent(&far);
    QCOMPARE(drag.count, 1); // no second drag without a new press
}

void TestMediaLibraryHandlers::doubleClickOpensClip()
{
    ComposerFixture f;
    Drag drag;
    installDragRecorder(f, drag);
    f.media->onAdd_VideoFile("a.mp4", "/m/a.mp4", QIcon(), 5.0);
    // The clip is made from a simple-colour animation with colour (1, 2, 3).
    f.pelkcore.animationType = pelk::SimpleColor;
    f.pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.simpleSettings.color = QColor(1, 2, 3); });
    f.editorState = {true, -1, 7, 1};
    QCOMPARE(f.clips->onCreateVideoIcon(), 0);
    // Changed after the clip is made, so the double click must bring back (1, 2, 3) from the
    // stored clip.
    f.pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.simpleSettings.color = QColor(9, 9, 9); });

    // A video tile opens nothing.
    QTest::mouseDClick(f.drop->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    QVERIFY(f.editorCalls.isEmpty());

    // y 140 hits the clip tile, the second one, at y 103.
    QTest::mouseDClick(f.drop->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 140));
    QCOMPARE(f.editorCalls, (QStringList{"target 0 0", "updateValues", "change 1 7", "show"}));
    QCOMPARE(f.pelkcore.animationSettings.simpleSettings.color, QColor(1, 2, 3));
    QVERIFY(!f.editorState.isNewAnimation);
    QCOMPARE(f.editorState.animationVectorIndex, 0);
    // An index that is not stored opens nothing.
    f.editorCalls.clear();
    // Index 5 is past the one stored animation.
    f.media->onClickedIcon(5, 0, 0);
    QVERIFY(f.editorCalls.isEmpty());
}

QTEST_MAIN(TestMediaLibraryHandlers)
#include "tst_medialibraryhandlers.moc"
