// Chapter 7 played headless by the real program through its three turns to the
// level-up popup (tests/playthroughs/chapter7.script), whatever colours were drawn,
// then its trace read back: wrong boxes only give feedback, the rubbing sound on every
// 30th step of each turn, the pouring stopped at each girl's own moment, the popup at
// once on the third tick. The screenshots stay in test-output/chapter7/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaythroughTrace.h"

using namespace playthrough;

namespace {

/// Every matching event of the run from `from` on, before `before`.
std::vector<std::size_t> all(const Played& run, const std::string& type, const Fields& want, std::size_t from = 0,
                             std::size_t before = Played::npos) {
    std::vector<std::size_t> found;
    for (std::size_t i = run.find(type, want, from); i != Played::npos && i < before; i = run.find(type, want, i + 1))
        found.push_back(i);
    return found;
}

constexpr const char* kScene = "gamePlayScene7.csb";
constexpr double kTolerance = kFrame + 0.005;  // one frame, and the rounding of the trace's times
const std::string kWrong = "sounds/colour-hairs/pick-wrong-box.mp3";
const std::string kWrongVoice = "sounds/colour-hairs/speaking/when-pick -wrong -colour.mp3";
const std::string kRight = "sounds/colour-hairs/pick-correct-box.mp3";
const std::string kRubbing = "sounds/colour-hairs/colour-rubing.mp3";
const std::string kBlanket = "sounds/sleeping-scene/blanket-drag.mp3";

class Chapter7Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run = Played::play(BRAIDORA_PROGRAM, "GamePlaySceneSeventh", PLAYTHROUGH_SCRIPT, PLAYTHROUGH_OUT);
        // Each turn begins when the colour boxes wait for a tap.
        turns = all(run, "timeline", anim(kScene, "handAnim"));
    }
    void SetUp() override {
        ASSERT_EQ(run.status, 0) << "the host did not finish the script: " << run.hostError << " (see "
                                 << PLAYTHROUGH_OUT << "/host.log)";
        ASSERT_EQ(turns.size(), 3u) << "three turns";
    }
    /// The end of turn i: the next turn's start, or the end of the trace.
    static std::size_t endOf(std::size_t i) { return i + 1 < turns.size() ? turns[i + 1] : run.events.size(); }
    /// The colour the card asked for in turn i, read off the pouring animation played.
    static int colourOf(std::size_t i) {
        for (int c = 0; c < 3; ++c)
            if (run.count("timeline", anim(kScene, "color" + std::to_string(c)), turns[i], endOf(i)) == 1) return c;
        return -1;
    }
    static ::testing::AssertionResult after(std::size_t earlier, std::size_t later, double delay) {
        if (earlier == Played::npos || later == Played::npos)
            return ::testing::AssertionFailure() << "an event is missing";
        const double got = run.time(later) - run.time(earlier);
        if (got > delay - kTolerance && got < delay + kTolerance) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << got << " s instead of " << delay << " s";
    }

    static inline Played run;
    static inline std::vector<std::size_t> turns;
};

}  // namespace

TEST_F(Chapter7Playthrough, NothingTheGameAskedForIsMissing) {
    for (auto& e : run.events)
        if (e.type == "missing") ADD_FAILURE() << "missing " << e.text("kind") << " " << e.text("name");
}

TEST_F(Chapter7Playthrough, TheChapterWritesItsKeys) {
    EXPECT_NE(run.find("setting", {{"key", "currScene"}, {"value", "7"}}), Played::npos);
    EXPECT_NE(run.find("setting", {{"key", "styleVal"}, {"value", "2"}}), Played::npos);
    EXPECT_EQ(run.count("setting", {{"key", "colorVal"}}), 0);
}

TEST_F(Chapter7Playthrough, WrongBoxesOnlyGiveFeedback) {
    for (std::size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE("turn " + std::to_string(i + 1));
        const int c = colourOf(i);
        ASSERT_GE(c, 0) << "one pouring, of one colour";
        EXPECT_EQ(run.count("effect", effect(kRight), turns[i], endOf(i)), 1);
        // The boxes are tapped 0, 1, 2: those before the right one shake, those after it are ignored.
        EXPECT_EQ(run.count("effect", effect(kWrong), turns[i], endOf(i)), c);
        EXPECT_EQ(run.count("effect", effect(kWrongVoice), turns[i], endOf(i)), c);
        for (int o = 0; o < 3; ++o) {
            if (o == c) continue;
            EXPECT_EQ(run.count("timeline", anim(kScene, "color" + std::to_string(o)), turns[i], endOf(i)), 0);
        }
    }
}

TEST_F(Chapter7Playthrough, PouringStopsWhenTheBrushIsDippedForGirl2AndWhenItIsReadyForGirl1) {
    const double stops[3] = {4.66, 2.16, 4.66};  // girl 1, girl 2, girl 1
    for (std::size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE("turn " + std::to_string(i + 1));
        const int c = colourOf(i);
        const std::size_t right = run.find("effect", effect(kRight), turns[i]);
        const std::size_t pour = run.find("effect", {{"path", "sounds/colour-hairs/pouring.mp3"}, {"loop", "true"}}, right);
        EXPECT_TRUE(after(right, pour, 0));
        EXPECT_TRUE(after(right, run.find("effects-stop", {}, pour), stops[i]));
        EXPECT_TRUE(after(right, run.find("timeline", anim(kScene, "brush" + std::to_string(c)), right), 2.16));
        EXPECT_TRUE(after(right, run.find("timeline", anim(kScene, "brushAnim" + std::to_string(c)), right), 4.66));
    }
}

TEST_F(Chapter7Playthrough, TheRubbingSoundsOnEveryThirtiethStepOfEachTurn) {
    for (std::size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE("turn " + std::to_string(i + 1));
        const std::size_t done = run.find("effect", effect("sounds/completion.mp3"), turns[i]);
        ASSERT_LT(done, endOf(i));
        // 250 steps: sounds at 30, 60, ..., 240, none on the completing move.
        EXPECT_EQ(run.count("effect", effect(kRubbing), turns[i], done), 8);
        EXPECT_EQ(run.count("effect", effect(kRubbing), done, endOf(i)), 0);
        EXPECT_NE(run.find("timeline", anim(kScene, "styleBtnAnim"), done), Played::npos);
    }
}

TEST_F(Chapter7Playthrough, TheThirdTickShowsThePopupAtOnce) {
    EXPECT_EQ(run.count("timeline", anim("levelUpMenu.csb", "enter")), 1);
    const std::size_t popup = run.find("timeline", anim("levelUpMenu.csb", "enter"), turns[2]);
    ASSERT_NE(popup, Played::npos);
    // The last ribbon's voice, then the tick two frames later: the popup in the same frame.
    std::size_t lastRibbon = Played::npos;
    for (int r = 0; r < 4; ++r) {
        auto voices = all(run, "effect", effect("sounds/colour-hairs/speaking/" + std::to_string(r) + ".mp3"), turns[2], popup);
        if (!voices.empty() && (lastRibbon == Played::npos || voices.back() > lastRibbon)) lastRibbon = voices.back();
    }
    ASSERT_NE(lastRibbon, Played::npos);
    EXPECT_LE(run.time(popup) - run.time(lastRibbon), 3 * kTolerance);
    EXPECT_EQ(run.count("effect", effect(kBlanket), lastRibbon, popup), 0) << "no blanket sound on the last tick";
    // Turns 1 and 2 end with it: the ribbon button and the tick, twice each; turn 3 only its button.
    EXPECT_EQ(run.count("effect", effect(kBlanket)), 5);
}
