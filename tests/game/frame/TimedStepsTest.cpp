/*
 * Checks when timed steps run and in what order, both as delays counted from one moment and as
 * waits that add up. Steps made by note() write down their name and time, and the tests compare
 * these lists with what was asked. The steps run on a node through ordinary frames, save in one
 * test that drives the action by hand to choose the frame length.
 */
#include "game/frame/TimedSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/platform/Director.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
constexpr double kFrame = 1.0 / 30;
}

class TimedStepsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runEmptyLayer();
        start = Trace::instance().now();
    }
    /// A step that notes when (counted from the start) and what ran.
    std::function<void()> note(const std::string& what) {
        // ran and at grow together, so the same index means the same step in both.
        return [this, what] {
            ran.push_back(what);
            at.push_back(Trace::instance().now() - start);
        };
    }

    Node* layer = nullptr;
    double start = 0;
    std::vector<std::string> ran;
    std::vector<double> at;
};

TEST_F(TimedStepsTest, DelaysFromOneMomentRunAtTheTimesAsWritten) {
    // "as delays from the drop: 1 s, 4 s, 6 s and 8.5 s"
    scheduleFromNow(layer, {{1, note("a")}, {4, note("b")}, {6, note("c")}, {8.5, note("d")}});
    seconds(10);
    ASSERT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d"}));
    const double want[] = {1, 4, 6, 8.5};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(at[i], want[i], kFrame + 1e-6) << ran[i];
}

TEST_F(TimedStepsTest, ChainOfWaitsCountsEachFromTheStepBefore) {
    // "after 1 s; after 1 s more; after 2.5 s more"
    scheduleOneAfterAnother(layer, {{1, note("a")}, {1, note("b")}, {2.5, note("c")}});
    seconds(5);
    ASSERT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    // Running sums of the waits: 1, 1 + 1 and 2 + 2.5.
    const double want[] = {1, 2, 4.5};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], want[i], kFrame + 1e-6) << ran[i];
}

TEST_F(TimedStepsTest, OneLongFrameRunsEveryDueStepOnceAndInOrder) {
    ActionPtr steps = stepsFromNow({{1, note("a")}, {1, note("b")}, {2, note("c")}, {9, note("late")}});
    steps->start(layer);
    steps->step(3);  // one stalled frame of three seconds
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(steps->isDone());
    // 3 + 7 = 10 s against a duration of 9: step() hands back the time it did not need.
    EXPECT_DOUBLE_EQ(steps->step(7), 1) << "the second left over after the last step";
    EXPECT_EQ(ran.size(), 4u);
    EXPECT_DOUBLE_EQ(steps->duration(), 9);
}

TEST_F(TimedStepsTest, StepAtZeroRunsAtOnceAndTimesGoingBackRunWithTheStepBefore) {
    scheduleFromNow(layer, {{0, note("now")}, {2, note("two")}, {1, note("backwards")}});
    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    seconds(2);
    ASSERT_EQ(ran, (std::vector<std::string>{"now", "two", "backwards"}));
    // The step written for 1 s stands after the one for 2 s, so it waits for it: list order wins
    // over the times.
    EXPECT_DOUBLE_EQ(at[1], at[2]);
}

TEST_F(TimedStepsTest, StepsDieWithTheNodeThatRunsThem) {
    auto child = Node::create();
    Node* runner = child.get();
    layer->addChild(child);
    scheduleFromNow(runner, {{1, note("never")}});
    // child still holds the node after this, so it is leaving the layer that stops its steps, not
    // its destruction. The removal at 0.5 s comes before the step due at 1 s.
    scheduleOneAfterAnother(layer, {{0.5, [runner] { runner->removeFromParent(); }}});
    seconds(2);
    EXPECT_TRUE(ran.empty());
    scheduleFromNow(nullptr, {{0, note("nobody runs this")}});
    frames(1);
    EXPECT_TRUE(ran.empty());
}
