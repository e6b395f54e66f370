#pragma once
// The host's one way into the game for touches and keys, taken by the window's mouse
// and by input scripts alike, so that what a recording sees is what the game got.
// Each event reaches the game in a frame of its own, as a script's do: the mouse
// can press and lift, or move several times, between two frames, so its events wait
// in a queue, and moves still waiting are merged into the latest.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "hosts/sdl/InputEvent.h"

class GameInput {
public:
    /// Sees every event handed to the game from now on, before the game does (the
    /// desktop's recorder; unset: nothing).
    using Watcher = std::function<void(const InputEvent& e)>;
    void setWatcher(Watcher watcher) { watcher_ = std::move(watcher); }

    /// Waits for a frame of its own (the window's events).
    void queue(const InputEvent& e);
    /// Hands the oldest waiting event to the game, if any; the host calls it once a frame.
    void deliverNext();
    /// Hands `e` to the game now (a script plans its own one event a frame).
    void deliver(const InputEvent& e);
    bool waiting() const { return !queue_.empty(); }

private:
    std::deque<InputEvent> queue_;
    Watcher watcher_;
};
