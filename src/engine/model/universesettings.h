#pragma once
// The settings of the universe under the model's insertion cursor, as the
// universe settings panel edits them: name, Art-Net numbers, start address,
// frame rate and target node address. Each operation checks its value first and
// changes nothing when it refuses; the panel only words the refusal.
//
// Target addresses are kept per universe in ArtNet and TIVAN patches; in the
// other families one address serves a whole device, so a write reaches every
// universe of the cursor's device. Writes go to universes by index: the cursor
// never moves. Every write is published to playback at once.

#include "engine/model/patchrecords.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

class PelkCore;

namespace universeaddress {

// The fixed entries of the panel's target list; discovered node addresses follow.
enum Entry : int { NoOutput = 0, BroadCast = 1, ManualAddress = 2, Separator = 3, FirstNode = 4 };
// At most this many discovered node addresses are listed.
constexpr int MaxNodeEntries = 64;

// "a.b.c.d" with each part a signed decimal; an unset address reads "-1.-1.-1.-1".
QString addressText(const std::array<int, 4>& ip);
// The text without spaces, split at "." with empty parts kept.
QStringList splitAddress(const QString& text);
// Integer value of one part; a part that is not a number counts as 0.
int partValue(const QString& part);
// Every part lies in 0..255 (a part that is not a number counts as 0).
bool partsInRange(const QStringList& parts);
// Exactly four parts, each in 0..255.
std::optional<std::array<int, 4>> parseAddress(const QStringList& parts);
// An address a node reply can offer: four decimal parts of 0..255, nothing else.
bool isNodeAddress(const QString& text);

// The entry a universe is shown with. Walks the entries in order and takes the
// last whose text matches the address text (spaces ignored): entry 0 stands for
// "-1.-1.-1.-1", entry 1 for "255.255.255.255", entry 2 for the manual text while
// manual entry is on, every other entry for its own text. Each change of entry on
// the way changes the manual state and text as choosing that entry does. No match
// gives NoOutput.
struct ShownEntry {
    int index = NoOutput;
    bool matched = false;
};
ShownEntry entryToShow(const QStringList& entries, const QString& address, bool manualEnabled, int currentIndex);

// What choosing an entry shows in the manual box: enabled or not, and its text.
struct EntryLook {
    bool manualEnabled = false;
    QString manualText;
};
EntryLook lookOfEntry(int index, const QString& entryText, const QString& universeAddress);

} // namespace universeaddress

class UniverseSettings {
public:
    explicit UniverseSettings(PelkCore& pelkcore);

    enum class Refusal { None, NoUniverse, OutOfRange, NoRoom };

    // The universe under the cursor, or null when the cursor names none.
    pelk::Universe* current() const;
    // Indices of the universes an address write reaches from the cursor.
    QVector<int> addressTargets() const;
    // The patch keeps one address per device (KUPA, ORNIK, ORNA, Mardo).
    bool deviceWideAddress() const;

    // Art-Net Port-Address ranges.
    static constexpr int MaxUniverse = 15;
    static constexpr int MaxSubnet = 15;
    static constexpr int MaxNet = 127;
    static constexpr int MinFps = 1;
    static constexpr int MaxFps = 40;

    Refusal setName(const QString& name);
    Refusal setUniverse(int value);
    Refusal setSubnet(int value);
    Refusal setNet(int value);
    // The start address as the panel shows it, counted from 1; refused when the
    // universe's channels would not fit from there.
    Refusal setShownStartAddress(int shown);
    // Largest start address (counted from 1) that leaves room for the universe's channels.
    int maxShownStartAddress() const;
    // One frame rate for the whole patch: every universe and the model's FPS.
    Refusal setFrameRate(int fps);

    // The entry index of the target list last chosen, into every target universe.
    Refusal setEntryIndex(int index);
    // Writes four parts as the target address of every target universe, with the
    // entry index. Refused unless there are exactly four parts, each in 0..255, or
    // the unset address (all four -1).
    Refusal setAddress(const QStringList& parts, int entryIndex);
    Refusal setAddress(const std::array<int, 4>& ip, int entryIndex);
    // Copies the cursor universe's address and entry index to universes first..last
    // (counted from 0) of the patch's first device.
    Refusal applyInRange(int first, int last);

private:
    PelkCore& m_pelkcore;
};
