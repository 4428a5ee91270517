#pragma once
// Projects built as the workspace would hand them to the writer: media files that
// exist in a folder, clips of several kinds, layers with filled and empty blocks,
// scenes, the stage's patch panel with a small patch, and swatches.

#include "engine/files/projectsnapshot.h"

#include <QString>

namespace projectfixture {

// Makes the media files the projects below refer to ("clip.mp4", "still.png") in mediaDir.
void makeMedia(const QString& mediaDir);

// A small patch: one Art-Net device, one universe, a row of ledCount LEDs.
patchfile::Content patch(int ledCount = 4);

// The universe that writes the most into a patch file: 85 one-LED fixtures of six
// white channels at the canvas's last cell, every field at the widest value the reader
// takes.
pelk::Universe widestUniverse();

// Library of media file, clip, media file, clip (clips at vectorIndex 0 and 1), two
// layers (a media block, a clip block and empty blocks between), two scenes, the
// patch panel and its patch, three swatches. variant changes values throughout, so
// two variants differ in every file the project has.
project::Snapshot sample(const QString& mediaDir, int variant = 0);

// A clip library item for clip index i.
project::LibraryItem clipItem(const QString& title, int vectorIndex, int listIndex = 2);

} // namespace projectfixture
