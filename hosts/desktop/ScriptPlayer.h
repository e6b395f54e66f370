#pragma once
// Plays an input script into the game the way a finger would: every touch goes
// through the event dispatcher, one event a frame, unless a view over the game (the
// interstitial) takes it first. The host calls `feed` once a frame, before the
// director steps. Each command is an entry of ScriptVerb's table, played through
// the steps below.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include <SDL.h>

#include "engine/base/Geometry.h"
#include "hosts/desktop/HostHooks.h"
#include "hosts/desktop/InputScript.h"

namespace eng {
class Node;
}

class ScriptPlayer {
public:
    enum class Status { Running, Finished, Failed };
    /// Saves the frame as it stands to `file`; false with the reason.
    using Shooter = std::function<bool(const std::string& file, std::string& why)>;

    /// `hooks` is read when a command needs it, so hooks set later are seen.
    ScriptPlayer(InputScript script, const HostHooks& hooks, Shooter shoot);
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    /// Where commands come from once the script's own have all started: each call
    /// fills one and answers true, or answers false when there are no more. The
    /// player keeps only the command it is playing, so an endless source costs nothing.
    using Source = std::function<bool(ScriptCommand& next)>;
    void setSource(Source source) { source_ = std::move(source); }

    /// Plays this frame's part: commands that take no time, then at most one event.
    Status feed();
    /// The number of the oldest trace event a waitfor may still look at: the trace
    /// may let every earlier one go.
    std::size_t oldestNeeded() const;
    /// "FILE:LINE: reason" once feed has answered Failed.
    const std::string& error() const { return error_; }

    // -- the steps commands are made of ---------------------------------
    enum class Touch { Down, Move, Up };
    /// Whole frames in `seconds` of game time.
    static std::int64_t framesFor(double seconds);
    /// Called with every touch the game itself receives (not a view over it) and every back key.
    enum class Input { Down, Move, Up, Back };
    using InputSeen = std::function<void(Input)>;
    void setInputSeen(InputSeen seen) { inputSeen_ = std::move(seen); }
    /// One touch event, in a frame of its own.
    void touch(Touch phase, eng::Vec2 at);
    /// `frames` frames pass with nothing done (planned as a count, whatever its size).
    void idle(std::int64_t frames);
    void keyBack();
    /// A phone's finger `id` (0: the one of touch) in a frame of its own, its own touch.
    void finger(int id, Touch phase, eng::Vec2 at);
    /// A phone's event for the platform layer in a frame of its own, after
    /// `awaySeconds` of wall time; false without a platform layer.
    bool platform(const ScriptCommand& c, const SDL_Event& e, double awaySeconds);
    /// c.text arrives from the Android side in a frame of its own; false without one.
    bool native(const ScriptCommand& c);
    /// Frames pass until the trace records the event `c` names, looking from where
    /// the command before began (an event its last frame caused counts); after
    /// another waitfor, from just after the event that one found.
    void awaitEvent(const ScriptCommand& c);
    /// The frame as it stands to c.text, now.
    bool shoot(const ScriptCommand& c);
    /// The node tree on the screen to c.text as JSON, now.
    bool dump(const ScriptCommand& c);
    /// The centre of the node named by `path` in design points; false (failed) when it
    /// is missing, off the screen, or hidden while `touched`.
    bool locate(const ScriptCommand& c, const std::string& path, bool touched, eng::Vec2& at);
    /// Stops the script with "FILE:LINE: why"; always false.
    bool fail(const ScriptCommand& c, const std::string& why);

    /// The scene a finger sees now: during a fade, the one drawn.
    static const eng::Node* sceneOnScreen();

private:
    struct Step {
        enum Kind { Idle, Down, Move, Up, KeyBack, Native, Platform } kind = Idle;
        eng::Vec2 at;
        std::string text;
        std::int64_t frames = 1;  ///< Idle: frames still to pass
        int finger = 0;           ///< Down, Move, Up: the touch's id
        SDL_Event event{};        ///< Platform: the phone's event
        double away = 0;          ///< Platform: wall seconds before it
    };

    bool start(const ScriptCommand& c);
    void perform(const Step& s);
    /// True when a view over the game takes this step's touch, as it would a finger's.
    bool takenAboveTheGame(const Step& s);

    InputScript script_;
    Source source_;
    ScriptCommand fed_;  // the source's command now playing
    const HostHooks& hooks_;
    Shooter shoot_;
    std::size_t next_ = 0;
    std::deque<Step> plan_;
    const ScriptCommand* waitFor_ = nullptr;
    std::size_t waitFrom_ = 0;
    // Where in the trace the command now playing and the one before it began looking.
    std::size_t thisFrom_ = 0, lastFrom_ = 0;
    bool started_ = false;
    std::int64_t waited_ = 0, waitLimit_ = 0;
    bool failed_ = false;
    bool touchTaken_ = false;
    bool fingerTaken_[16] = {};  // a phone's fingers a view over the game took, by id
    InputSeen inputSeen_;  // the touch down now went to a view over the game
    std::string error_;
};
