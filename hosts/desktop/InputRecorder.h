#pragma once
// Writes what a player does in the window as an input script that plays back to the
// same trace: every event the host hands the game is noted with the game frame it
// came in, and the script says the same in its commands, one event a frame.
//
// A press that lands on a named node (or on an unnamed picture inside one) and lifts
// without moving is written by the node's path and the point's offset from its
// centre (`tap @PATH DX DY`, or `hold @PATH S DX DY` for a longer press), so the
// script lands on the very same point and still finds its button when the screen's
// layout changes. Everything else is written as coordinates. Waits count game
// frames, never wall time: a paused or slow window records the same script as a fast one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "hosts/sdl/AtomicFile.h"
#include "hosts/sdl/InputEvent.h"

namespace eng {
class Node;
}

class InputRecorder {
public:
    /// `header` opens the script (comment lines, '#' included).
    explicit InputRecorder(std::string header = {});

    /// `e` reaches the game in game frame `frame`; `scene` is the one on the screen
    /// then (the node under the finger is looked for there; nullptr: none).
    void record(const InputEvent& e, std::uint64_t frame, const eng::Node* scene);
    /// A message from the Android side handed to the game in game frame `frame` by a
    /// script's `native` line (the stand-in's own replies come again by themselves).
    void recordNative(const std::string& text, std::uint64_t frame);
    /// A phone's event of the window's (background, foreground S, low-memory,
    /// device-reset, display W H) as its script line, in game frame `frame`.
    void recordPlatform(const std::string& text, std::uint64_t frame);
    /// The script so far, ending with the wait up to game frame `end` (the first
    /// frame the session did not play).
    std::string script(std::uint64_t end) const;
    /// script(end) written whole to `file`; false with the reason. `sync` None: the
    /// file is whole if the process dies, but not waited onto the disk.
    bool save(const std::string& file, std::uint64_t end, std::string& why,
              AtomicFile::Sync sync = AtomicFile::Sync::Disk) const;
    /// True when something was recorded since the last save.
    bool changed() const { return changed_; }

    /// How a script presses the point `p` by a node: its path and the offset from
    /// the node's centre, written as "PATH" or "PATH DX DY"; "" when no named node
    /// carries the picture pressed there.
    static std::string pathAt(const eng::Node* scene, eng::Vec2 p);

private:
    struct Press {
        std::uint64_t frame;
        eng::Vec2 at;
        std::string path;  ///< "" for a press written as coordinates
        bool taken;
    };

    void wait(std::uint64_t frame, std::string& out) const;
    void line(std::uint64_t frame, const std::string& text);
    static std::string point(eng::Vec2 p);

    std::string header_;
    std::string body_;
    std::optional<std::uint64_t> last_;  // frame of the last event written
    std::optional<Press> press_;         // a press not yet known to be a tap
    mutable bool changed_ = false;
};
