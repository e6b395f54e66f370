#pragma once
// Runs the screens: the running scene, the 0.5 s fade over black between scenes,
// and the frame loop that steps every action of the running scene once a frame.
// The host calls `step()` once a frame (1/30 s of game time) and feeds input between.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/nodes/Scene.h"
#include "engine/platform/GLView.h"

namespace eng {

class Director {
public:
    static Director& instance();

    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(std::unique_ptr<GLView> view) { view_ = std::move(view); }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }

    /// The design size (960 x 640 with the stretch policy: always the whole design).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return getVisibleSize(); }

    /// The first scene, without a transition.
    void runWithScene(ScenePtr scene);
    /// Replaces the running scene through a fade over black lasting `fade` seconds.
    void replaceScene(ScenePtr scene, double fade = 0.5);
    Scene* getRunningScene() const { return running_.get(); }
    /// During a transition: the scene leaving, else nullptr.
    Scene* getOutgoingScene() const { return outgoing_.get(); }
    bool isInTransition() const { return outgoing_ != nullptr || pending_ != nullptr; }
    /// The scene to draw now (the old one in the first half of the fade).
    Scene* getDrawnScene() const;
    /// Opacity of the black over the screen, 0 … 255.
    int fadeOpacity() const;

    /// One frame: clock, queued callbacks, web replies and downloads, scene change,
    /// actions, transition.
    void step();
    /// Game time held for the network: waits (in wall time) until no web request or
    /// download is still in flight, so the next `step` hears every one that was going.
    /// Each transfer ends by its own time-outs; `atMostSeconds` only bounds a transfer
    /// that never times out (a server trickling a byte a second): the frame then goes
    /// on and the transfer runs on in wall time. Answers whether it gave up so.
    bool holdForTransfers(double atMostSeconds);
    /// Runs fn at the start of the next frame, on the game's thread.
    void queue(std::function<void()> fn) { queued_.push_back(std::move(fn)); }
    /// The same from any thread (a message arriving on a Java thread): the only call
    /// here that may be made off the game's thread. False, dropping fn, when the game
    /// has not taken the many calls already waiting.
    bool queueFromAnyThread(std::function<void()> fn);
    /// The calling thread runs the game from now on. The native entry claims it at
    /// start-up, before the Java side can send anything; a host or test that never goes
    /// through it has the thread of its first scene or frame taken instead.
    void claimGameThread();
    /// True only on the thread that runs the game. Every thread is another one while
    /// none has been claimed, and a thread started after the game's thread ended is
    /// another one too, even when the system hands it the old thread's id.
    bool isGameThread() const;

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    /// The game asks to end ("quit" in the trace); the host stops.
    void end();
    bool quitRequested() const { return quit_; }

    /// Drops every scene and queued call and forgets a quit: what a launch in the same
    /// process starts from. The clock, the view and the pictures loaded stay.
    void clearScenes();
    /// clearScenes, then every listener and picture goes and the clock rewinds (tests).
    void reset();

private:
    void finishTransition();

    std::unique_ptr<GLView> view_;
    double interval_ = 1.0 / 60;
    bool stats_ = true;
    ScenePtr running_, outgoing_, pending_;
    double fade_ = 0.5, fadeElapsed_ = 0;
    std::deque<std::function<void()>> queued_;
    std::vector<NodePtr> work_;  // storage for the nodes a frame steps
    // Calls from other threads wait here until the game's thread takes them.
    mutable std::mutex foreignLock_;
    std::vector<std::function<void()>> foreign_;
    // A number per thread that is never given again (0: none claimed yet); thread ids
    // are reused once their thread ends.
    std::atomic<std::uint64_t> gameThread_{0};
    bool animating_ = true;
    bool quit_ = false;
};

}  // namespace eng
