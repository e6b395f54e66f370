#pragma once
// Plays an input script into the game the way a finger would: every touch goes
// through the event dispatcher, one event a frame, unless a view over the game (the
// interstitial) takes it first. The host calls `feed` once a frame, before the
// director steps.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "hosts/desktop/HostHooks.h"
#include "hosts/desktop/InputScript.h"

class ScriptPlayer {
public:
    enum class Status { Running, Finished, Failed };
    /// Saves the frame as it stands to `file`; false with the reason.
    using Shooter = std::function<bool(const std::string& file, std::string& why)>;

    /// `hooks` is read when a command needs it, so hooks set later are seen.
    ScriptPlayer(InputScript script, const HostHooks& hooks, Shooter shoot);
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    /// Plays this frame's part: commands that take no time, then at most one event.
    Status feed();
    /// "FILE:LINE: reason" once feed has answered Failed.
    const std::string& error() const { return error_; }

private:
    struct Step {
        enum Kind { Idle, Down, Move, Up, KeyBack, Native } kind = Idle;
        eng::Vec2 at;
        std::string text;
    };

    bool start(const ScriptCommand& c);
    /// The centre of the node named by `path` in design points; false (error set)
    /// when it is missing, off the screen, or hidden while `touched`.
    bool locate(const ScriptCommand& c, const std::string& path, bool touched, eng::Vec2& at);
    bool fail(const ScriptCommand& c, const std::string& why);
    void perform(const Step& s);
    /// True when a view over the game takes this step's touch, as it would a finger's.
    bool takenAboveTheGame(const Step& s);
    void idle(std::int64_t frames);

    InputScript script_;
    const HostHooks& hooks_;
    Shooter shoot_;
    std::size_t next_ = 0;
    std::deque<Step> plan_;
    const ScriptCommand* waitFor_ = nullptr;
    std::size_t waitFrom_ = 0;
    std::int64_t waited_ = 0, waitLimit_ = 0;
    bool failed_ = false;
    bool touchTaken_ = false;  // the touch down now went to a view over the game
    std::string error_;
};
