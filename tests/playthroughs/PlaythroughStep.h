#pragma once
// The timed steps of a playthrough: what the trace shows, found one after the other,
// each at the delay the story gives it, to within a frame of the game's loop.
#include <gtest/gtest.h>

#include <vector>

#include "PlaythroughRun.h"

namespace playthrough {

/// One frame of the game's loop: the tolerance of a delay measured in the trace.
constexpr double kFrame = 1.0 / 30;
/// A frame, and the rounding of the times the trace prints.
constexpr double kWithinAFrame = kFrame + 1e-4;

/// A step of the story: the event the trace shows, and its delay (negative: only the
/// order is checked), from the step before it or from the moment the steps are timed from.
struct PlaythroughStep {
    const char* what;
    Event event;
    double after = -1;
};
using Step = PlaythroughStep;

/// Event `later` comes `delay` seconds after event `earlier`.
inline ::testing::AssertionResult after(const PlaythroughRun& run, std::size_t earlier, std::size_t later,
                                        double delay, double tolerance = kWithinAFrame) {
    if (earlier == npos || later == npos) return ::testing::AssertionFailure() << "an event is missing";
    const double got = run.time(later) - run.time(earlier);
    if (got > delay - tolerance && got < delay + tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " s instead of " << delay << " s";
}

/// Finds the steps one after the other in the run, each delay from the step before it.
inline void expectStory(const PlaythroughRun& run, const std::vector<Step>& story,
                        double tolerance = kWithinAFrame) {
    std::size_t at = 0;
    std::size_t previous = npos;
    for (const Step& s : story) {
        const std::size_t found = run.find(s.event, at);
        ASSERT_NE(found, npos) << "no \"" << s.what << "\" after the step before it";
        if (s.after >= 0 && previous != npos) {
            EXPECT_TRUE(after(run, previous, found, s.after, tolerance)) << s.what;
        }
        previous = found;
        at = found + 1;
    }
}

/// Every step follows the anchor at its delay, each found at or after the step before it.
inline void expectTimedFrom(const PlaythroughRun& run, std::size_t anchor, const std::vector<Step>& steps,
                            double tolerance = kWithinAFrame) {
    ASSERT_NE(anchor, npos) << "the moment the steps are timed from never came";
    std::size_t at = anchor;
    for (const Step& s : steps) {
        const std::size_t found = run.find(s.event, at);
        ASSERT_NE(found, npos) << "no \"" << s.what << "\" after the step before it";
        EXPECT_TRUE(after(run, anchor, found, s.after, tolerance)) << s.what;
        at = found;
    }
}

}  // namespace playthrough
