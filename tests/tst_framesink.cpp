// The frame sink, the engine's view of an image panel: the scene renderer and the
// patch-frame hand-over drive a sink that is no widget, and the panel widget
// publishes its geometry to its own sink once watched.
#include "Animations/panelgeometry.h"
#include "Patch/graphviewpatch.h"
#include "engine/drawing/animationalgorithms.h"
#include "engine/model/pelkcore.h"
#include "engine/playback/framesink.h"
#include "renderfixture.h"

#include <QtTest>

using namespace renderfixture;

namespace {

// Keeps every frame it is handed; drops them while pressed, as a panel does.
class RecordingSink : public FrameSink {
public:
    // A frame set while pressed is dropped, not queued. image() then keeps returning the last
    // frame recorded before the press.
    void setImage(QImage image) override
    {
        if (!pressed)
            frames << image;
    }
    // A sink that has recorded nothing returns a null image.
    QImage image() const override { return frames.isEmpty() ? QImage() : frames.last(); }
    bool isPressed() const override { return pressed; }

    // Frames are kept in arrival order. The tests read first() and last() of this list.
    QList<QImage> frames;
    // The tests set this directly to imitate a held mouse button.
    bool pressed = false;
};

} // namespace

class TestFrameSink : public QObject {
    Q_OBJECT
private slots:
    void rendererFeedsASinkThatIsNoWidget();
    void patchFrameFollowsThePublishedGeometry_data();
    void patchFrameFollowsThePublishedGeometry();
    void panelPublishesItsGeometryOnceWatched();
};

// The renderer must need only the FrameSink interface. One cell filled with a red clip and
// rendered on a 16 by 12 stage must reach a plain RecordingSink.
void TestFrameSink::rendererFeedsASinkThatIsNoWidget()
{
    RenderFixture f(1, 1);
    RecordingSink sink;
    // The sink is registered by address. The last line of the case clears the list before the sink
    // goes out of scope.
    f.pelkcore.lbl_Displays << &sink;
    pelk::AnimationSettings red;
    red.width = 8;
    red.height = 6;
    red.simpleSettings.color = QColor(200, 0, 0);
    f.fill(0, 0, clipKey("SimpleColor", f.addClip(red)), 0, 100);
    f.select(0, 0);
    // The stage is twice the clip's size in each direction. Red at both far corners shows that the
    // frame covers the whole stage.
    f.showStage({QSize(16, 12)});

    f.render();

    QCOMPARE(sink.frames.size(), 1);
    const QImage shown = sink.frames.first();
    QCOMPARE(shown.size(), QSize(16, 12));
    // The renderer hands the sink RGB32 frames.
    QCOMPARE(shown.format(), QImage::Format_RGB32);
    QCOMPARE(shown.pixelColor(0, 0), QColor(200, 0, 0));
    QCOMPARE(shown.pixelColor(15, 11), QColor(200, 0, 0));
    // GraphViewPatch::of returns null for a sink that is not a panel widget.
    QVERIFY(!GraphViewPatch::of(&sink));

    // Background hidden: the sink gets a black copy of the frame it holds.
    f.pelkcore.hideVideoBackground = true;
    // Renders a second time, now with the background hidden.
    f.render();
    QCOMPARE(sink.frames.size(), 2);
    QCOMPARE(sink.frames.last().size(), QSize(16, 12));
    // The centre pixel (8,6) must be black in the second frame.
    QCOMPARE(sink.frames.last().pixelColor(8, 6), QColor(0, 0, 0));
    f.pelkcore.lbl_Displays.clear();
}

// Each row sets whether geometry was published for the target, whether it is marked hidden, and
// whether the target is pressed. It then gives how many times the sampler must run and the size of
// the frame expected.
void TestFrameSink::patchFrameFollowsThePublishedGeometry_data()
{
    QTest::addColumn<bool>("published");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<int>("samplerCalls");
    QTest::addColumn<QSize>("shown"); // invalid: nothing handed over

    QTest::newRow("visible") << true << false << false << 1 << QSize(40, 20);
    // A hidden target and a target that never published geometry are still sampled, but receive no
    // frame. A pressed target is not sampled at all.
    QTest::newRow("hidden") << true << true << false << 1 << QSize();
    QTest::newRow("never published") << false << false << false << 1 << QSize();
    QTest::newRow("pressed") << true << false << true << 0 << QSize();
}

void TestFrameSink::patchFrameFollowsThePublishedGeometry()
{
    QFETCH(bool, published);
    QFETCH(bool, hidden);
    QFETCH(bool, pressed);
    QFETCH(int, samplerCalls);
    QFETCH(QSize, shown);

    // preview is the panel sampled from, and patch is the panel that receives the result.
    PelkCore pelkcore;
    RecordingSink preview;
    RecordingSink patch;
    pelkcore.lbl_AnimationPreview = &preview;
    // def_Size of 100 by 50 differs from the published 40 by 20. The frame's size then shows which
    // of the two the hand-over used.
    pelkcore.patchInfo.def_Size = QSize(100, 50);
    pelkcore.publishPatch();
    if (published)
        patch.publishGeometry({QSize(40, 20), hidden, QPoint(3, 4)});
    patch.pressed = pressed;

    int calls = 0;
    FrameSink* seenSource = nullptr;
    FrameSink* seenTarget = nullptr;
    QImage sampled(10, 5, QImage::Format_RGB32);
    sampled.fill(QColor(0, 90, 180));
    // This sampler replaces the real patch sampling. It counts its calls, records the first source
    // panel and the target, and always returns the same 10 by 5 image.
    auto sampler = [&](QList<FrameSink*>* panels, QList<cv::Mat>*, double, FrameSink* target) {
        ++calls;
        seenSource = panels->value(0);
        seenTarget = target;
        return sampled;
    };
    cv::Mat frame(8, 8, CV_8UC3, cv::Scalar::all(1));
    // SET_PATCHFrame passes the frame through the sampler and hands the result to patch.
    AnimationAlgorithms::SET_PATCHFrame(&pelkcore, &patch, &frame, sampler);

    QCOMPARE(calls, samplerCalls);
    if (calls) {
        QCOMPARE(seenSource, static_cast<FrameSink*>(&preview));
        QCOMPARE(seenTarget, static_cast<FrameSink*>(&patch));
    }
    if (!shown.isValid()) {
        QVERIFY(patch.frames.isEmpty());
        return;
    }
    QCOMPARE(patch.frames.size(), 1);
    // The 10 by 5 sample arrives at the published 40 by 20. Its colour at (39,19), the far corner,
    // shows that it was scaled to fill the whole frame.
    QCOMPARE(patch.frames.first().size(), shown);
    QCOMPARE(patch.frames.first().pixelColor(39, 19), QColor(0, 90, 180));
    // currPatchImage is read under patchImageMutex. It must be the sampler's image as returned,
    // before any scaling.
    std::lock_guard<std::mutex> lock(pelkcore.patchImageMutex);
    QCOMPARE(pelkcore.currPatchImage, sampled);
}

// A GraphViewPatch is its own FrameSink. It publishes its geometry only once PanelGeometry::watch
// has been called, and from then on it follows moves, resizes and visibility changes.
void TestFrameSink::panelPublishesItsGeometryOnceWatched()
{
    QWidget parent;
    parent.resize(300, 200);
    auto* panel = new GraphViewPatch(QSize(800, 600), &parent);
    FrameSink* sink = panel;
    QCOMPARE(GraphViewPatch::of(sink), panel);
    panel->setGeometry(5, 6, 30, 20);
    parent.show();
    QVERIFY(!sink->publishedGeometry()); // not watched yet

    PanelGeometry::watch(panel);
    // Watching publishes at once, using the geometry set before the call.
    auto record = sink->publishedGeometry();
    QVERIFY(record);
    QCOMPARE(record->size, QSize(30, 20));
    QCOMPARE(record->position, QPoint(5, 6));
    QCOMPARE(record->hidden, false);

    // Later geometry changes are published again without a second watch call.
    panel->setGeometry(7, 8, 50, 40);
    record = sink->publishedGeometry();
    QCOMPARE(record->size, QSize(50, 40));
    QCOMPARE(record->position, QPoint(7, 8));

    panel->hide();
    // Hiding and showing the panel flip the published hidden flag.
    QCOMPARE(sink->publishedGeometry()->hidden, true);
    panel->show();
    QCOMPARE(sink->publishedGeometry()->hidden, false);

    // Watching twice installs one filter.
    PanelGeometry::watch(panel);
    // The watcher is a direct child object named PanelGeometryWatcher. Counting those children
    // shows that the second watch added none.
    QCOMPARE(panel->findChildren<QObject*>(QStringLiteral("PanelGeometryWatcher"), Qt::FindDirectChildrenOnly).size(), 1);
    // Deletes the panel explicitly, before its parent goes out of scope.
    delete panel;
}

QTEST_MAIN(TestFrameSink)
#include "tst_framesink.moc"
