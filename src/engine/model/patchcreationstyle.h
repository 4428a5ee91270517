#pragma once
// The canvas's drawing tools: the type of PelkCore::patch_Style, and the tools the
// drawing-tool toggles (LabelPatchStyle) stand for.

struct PatchCreationStyles {
    enum PatchCreationStyle : int { SinglePixel = 0, Line = 1, Rectangle = 2, Cursor = 3, HandCursor = 4 };
};
