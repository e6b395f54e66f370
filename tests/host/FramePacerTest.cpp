// The frame pacing on a made-up clock: the game takes 30 steps a second of wall time
// whatever the display's refresh, catches up a few steps after a stall and drops the
// rest, and counts time away as none of its own.
#include <gtest/gtest.h>

#include <cstdint>

#include "hosts/sdl/FramePacer.h"

namespace {

constexpr std::uint64_t kTicks = 1'000'000'000;  // a nanosecond clock, as SDL's often is

}  // namespace

TEST(FramePacerTest, ThirtyStepsASecondAtEveryRefresh) {
    for (int hz : {30, 60, 90, 120, 144}) {
        SCOPED_TRACE(hz);
        FramePacer pacer(kTicks, 0);
        std::uint64_t steps = 0;
        // Ten seconds of presents, each blocked by vsync until its refresh.
        for (std::uint64_t present = 0; present <= static_cast<std::uint64_t>(hz) * 10; ++present) {
            const std::uint64_t now = present * kTicks / hz;
            const int due = pacer.stepsDue(now);
            EXPECT_LE(due, 1) << "a display at least as fast as the game never owes two steps";
            steps += due;
            // Never ahead of the clock, never behind it: step k is due at k/30 s (to the tick).
            EXPECT_LE(steps, (now + 1) * 30 / kTicks + 1);
            EXPECT_GE(steps, now * 30 / kTicks);
        }
        EXPECT_EQ(steps, 301u) << "the step at 0 and one every 1/30 s up to 10 s";
        EXPECT_EQ(pacer.dropped(), 0u);
    }
}

TEST(FramePacerTest, AStallCatchesUpAFewStepsAndDropsTheRest) {
    FramePacer pacer(kTicks, 0);
    ASSERT_EQ(pacer.stepsDue(0), 1);
    // A debugger holds the game 2 s: 60 steps were due.
    const std::uint64_t late = 2 * kTicks;
    EXPECT_EQ(pacer.stepsDue(late), FramePacer::kCatchUp);
    EXPECT_EQ(pacer.stepsDue(late), 0) << "the rest is dropped, not taken at the next present";
    EXPECT_GT(pacer.dropped(), 50u);
    // From there the pace is the clock's again: one step a thirtieth of a second.
    EXPECT_EQ(pacer.untilNext(late), kTicks / 30);
    EXPECT_EQ(pacer.stepsDue(late + kTicks / 60), 0);
    EXPECT_EQ(pacer.stepsDue(late + kTicks / 30), 1);
    int steps = 0;
    // 120 Hz presents up to a whole second after the stall: steps 2 to 30 of it.
    for (std::uint64_t t = late + kTicks / 30; t <= late + kTicks + kTicks / 120; t += kTicks / 120)
        steps += pacer.stepsDue(t);
    EXPECT_EQ(steps, 29);
}

TEST(FramePacerTest, ASlowFrameOfAFewStepsLosesNone) {
    FramePacer pacer(kTicks, 0);
    ASSERT_EQ(pacer.stepsDue(0), 1);
    // One frame took 80 ms: steps 1 and 2 are owed, and both are taken.
    EXPECT_EQ(pacer.stepsDue(80'000'000), 2);
    EXPECT_EQ(pacer.dropped(), 0u);
    EXPECT_EQ(pacer.stepsDue(100'000'000), 1) << "step 3 at 0.1 s, on time again";
}

TEST(FramePacerTest, TimeAwayIsNotOwed) {
    FramePacer pacer(kTicks, 0);
    ASSERT_EQ(pacer.stepsDue(0), 1);
    // Back after a minute: the count starts afresh, one step now, then the pace.
    const std::uint64_t back = 60 * kTicks;
    pacer.restart(back);
    EXPECT_EQ(pacer.stepsDue(back), 1);
    EXPECT_EQ(pacer.stepsDue(back + kTicks / 30 - 1), 0);
    EXPECT_EQ(pacer.stepsDue(back + kTicks / 30), 1);
    EXPECT_EQ(pacer.dropped(), 0u);
}

TEST(FramePacerTest, StepsStayOnTheClockOverADay) {
    // A clock whose second is not a multiple of 30 ticks: no rounding adds up.
    constexpr std::uint64_t odd = 1'000'003;
    FramePacer pacer(odd, 0);
    std::uint64_t steps = 0;
    const std::uint64_t day = 86'400;
    for (std::uint64_t s = 0; s < day; s += 600) {
        // Ten minutes of 60 Hz presents, checked at their end.
        for (std::uint64_t f = 0; f < 600 * 60; ++f) steps += pacer.stepsDue(s * odd + f * odd / 60);
    }
    EXPECT_EQ(pacer.dropped(), 0u);
    EXPECT_NEAR(static_cast<double>(steps), static_cast<double>(day * 30), 2);
}
