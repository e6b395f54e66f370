#include "hosts/sdl/FramePacer.h"

FramePacer::FramePacer(std::uint64_t frequency, std::uint64_t now)
    : frequency_(frequency ? frequency : 1), origin_(now) {}

// Each step's moment from the origin, not from the one before: no rounding adds up.
std::uint64_t FramePacer::dueAt(std::uint64_t step) const {
    return origin_ + step / kStepsPerSecond * frequency_ + step % kStepsPerSecond * frequency_ / kStepsPerSecond;
}

int FramePacer::stepsDue(std::uint64_t now) {
    int steps = 0;
    while (steps < kCatchUp && now >= dueAt(taken_)) {
        ++taken_;
        ++steps;
    }
    if (now >= dueAt(taken_)) {
        // Still behind after catching up: what is left is let go, and the count starts
        // again so the next step comes a whole step from now.
        dropped_ += (now - dueAt(taken_)) * kStepsPerSecond / frequency_ + 1;
        origin_ = now;
        taken_ = 1;
    }
    return steps;
}

std::uint64_t FramePacer::untilNext(std::uint64_t now) const {
    const std::uint64_t due = dueAt(taken_);
    return now >= due ? 0 : due - now;
}

void FramePacer::restart(std::uint64_t now) {
    origin_ = now;
    taken_ = 0;
}
