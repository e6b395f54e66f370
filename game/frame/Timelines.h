#pragma once
// A scene-description timeline on a node in one call: load the file's timeline, run
// it on the node (which then owns it) and, when an animation is named, play it.
#include <string>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Node.h"

/// The timeline of `file` running on `node`, playing `anim` (looping unless `loop` is
/// false) when one is named; otherwise it waits for the chapter to play one.
/// e.g. puzzleTimeline = attachTimeline(puzzlePanel, "fairyPuzzle.csb", "anim1");
eng::TimelinePtr attachTimeline(eng::Node* node, const std::string& file, const std::string& anim = {},
                                bool loop = true);
