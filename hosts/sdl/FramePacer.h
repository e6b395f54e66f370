#pragma once
// Steps the game 30 times a second of wall time, 1/30 s each, whatever the display's
// refresh: with vsync at 60, 90 or 120 Hz some presents get a step and some none.
// The clock is read by the caller and handed in as ticks, so a test runs it on a
// made-up clock. After a stall (a slow frame, a debugger) at most kCatchUp steps are
// due at once and the rest is dropped: the game never runs faster than its clock.
#include <cstdint>

class FramePacer {
public:
    static constexpr int kStepsPerSecond = 30;
    /// Steps taken at once after a stall before the rest is dropped.
    static constexpr int kCatchUp = 3;

    /// `frequency`: ticks a second; the first step is due at `now`.
    FramePacer(std::uint64_t frequency, std::uint64_t now);

    /// The steps to take now (0 … kCatchUp); those missed beyond them are dropped.
    int stepsDue(std::uint64_t now);
    /// Ticks from `now` until the next step is due (0 when one is due).
    std::uint64_t untilNext(std::uint64_t now) const;
    /// Starts counting afresh at `now` with a step due (coming back from the
    /// background: the time away is not the game's).
    void restart(std::uint64_t now);
    /// Steps dropped since the start (stalls).
    std::uint64_t dropped() const { return dropped_; }

private:
    std::uint64_t dueAt(std::uint64_t step) const;

    std::uint64_t frequency_;
    std::uint64_t origin_;
    std::uint64_t taken_ = 0;  // steps counted since origin_, taken or dropped
    std::uint64_t dropped_ = 0;
};
