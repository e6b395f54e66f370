#pragma once
// Loads scene-description files (".csb", JSON: see docs/game-data.md): a node tree
// and its timeline. Each file is parsed once and kept, so building a screen again
// costs only the node creation.
#include <memory>
#include <string>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Node.h"

namespace eng {

class CSLoader {
public:
    /// The file's node tree; a missing or broken file gives an empty node (and a
    /// "missing" event or a log line), never nullptr.
    static NodePtr createNode(const std::string& file);
    /// A new timeline over the file's animations (empty for a missing file).
    static TimelinePtr createTimeline(const std::string& file);
    /// The timeline of a file already parsed, or nullptr: never reads a file, never
    /// records anything (the trace's own writers ask it while events arrive).
    static std::shared_ptr<const TimelineData> parsedTimeline(const std::string& file);
    /// Forgets the parsed files (the game data changed).
    static void clearCache();
};

}  // namespace eng
