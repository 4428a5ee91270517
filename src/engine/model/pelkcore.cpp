/*
 * Hands the model's state from the GUI thread to the workers. Patch, stage and show are each
 * published as a shared pointer to an immutable snapshot, swapped under its own small mutex.
 * Readers copy the pointer and keep that snapshot alive for as long as they hold it. The show also
 * carries choice stamps, which persist across publishes in m_stamped. Sending goes through a
 * duplicate of the attached socket's descriptor. Signal connections keep the duplicate current,
 * and m_socketMutex serialises every send with every replacement.
 */
#include "engine/model/pelkcore.h"

#include <QUdpSocket>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// tag starts zeroed, and strncpy pads shorter texts with zeros. For example "ORNA" fills 4 bytes
// and leaves 6 zero bytes. A text of 10 or more characters would leave no terminator.
std::array<char, 10> deviceTag(const char* text)
{
    std::array<char, 10> tag{};
    std::strncpy(tag.data(), text, tag.size());
    return tag;
}
} // namespace

// The three snapshots start as empty objects, so their getters never return null before the first
// publish.
PelkCore::PelkCore()
    : DEVICE_TYPE_ORNIK(deviceTag("ORNIK")),
      DEVICE_TYPE_ORNA(deviceTag("ORNA")),
      DEVICE_TYPE_MARDO(deviceTag("MARDO")),
      DEVICE_TYPE_TIVAN(deviceTag("TIVAN")),
      DEVICE_TYPE_OTHER(deviceTag("OTHER")),
      DEVICE_TYPE_NoDevice(deviceTag("NODEVICE")),
      m_snapshot(std::make_shared<const PatchSnapshot>()),
      m_stage(std::make_shared<const StageSnapshot>()),
      m_show(std::make_shared<const ShowSnapshot>())
{
}

// Disconnecting first keeps the destroyed-signal handler, which captures this, from running after
// the model is gone. The duplicate descriptor is then closed under the send lock.
PelkCore::~PelkCore()
{
    for (const auto& c : m_socketConnections)
        QObject::disconnect(c);
    std::lock_guard<std::mutex> lock(m_socketMutex);
    replaceSendDescriptorLocked(-1);
}

void PelkCore::publishPatch()
{
    if (patchInfo.def_Origin) {
        // The LEDs as the devices hold them now, in the exported image's cells.
        const QPoint origin = *patchInfo.def_Origin;
        QVector<QPoint> positions;
        positions.reserve(patchInfo.def_pikselsPos.size());
        // The walk follows output order, so entry i matches the i-th LED sent. Example: an LED in
        // cell (12,7) with origin (10,5) becomes (2,2). The reserve uses the previous count only
        // as an estimate.
        pelk::forEachLed(std::as_const(devices), [&](const pelk::LedRef& at, const Fixture& fixture) {
            positions.append(fixture.LedPosInU[at.led] - origin);
        });
        patchInfo.def_pikselsPos = positions;
    }
    auto snapshot = std::make_shared<PatchSnapshot>();
    // Shallow copies: the implicitly shared lists detach when the GUI edits them next.
    snapshot->devices = devices;
    snapshot->pixelPositions = patchInfo.def_pikselsPos;
    snapshot->pointSpacing = patchInfo.def_PointSpacing;
    snapshot->designSize = patchInfo.def_Size;
    // The atomics are read once, so the snapshot keeps the values they held at this publish.
    snapshot->deviceType = currDeviceType.load();
    snapshot->maxChannelSize = MaxChannelSize.load();
    {
        // Only the pointer swap happens under the lock. The old snapshot is freed when its last
        // reader releases it.
        std::lock_guard<std::mutex> lock(m_snapshotMutex);
        m_snapshot = std::move(snapshot);
    }
    markProjectEdited();
}

std::shared_ptr<const PelkCore::PatchSnapshot> PelkCore::patchSnapshot() const
{
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    return m_snapshot;
}

void PelkCore::publishStage(StageSnapshot stage)
{
    // The negated test also turns NaN, zero and negative scales into 1.0.
    if (!(stage.scale > 0.0))
        stage.scale = 1.0;
    auto published = std::make_shared<const StageSnapshot>(std::move(stage));
    std::lock_guard<std::mutex> lock(m_stageMutex);
    m_stage = std::move(published);
}

std::shared_ptr<const StageSnapshot> PelkCore::stageSnapshot() const
{
    std::lock_guard<std::mutex> lock(m_stageMutex);
    return m_stage;
}

void PelkCore::publishShow(ShowSnapshot show, const SelectionEdit* edit)
{
    QVector<StampedSelections> stamped(show.layers.size());
    for (int l = 0; l < show.layers.size(); ++l) {
        ShowSnapshot::Layer& layer = show.layers[l];
        // value() gives an empty record for a layer that did not exist last time. Every selection
        // in it then reads was 0 and gets a new stamp.
        const StampedSelections before = m_stamped.value(l);
        // The choices passed in are discarded; every entry is recomputed below.
        layer.choices.resize(layer.selected.size());
        for (int s = 0; s < layer.selected.size(); ++s) {
            const quint64 was = before.choices.value(s, 0);
            bool kept = was != 0 && before.selected.value(s, -1) == layer.selected[s];
            // For the edited selection only a followed report keeps its stamp. A user choice
            // always gets a new one, even when the block is unchanged.
            if (edit && edit->layer == l && edit->scene == s)
                kept = was != 0 && edit->kind == SelectionEdit::FollowedReport;
            // Stamps start at 1, so 0 always means "never stamped". Example: scene 2 selected
            // block 5 with stamp 7. Republishing with 5 keeps 7; with 6 it takes the next counter
            // value.
            layer.choices[s] = kept ? was : ++m_choiceStamps;
        }
        stamped[l] = {layer.selected, layer.choices};
    }
    // Stored without a lock: m_stamped is touched only on the GUI thread.
    m_stamped = std::move(stamped);
    auto published = std::make_shared<const ShowSnapshot>(std::move(show));
    std::lock_guard<std::mutex> lock(m_showMutex);
    m_show = std::move(published);
}

void PelkCore::removeSceneChoices(int scene)
{
    // Removing the entry shifts the later scenes down one, as in the layers' lists. A negative or
    // out-of-range scene leaves a layer unchanged.
    for (StampedSelections& layer : m_stamped) {
        if (scene >= 0 && scene < layer.selected.size())
            layer.selected.remove(scene);
        if (scene >= 0 && scene < layer.choices.size())
            layer.choices.remove(scene);
    }
}

void PelkCore::renewChoices()
{
    // With no previous records every selection reads was 0. The counter is not reset, so new
    // stamps never repeat old ones.
    m_stamped.clear();
}

std::shared_ptr<const ShowSnapshot> PelkCore::showSnapshot() const
{
    std::lock_guard<std::mutex> lock(m_showMutex);
    return m_show;
}

void PelkCore::setShowSource(std::function<ShowSnapshot()> source)
{
    m_showSource = std::move(source);
    m_showSourceThread = std::this_thread::get_id();
}

bool PelkCore::hasShowSource() const
{
    return bool(m_showSource);
}

void PelkCore::refreshShow()
{
    // The source reads widgets, so calls from any thread other than the one that set it do
    // nothing.
    if (m_showSource && std::this_thread::get_id() == m_showSourceThread)
        publishShow(m_showSource());
}

void PelkCore::refreshShow(const SelectionEdit& edit)
{
    if (m_showSource && std::this_thread::get_id() == m_showSourceThread)
        publishShow(m_showSource(), &edit);
}

PelkCore::AnimationDynamicParams PelkCore::clipStateCopy(int index)
{
    // The bounds are checked before taking the clip's lock. An invalid index gets a default state
    // and never reaches forClip.
    if (index < 0 || index >= animations_D.size())
        return AnimationDynamicParams();
    std::lock_guard<std::mutex> lock(clipStateLocks.forClip(index));
    // The copy gets its own picture (AnimationDynamicParams' copy rule).
    return animations_D.at(index);
}

PelkCore::AnimationSettings PelkCore::animationSettingsCopy() const
{
    std::lock_guard<std::mutex> lock(settingsMutex);
    AnimationSettings copy = animationSettings;
    // The colour picker writes list entries through plain pointers, which
    // copy-on-write cannot see: the copy must not share their storage.
    copy.sLineSettings.linesColor.detach();
    copy.rainbowSetting.colors.detach();
    return copy;
}

void PelkCore::attachUdpSocket(QUdpSocket* socket)
{
    // Dropping the old connections keeps a previous socket's signals from replacing the new
    // socket's descriptor.
    for (const auto& c : m_socketConnections)
        QObject::disconnect(c);
    m_socketConnections.clear();
    {
        std::lock_guard<std::mutex> lock(m_socketMutex);
        // udpSocket is set under the send lock because refreshSendDescriptor and the destroyed
        // handler read it under that same lock.
        udpSocket = socket;
    }
    refreshSendDescriptor();
    if (!socket)
        return;
    // A rebind or close changes the descriptor; a deleted socket must not be written to.
    m_socketConnections << QObject::connect(socket, &QAbstractSocket::stateChanged, socket,
                                            [this] { refreshSendDescriptor(); });
    m_socketConnections << QObject::connect(socket, &QObject::destroyed, [this] {
        std::lock_guard<std::mutex> lock(m_socketMutex);
        udpSocket = nullptr;
        replaceSendDescriptorLocked(-1);
    });
}

void PelkCore::refreshSendDescriptor()
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    // An unbound socket reports -1. The old duplicate is then closed and no new one is made.
    replaceSendDescriptorLocked(udpSocket ? udpSocket->socketDescriptor() : -1);
}

void PelkCore::replaceSendDescriptorLocked(qintptr source)
{
    // Our own duplicate: the socket closes its descriptor before it tells us, and a
    // number it gave up may already belong to another socket. Ours stays valid
    // (on the old socket) until it is replaced here.
    if (m_sendDescriptor >= 0)
        ::close(static_cast<int>(m_sendDescriptor));
    // fcntl takes the lowest free descriptor number, marked close-on-exec. If it fails it returns
    // -1, and the model then has no descriptor. The batch is reset whenever the descriptor
    // changes.
    m_sendDescriptor = source >= 0 ? ::fcntl(static_cast<int>(source), F_DUPFD_CLOEXEC, 0) : -1;
    m_batch.reset();
}

void PelkCore::publishCaptureRegion(const QRect& region)
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    m_captureRegion = region;
}

QRect PelkCore::captureRegionCopy() const
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    return m_captureRegion;
}

qint64 PelkCore::sendDatagram(const char* data, qint64 size, const QHostAddress& address, quint16 port)
{
    const OutgoingDatagram datagram{data, size, &address};
    qint64 sent = -1;
    int error = 0;
    // The error code of the single datagram is discarded. Callers get only the byte count, or -1.
    sendDatagrams(&datagram, 1, port, &sent, &error);
    return sent;
}

void PelkCore::sendDatagrams(const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors)
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    // The lock is held for the whole batch, so concurrent senders run one after another and the
    // descriptor cannot be closed mid-send.
    m_batch.send(static_cast<int>(m_sendDescriptor), list, count, port, sent, errors);
}
