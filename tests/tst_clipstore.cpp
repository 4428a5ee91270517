// Clips made from the current animation settings: the names and paths the renderer
// recognises, decided by the kind alone; new clips appended with a tile, edited clips
// replaced with only their own tile's picture changed; the preview drawn from a copy
// of the running state; a show that plays is paused and stays paused.
#include "composerfixture.h"

#include "engine/drawing/animationalgorithms.h"
#include "VideoPlayer/videoiconclass.h"

#include <QLabel>
#include <QtTest>

class TestClipStore : public QObject {
    Q_OBJECT
private slots:
    void namesAndPaths_data();
    // Each row sets the running animation kind and the editor's current list (model), then expects
    // the new tile's title "<kind> 0" and path "<kind>:0TalumoxAnim". Both names come from the
    // kind alone, as the last three rows show with list 1.
    void namesAndPaths();
    void numberingFollowsLibraryAndStore();
    void previewPixels();
    void tilePreviewsAreDrawnWhenFirstShown();
    void editReplacesClipAndItsTileOnly();
    void noneAndUnknownEditMakeNothing();
    void addingWhilePlayingLeavesShowPaused();
};

void TestClipStore::namesAndPaths_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    QTest::newRow("bubbles") << int(pelk::Bubbles) << 0 << "BubbleImage 0" << "BubbleImage:0TalumoxAnim";
    QTest::newRow("rain") << int(pelk::RainAnim) << 0 << "RainImage 0" << "RainImage:0TalumoxAnim";
    QTest::newRow("ball") << int(pelk::BouncingBall) << 0 << "BallImage 0" << "BallImage:0TalumoxAnim";
    QTest::newRow("capture") << int(pelk::CaptureScreen) << 0 << "CaptureScreen 0" << "CaptureScreen:0TalumoxAnim";
    QTest::newRow("wave, fountain list") << int(pelk::Wave) << 1 << "Wave 0" << "Wave:0TalumoxAnim";
    QTest::newRow("audio spectrum") << int(pelk::AudioSpectrum) << 1 << "AudioSpectrum 0" << "AudioSpectrum:0TalumoxAnim";
    QTest::newRow("spectrum") << int(pelk::InteractiveSpectrum) << 0 << "InteractiveSpectrum 0"
                              << "InteractiveSpectrum:0TalumoxAnim";
    // The editor's current list does not rename a clip.
    QTest::newRow("image, fountain list") << int(pelk::Image) << 1 << "Image 0" << "Image:0TalumoxAnim";
    QTest::newRow("camera, fountain list") << int(pelk::Camera) << 1 << "Camera 0" << "Camera:0TalumoxAnim";
    QTest::newRow("plasma, fountain list") << int(pelk::Plasma) << 1 << "Plasma 0" << "Plasma:0TalumoxAnim";
}

void TestClipStore::namesAndPaths()
{
    QFETCH(int, kind);
    QFETCH(int, model);
    QFETCH(QString, title);
    QFETCH(QString, path);
    ComposerFixture f;
    f.pelkcore.animationType = pelk::VideoAnimationType(kind);
    // A new clip (true, with -1 in the field that an edit gives a clip index) at list index 4; the
    // tile below must carry that 4 and the row's model back unchanged.
    f.editorState = {true, -1, 4, model};
    // With an empty store the new clip's index is 0, and the library holds only its tile.
    QCOMPARE(f.clips->onCreateVideoIcon(), 0);
    QCOMPARE(f.pelkcore.videoFiles.size(), 1);
    VideoIconClass* tile = f.tile(0);
    QCOMPARE(tile->VideoTitle, title);
    QCOMPARE(tile->VideoPath, path);
    QCOMPARE(f.pelkcore.videoFiles.at(0).fileName, title);
    QCOMPARE(tile->DurationTime, 120.0);
    QVERIFY(tile->isAnimation);
    QCOMPARE(tile->animationVectorIndex, 0);
    QCOMPARE(tile->animationListIndex, 4);
    QCOMPARE(tile->animType, model);
    // The key is the one the renderer chooses its drawing by.
    QCOMPARE(AnimationAlgorithms::kindFromKey(path.section(':', 0, 0)), kind);
}

void TestClipStore::numberingFollowsLibraryAndStore()
{
    ComposerFixture f;
    // One media file first, so library positions and store indices differ by one from here on.
    f.media->onAdd_VideoFile("a.mp4", "/m/a.mp4", QIcon(), 1.0);
    f.pelkcore.animationType = pelk::Plasma;
    f.clips->onCreateVideoIcon();
    f.clips->onCreateVideoIcon();
    QCOMPARE(f.pelkcore.videoFiles.size(), 3);
    QCOMPARE(f.pelkcore.animations.size(), 2);
    f.pelkcore.animationType = pelk::Wave;
    f.editorState.animModel = 1;
    // The Wave clip is store index 2 (two Plasma clips before it), so the call returns 2. Its tile
    // is library position 3 (a.mp4, then two Plasma tiles), so the title is "Wave 3" while the
    // path keeps the store index 2.
    QCOMPARE(f.clips->onCreateVideoIcon(), 2);
    QCOMPARE(f.tile(3)->VideoTitle, QStringLiteral("Wave 3"));
    QCOMPARE(f.tile(3)->VideoPath, QStringLiteral("Wave:2TalumoxAnim"));
    QCOMPARE(f.pelkcore.animations_D.size(), 3);
}

void TestClipStore::previewPixels()
{
    pelk::AnimationSettings settings;
    settings.simpleSettings.color = QColor(200, 40, 10);
    // A SimpleColor preview is a 500 × 500 RGB888 image filled with the settings' colour, so its
    // centre (250, 250) reads back (200, 40, 10).
    QImage colour = ClipStore::preview(nullptr, int(pelk::SimpleColor), settings, {});
    QCOMPARE(colour.size(), QSize(500, 500));
    QCOMPARE(colour.format(), QImage::Format_RGB888);
    QCOMPARE(colour.pixelColor(250, 250), QColor(200, 40, 10));
    // Camera, None and the out-of-range kinds 99 and -3 all give a black 500 × 500 preview rather
    // than failing.
    for (int kind : {int(pelk::Camera), int(pelk::None), 99, -3}) {
        const QImage black = ClipStore::preview(nullptr, kind, settings, {});
        QCOMPARE(black.size(), QSize(500, 500));
        QCOMPARE(black.pixelColor(10, 490), QColor(0, 0, 0));
    }
    // The camera clip's tile is black.
    ComposerFixture f;
    f.pelkcore.animationType = pelk::Camera;
    f.clips->onCreateVideoIcon();
    // Kept at the size the tile shows it.
    const QImage thumb = f.tile(0)->VideoIcon.pixmap(VideoIconClass::ThumbnailSize).toImage();
    // The tile keeps the thumbnail at 61 × 61, so (30, 30) is its centre.
    QCOMPARE(thumb.size(), QSize(61, 61));
    QCOMPARE(thumb.pixelColor(30, 30), QColor(0, 0, 0));
}

void TestClipStore::tilePreviewsAreDrawnWhenFirstShown()
{
    ComposerFixture f;
    const int before = f.pelkcore.videoFiles.size();
    constexpr int kTiles = 12;
    for (int i = 0; i < kTiles; ++i) {
        pelk::AnimationSettings settings;
        // Tile i has red 10·i: the first (i = 0) is (0, 200, 40), the middle (i = 6) is (60, 200,
        // 40) and the last (i = 11) is (110, 200, 40).
        settings.simpleSettings.color = QColor(10 * i, 200, 40);
        ClipStore::addClipTile(&f.pelkcore, QStringLiteral("Clip %1").arg(i), ClipStore::clipPath(int(pelk::SimpleColor), i),
                               int(pelk::SimpleColor), settings, i, 0, 0);
    }
    auto centre = [](VideoIconClass* tile) {
        return tile->VideoIcon.pixmap(VideoIconClass::ThumbnailSize).toImage().pixelColor(30, 30);
    };
    VideoIconClass* first = f.tile(before);
    VideoIconClass* middle = f.tile(before + kTiles / 2);
    VideoIconClass* last = f.tile(before + kTiles - 1);
    // The last tile has to sit below the media area's height, or it would be painted and drawn at
    // once, and the pending checks below would fail.
    QVERIFY(last->y() > f.mediaBase->height()); // out of sight

    // Painted: its preview is drawn. Out of sight: not yet.
    QTRY_VERIFY(!first->iconPending());
    QCOMPARE(centre(first), QColor(0, 200, 40));
    QVERIFY(last->iconPending());
    QVERIFY(middle->iconPending());
    // An unpainted tile has no icon at all yet, not a black placeholder.
    QVERIFY(middle->VideoIcon.isNull());

    // Asked for (a drop on the timeline): drawn then.
    QCOMPARE(middle->icon().pixmap(VideoIconClass::ThumbnailSize).toImage().pixelColor(30, 30), QColor(60, 200, 40));
    QVERIFY(!middle->iconPending());

    // Scrolled into sight.
    last->move(last->x(), 10);
    QTRY_VERIFY(!last->iconPending());
    QCOMPARE(centre(last), QColor(110, 200, 40));
    QCOMPARE(last->findChild<QLabel*>("lbl_img")->pixmap().toImage().pixelColor(5, 5), QColor(110, 200, 40));
}

void TestClipStore::editReplacesClipAndItsTileOnly()
{
    ComposerFixture f;
    f.media->onAdd_VideoFile("a.mp4", "/m/a.mp4", QIcon(), 1.0);
    f.pelkcore.animationType = pelk::SimpleColor;
    f.pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.simpleSettings.color = QColor(255, 0, 0); });
    // SimpleColor clips are drawn from the current settings, so each clip below gets the colour
    // set just before it: red for clip 0 and blue for clip 1.
    f.clips->onCreateVideoIcon(); // clip 0, tile 1
    f.pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.simpleSettings.color = QColor(0, 0, 255); });
    f.clips->onCreateVideoIcon(); // clip 1, tile 2

    f.pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.simpleSettings.color = QColor(0, 255, 0); });
    // An edit (false) of clip 0: the settings, now green, replace that clip in place, so the call
    // returns 0 and no tile is added.
    f.editorState = {false, 0, 0, 0};
    QCOMPARE(f.clips->onCreateVideoIcon(), 0);
    QCOMPARE(f.pelkcore.videoFiles.size(), 3);
    QCOMPARE(f.pelkcore.animations.size(), 2);
    QCOMPARE(f.pelkcore.animations.at(0).simpleSettings.color, QColor(0, 255, 0));
    QCOMPARE(f.pelkcore.animations.at(1).simpleSettings.color, QColor(0, 0, 255));
    auto centre = [&f](int tile) {
        const QImage image = f.tile(tile)->VideoIcon.pixmap(VideoIconClass::ThumbnailSize).toImage();
        return image.pixelColor(30, 30);
    };
    // Only tile 1 (clip 0) is redrawn green; tile 2 stays blue, and tile 1 keeps its title and
    // path.
    QCOMPARE(centre(1), QColor(0, 255, 0));
    QCOMPARE(centre(2), QColor(0, 0, 255));
    QCOMPARE(f.tile(1)->VideoTitle, QStringLiteral("SimpleColor 1"));
    QCOMPARE(f.tile(1)->VideoPath, QStringLiteral("SimpleColor:0TalumoxAnim"));
}

void TestClipStore::noneAndUnknownEditMakeNothing()
{
    ComposerFixture f;
    f.pelkcore.animationType = pelk::None;
    // None makes no clip and returns -1.
    QCOMPARE(f.clips->onCreateVideoIcon(), -1);
    f.pelkcore.animationType = pelk::Plasma;
    // An edit of clip 3 with no clips stored also returns -1, and it adds nothing to any of the
    // three lists.
    f.editorState = {false, 3, 0, 0};
    QCOMPARE(f.clips->onCreateVideoIcon(), -1);
    QVERIFY(f.pelkcore.videoFiles.isEmpty());
    QVERIFY(f.pelkcore.animations.isEmpty());
    QVERIFY(f.pelkcore.animations_D.isEmpty());
}

void TestClipStore::addingWhilePlayingLeavesShowPaused()
{
    ComposerFixture f;
    std::atomic<int> frames{0};
    f.player.setFrameOutput([&frames](const PlaybackFrame&) {
        ++frames;
        return OutputResult{};
    });
    f.pelkcore.videoDelay = 5;
    // A delay of 5 and Start through the stage button; at least three frames are waited for, so
    // the show is really playing when the clip is added.
    f.stage->btn_startStopClicked();
    QVERIFY(f.pelkcore.videoPlay.PlayPause.load());
    QTRY_VERIFY(frames.load() > 2);
    f.pelkcore.animationType = pelk::Rainbow;
    QCOMPARE(f.clips->onCreateVideoIcon(), 0);
    // Adding the clip clears PlayPause and leaves the player idle in pause.
    QVERIFY(!f.pelkcore.videoPlay.PlayPause.load());
    QVERIFY(f.player.isIdleInPause());
    const int seen = frames.load();
    // No frame comes out during 100 ms, so the pause holds and playback does not start again after
    // the clip is added.
    QTest::qWait(100);
    QCOMPARE(frames.load(), seen);
}

QTEST_MAIN(TestClipStore)
#include "tst_clipstore.moc"
