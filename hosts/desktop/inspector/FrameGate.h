#pragma once
// Holds the game clock for the inspector: paused, the game runs no frame at all
// (no input handed over, no actions, no sounds started) until it is resumed or
// stepped one frame at a time. The window keeps drawing, so what stopped can be looked at.
#include <cstdint>

class FrameGate {
public:
    void togglePause() {
        paused_ = !paused_;
        steps_ = 0;
    }
    /// One more frame while paused (nothing otherwise).
    void step() {
        if (paused_) ++steps_;
    }
    bool paused() const { return paused_; }
    /// Asked once a window frame: true when the game may run this one.
    bool takeFrame() {
        if (!paused_) return true;
        if (steps_ == 0) return false;
        --steps_;
        return true;
    }

private:
    bool paused_ = false;
    std::uint32_t steps_ = 0;
};
