#pragma once
// A small output rig for the sampling and packet tests: a model with a patch laid
// out on a row of cells, one scene covering the patch at stage scale 1, a frame in
// which every LED's cell has its own colour, and sinks that keep what they get.

#include "engine/output/ledoutput.h"
#include "engine/model/pelkcore.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QVector>
#include <opencv2/core.hpp>

#include <functional>

namespace ledrig {

struct SentDatagram {
    QByteArray bytes;
    QHostAddress to;
    quint16 port = 0;
};

class RecordingDatagramSink : public DatagramSink {
public:
    QVector<SentDatagram> sent;
    std::function<void()> afterSend; // runs after each datagram
    qint64 send(const char* data, qint64 size, const QHostAddress& to, quint16 port) override
    {
        sent.push_back(SentDatagram{QByteArray(data, int(size)), to, port});
        if (afterSend)
            afterSend();
        return size;
    }
};

class RecordingRecordSink : public RecordSink {
public:
    bool open = true;
    QVector<QByteArray> records; // packet bytes followed by the 2-byte stamp
    bool isOpen() const override { return open; }
    bool writeRecord(const char* packet, qint64 size, quint16 stamp) override
    {
        QByteArray r(packet, int(size));
        r.append(char(stamp & 0xFF));
        r.append(char(stamp >> 8));
        records.push_back(r);
        return true;
    }
};

// Cells per row of the rig's patch; LED k lies in cell (k % kRow, k / kRow).
constexpr int kRow = 32;

inline QPoint cellOf(int k)
{
    return QPoint(k % kRow, k / kRow);
}

// The colour (blue, green, red) painted under LED k: distinct and never 0.
inline cv::Vec3b colourOf(int k)
{
    return cv::Vec3b(uchar(1 + k % 250), uchar(2 + (3 * k) % 250), uchar(3 + (7 * k) % 250));
}

inline PelkCore::Fixture fixture(int leds, int chSize = 3,
                                 std::array<pelk::RGBColorSpace, 6> order = {pelk::R, pelk::G, pelk::B, pelk::N,
                                                                            pelk::N, pelk::N})
{
    PelkCore::Fixture f;
    f.ch_Size = chSize;
    f.rgb_ColorSpace = order;
    f.LedPosInU.resize(leds);
    return f;
}

inline PelkCore::Universe universe(QVector<PelkCore::Fixture> fixtures, quint8 uni = 0, int start = 0,
                                   std::array<int, 4> ip = {127, 0, 0, 1})
{
    PelkCore::Universe u;
    u.subItemVariables.Universe = uni;
    u.subItemVariables.startAddress = start;
    u.fixtures = fixtures;
    u.ipCode = ip;
    for (const auto& f : fixtures)
        u.TotalChannel_Size += qint64(f.LedPosInU.size()) * f.ch_Size;
    return u;
}

struct Rig {
    PelkCore pelkcore;
    // The sinks outlive the output, whose sender may still be sending a spread frame.
    RecordingDatagramSink datagrams;
    RecordingRecordSink records;
    LedOutput output{pelkcore};
    StageSnapshot stage;
    QVector<cv::Mat> frames;
    qint64 nowMs = 1'800'000'000'000;
    LedOutput::FrameFlags flags;
    LedOutput::FrameResult result;

    Rig()
    {
        output.setDatagramSink(&datagrams);
        output.setRecordSink(&records);
        output.setClock([this] { return nowMs; });
    }

    // Numbers the model's LEDs in wiring order onto the cell row, publishes the
    // patch and a stage whose one scene and patch panel cover the design exactly.
    void setPatch(QVector<PelkCore::Device> devices, pelk::DeviceType type = pelk::ArtNet)
    {
        int k = 0;
        QVector<QPoint> cells;
        for (auto& d : devices) {
            d.deviceType = type;
            for (auto& u : d.universe)
                for (auto& f : u.fixtures)
                    for (auto& led : f.LedPosInU) {
                        led = cellOf(k++);
                        cells << led;
                    }
        }
        pelkcore.devices = devices;
        pelkcore.currDeviceType = type;
        pelkcore.patchInfo.def_pikselsPos = cells;
        pelkcore.patchInfo.def_PointSpacing = 10;
        const int rows = std::max(1, (k + kRow - 1) / kRow);
        pelkcore.patchInfo.def_Size = QSize(kRow * 10, rows * 10);
        pelkcore.publishPatch();

        cv::Mat frame(rows * 10, kRow * 10, CV_8UC3, cv::Scalar(0, 0, 0));
        for (int i = 0; i < k; ++i) {
            const QPoint c = cellOf(i);
            frame(cv::Rect(c.x() * 10, c.y() * 10, 10, 10)).setTo(cv::Scalar(colourOf(i)[0], colourOf(i)[1], colourOf(i)[2]));
        }
        frames = {frame};
        stage = StageSnapshot();
        stage.scenes.push_back(StageSnapshot::Scene{QStringLiteral("Display 0"), QRect(QPoint(0, 0), pelkcore.patchInfo.def_Size), false});
        stage.stacking = {0};
        stage.hasPatchPanel = true;
        stage.patchRect = QRect(QPoint(0, 0), pelkcore.patchInfo.def_Size);
    }

    void setPatch(QVector<PelkCore::Universe> universes, pelk::DeviceType type = pelk::ArtNet)
    {
        PelkCore::Device d;
        d.universe = universes;
        setPatch(QVector<PelkCore::Device>{d}, type);
    }

    // A reply from the node, arrived `ageMs` before the rig's clock.
    void reply(QHostAddress node, qint64 ageMs)
    {
        PelkCore::ArtPollReplyPackage p;
        const quint32 ip = node.toIPv4Address();
        p.ArtPollReply.ip[0] = quint8(ip >> 24);
        p.ArtPollReply.ip[1] = quint8(ip >> 16);
        p.ArtPollReply.ip[2] = quint8(ip >> 8);
        p.ArtPollReply.ip[3] = quint8(ip);
        p.curr_DateTime = QDateTime::fromMSecsSinceEpoch(nowMs - ageMs);
        std::lock_guard<std::mutex> lock(pelkcore.artPollMutex);
        pelkcore.ArtPollReplyVec.push_back(p);
    }

    void frame() { output.processFrame(frames, stage, flags, result); }
};

} // namespace ledrig
