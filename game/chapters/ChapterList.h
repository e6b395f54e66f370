#pragma once
// The chapters of the story, one row each: the number, the story scene class and how
// to make one, the chapter map's button, and what the frame does for it (FrameValues:
// the HUD, and whether the level-up popup ends it, whether it is free play, whether
// home restarts the music, whether capture ends it). The router, the scene factory,
// the map, the snapshot screen's replay and every chapter's frame read it; a new
// chapter is its two files and one row.
#include <span>

#include "engine/nodes/Scene.h"
#include "game/frame/FrameValues.h"

struct ChapterRow {
    int number;
    const char* className;
    eng::ScenePtr (*make)();
    const char* mapButton;  ///< child of "bg" in "selection.csb"
    FrameValues frame;
};

/// Every chapter, in the story's order (row n - 1 is chapter n).
std::span<const ChapterRow> chapterList();
/// Chapter n, or nullptr for a number no row has.
const ChapterRow* chapter(int n);
/// The frame's row of chapter n (1 … the last one).
const FrameValues& frameValues(int n);
