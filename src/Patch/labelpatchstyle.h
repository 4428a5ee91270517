#pragma once

// The patch editor's drawing tools; the type of PelkCore::patch_Style.
namespace LabelPatchStyle {
enum PatchCreationStyle : int { SinglePixel = 0, Line = 1, Rectangle = 2, Cursor = 3, HandCursor = 4 };
}
