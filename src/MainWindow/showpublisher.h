#pragma once
// The GUI's side of the show hand-over: builds a ShowSnapshot from the timeline's
// block widgets, the layers' selections and the media library's clips, and installs
// that as the model's show source, so PelkCore::refreshShow() publishes it after each
// edit. GUI thread only.

#include "engine/model/showsnapshot.h"

class PelkCore;

namespace showpublisher {

// The show as the timeline and the clip list stand now.
ShowSnapshot build(const PelkCore& pelkcore);
// Makes build() the model's show source (once; later calls do nothing) and publishes.
void install(PelkCore& pelkcore);

// Holds the building of the show while many edits follow one another (opening a
// project): each refreshShow() meanwhile republishes the show published before, so
// that n edits do not build the show n times; the last Hold to go publishes it once.
class Hold {
public:
    explicit Hold(PelkCore& pelkcore);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    PelkCore& m_pelkcore;
};

} // namespace showpublisher
