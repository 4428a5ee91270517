// The engine plays a show without any window: a scene added through SceneRenderers
// alone, a layer whose block plays a simple-colour clip, a patch of four LEDs, the
// frame loop with the real LED output pass, a scene panel that is no widget and the
// output's datagram sink. Links the engine library and Qt Test only.
#include "engine/model/pelkcore.h"
#include "engine/output/playbackoutput.h"
#include "engine/playback/framesink.h"
#include "engine/playback/scenerenderers.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/playback/videorendererthread.h"
#include "ledrig.h"

#include <QtTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace ledrig;

namespace {

constexpr int kLeds = 4;
const QColor kColour(200, 100, 50);

// A scene panel as a program without widgets would have one: it keeps the last frame.
class ImagePanel : public FrameSink {
public:
    void setImage(QImage image) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_image = std::move(image);
    }
    QImage image() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_image;
    }
    bool isPressed() const override { return false; }

private:
    mutable std::mutex m_mutex;
    QImage m_image;
};

// Keeps the datagrams the output's sending thread hands over.
class DatagramLog : public DatagramSink {
public:
    qint64 send(const char* data, qint64 size, const QHostAddress&, quint16) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sent.append(QByteArray(data, int(size)));
        }
        m_changed.notify_all();
        return size;
    }
    // Waits until a datagram holds `colour` for every LED and returns it; otherwise,
    // after the bound (a failure guard only), returns the last one with `found` false.
    QByteArray waitForColour(const QColor& colour, bool* found)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        QByteArray lit;
        *found = m_changed.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const QByteArray& d : std::as_const(m_sent)) {
                if (holds(d, colour)) {
                    lit = d;
                    return true;
                }
            }
            return false;
        });
        return *found ? lit : m_sent.value(m_sent.size() - 1);
    }
    static bool holds(const QByteArray& d, const QColor& colour)
    {
        if (d.size() < 18 + 3 * kLeds)
            return false;
        for (int k = 0; k < kLeds; ++k) {
            if (quint8(d[18 + 3 * k]) != colour.red() || quint8(d[18 + 3 * k + 1]) != colour.green()
                || quint8(d[18 + 3 * k + 2]) != colour.blue())
                return false;
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QVector<QByteArray> m_sent;
};

} // namespace

class TestEnginePlayback : public QObject {
    Q_OBJECT

private slots:
    void aShowPlaysToTheLedsWithoutWindows()
    {
        DatagramLog datagrams; // outlives the output, whose sender may still send
        Rig rig;
        PelkCore& pelkcore = rig.pelkcore;
        rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(kLeds)})});
        pelkcore.publishStage(rig.stage);
        rig.reply(QHostAddress(QHostAddress::LocalHost), 100);
        pelkcore.udpTransferOpen = true;
        rig.output.setDatagramSink(&datagrams);

        VideoPlayerThread player(&pelkcore);
        SceneRenderers renderers(&pelkcore, &player);
        ImagePanel panel;
        {
            ShowListGate::PauseScope pause(pelkcore.showGate);
            renderers.addScene(); // everything the engine needs of a scene
            pelkcore.lbl_Displays << &panel;
            pelk::AnimationSettings clip;
            clip.width = 8;
            clip.height = 6;
            clip.simpleSettings.color = kColour;
            pelkcore.animations << clip;
            pelkcore.animations_D << pelk::AnimationDynamicParams();
        }

        ShowSnapshot show;
        ShowSnapshot::Layer layer;
        BlockValues block;
        block.path = QStringLiteral("SimpleColor:0TalumoxAnim");
        block.beginTime = 0;
        block.endTime = 100;
        block.mpos = QPoint(0, 0);
        layer.blocks << block;
        layer.selected << 0;
        show.layers << layer;
        show.clips = pelkcore.animations;
        pelkcore.publishShow(show);

        const FrameOutput output = makeLedFrameOutput(rig.output, pelkcore);
        player.setFrameOutput(output);
        pelkcore.videoPlay.PlayPause = true;
        player.start();

        bool lit = false;
        const QByteArray datagram = datagrams.waitForColour(kColour, &lit);
        player.stopAndWait();

        QVERIFY2(lit, datagram.toHex(' ').constData());
        QCOMPARE(pelkcore.curr_Frames.size(), 1); // the scene's frame slot
        // An ArtDmx datagram.
        QVERIFY(datagram.startsWith(QByteArray("Art-Net\0", 8)));
        QCOMPARE(quint8(datagram[8]), quint8(0x00));
        QCOMPARE(quint8(datagram[9]), quint8(0x50));
        const QImage shown = panel.image();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.size(), rig.stage.scenes[0].rect.size());
        QCOMPARE(shown.pixelColor(0, 0), kColour);
    }
};

QTEST_GUILESS_MAIN(TestEnginePlayback)
#include "tst_engineplayback.moc"
