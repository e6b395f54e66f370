#pragma once
// The app's life on a phone as the platform layer sees it: going to the background
// and coming back, low memory, a lost GL ES context, a new display size. Going away
// calls the delegate's applicationDidEnterBackground (which stops the frame loop and
// nothing else) and coming back its applicationWillEnterForeground (which starts it
// again, on the same scene). Around them the platform layer, not the game, pauses
// and resumes the sound device, so the music keeps the state it had. Each change is
// one "lifecycle" event in the trace.
#include <functional>

class Lifecycle {
public:
    struct Hooks {
        /// The sound device paused (true) or resumed (false).
        std::function<void(bool paused)> sound;
        /// Memory is short: drop what nothing on the screen shows.
        std::function<void()> lowMemory;
        /// The GL ES context was lost: every texture is made again at the next frame.
        std::function<void()> deviceReset;
        /// The display is now w x h pixels.
        std::function<void(int w, int h)> resized;
        /// Back in the foreground: the frame pacing starts afresh.
        std::function<void()> cameBack;
    };

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    /// Idempotent: a phone says it twice (will, did), a window once.
    void background();
    /// Back after `awaySeconds` of wall time (said in the trace; none of it is the game's).
    void foreground(double awaySeconds);
    bool away() const { return away_; }
    void lowMemory();
    void deviceReset();
    void resized(int w, int h);

private:
    Hooks hooks_;
    bool away_ = false;
};
