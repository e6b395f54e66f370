#pragma once
// The virtual clock: game time advances only in whole frames of 1/30 s, driven by
// the director. Nothing reads the wall clock, so a run repeats exactly.
#include <cstdint>

namespace eng {

class Clock {
public:
    static constexpr double kFrame = 1.0 / 30.0;
    /// Frames stepped since launch.
    static std::uint64_t frame() { return frame_; }
    /// Game seconds since launch.
    static double now() { return static_cast<double>(frame_) * kFrame; }
    static void advance();
    static void reset();

private:
    static inline std::uint64_t frame_ = 0;
};

}  // namespace eng
