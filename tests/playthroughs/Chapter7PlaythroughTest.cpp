// Chapter 7 played headless by the real program through its three turns to the
// level-up popup (tests/playthroughs/chapter7.script), whatever colours were drawn,
// then its trace read back: wrong boxes only give feedback, the rubbing sound on every
// 30th step of each turn, the pouring stopped at each girl's own moment, the popup at
// once on the third tick. The screenshots stay in test-output/chapter7/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaythroughSuite.h"

using namespace playthrough;

namespace {

constexpr const char* kScene = "gamePlayScene7.csb";
constexpr double kTolerance = kFrame + 0.005;  // one frame, and the rounding of the trace's times, for the tick
const std::string kWrong = "sounds/colour-hairs/pick-wrong-box.mp3";
const std::string kWrongVoice = "sounds/colour-hairs/speaking/when-pick -wrong -colour.mp3";
const std::string kRight = "sounds/colour-hairs/pick-correct-box.mp3";
const std::string kRubbing = "sounds/colour-hairs/colour-rubing.mp3";
const std::string kBlanket = "sounds/sleeping-scene/blanket-drag.mp3";

struct Colours {
    static constexpr const char* kScene = "GamePlaySceneSeventh";
};

class Chapter7Playthrough : public PlaythroughSuite<Colours> {
protected:
    static void SetUpTestSuite() {
        PlaythroughSuite::SetUpTestSuite();
        // Each turn begins when the colour boxes wait for a tap.
        turns = run.all(anim(kScene, "handAnim"));
    }
    void SetUp() override {
        PlaythroughSuite::SetUp();
        ASSERT_EQ(turns.size(), 3u) << "three turns";
    }
    /// The end of turn i: the next turn's start, or the end of the trace.
    static std::size_t endOf(std::size_t i) { return i + 1 < turns.size() ? turns[i + 1] : run.events().size(); }
    /// The colour the card asked for in turn i, read off the pouring animation played.
    static int colourOf(std::size_t i) {
        for (int c = 0; c < 3; ++c)
            if (run.count(anim(kScene, "color" + std::to_string(c)), turns[i], endOf(i)) == 1) return c;
        return -1;
    }

    static inline std::vector<std::size_t> turns;
};

}  // namespace

TEST_F(Chapter7Playthrough, NothingTheGameAskedForIsMissing) {
    expectNothingMissing(run);
}

TEST_F(Chapter7Playthrough, TheChapterWritesItsKeys) {
    EXPECT_NE(run.find("setting", {{"key", "currScene"}, {"value", "7"}}), npos);
    EXPECT_NE(run.find("setting", {{"key", "styleVal"}, {"value", "2"}}), npos);
    EXPECT_EQ(run.count("setting", {{"key", "colorVal"}}), 0);
}

TEST_F(Chapter7Playthrough, WrongBoxesOnlyGiveFeedback) {
    for (std::size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE("turn " + std::to_string(i + 1));
        const int c = colourOf(i);
        ASSERT_GE(c, 0) << "one pouring, of one colour";
        EXPECT_EQ(run.count(effect(kRight), turns[i], endOf(i)), 1);
        // The boxes are tapped 0, 1, 2: those before the right one shake, those after it are ignored.
        EXPECT_EQ(run.count(effect(kWrong), turns[i], endOf(i)), c);
        EXPECT_EQ(run.count(effect(kWrongVoice), turns[i], endOf(i)), c);
        for (int o = 0; o < 3; ++o) {
            if (o == c) continue;
            EXPECT_EQ(run.count(anim(kScene, "color" + std::to_string(o)), turns[i], endOf(i)), 0);
        }
    }
}

TEST_F(Chapter7Playthrough, PouringStopsWhenTheBrushIsDippedForGirl2AndWhenItIsReadyForGirl1) {
    const double stops[3] = {4.66, 2.16, 4.66};  // girl 1, girl 2, girl 1
    for (std::size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE("turn " + std::to_string(i + 1));
        const int c = colourOf(i);
        const std::size_t right = run.find(effect(kRight), turns[i]);
        const std::size_t pour = run.find("effect", {{"path", "sounds/colour-hairs/pouring.mp3"}, {"loop", "true"}}, right);
        EXPECT_TRUE(after(run, right, pour, 0));
        EXPECT_TRUE(after(run, right, run.find("effects-stop", {}, pour), stops[i]));
        EXPECT_TRUE(after(run, right, run.find(anim(kScene, "brush" + std::to_string(c)), right), 2.16));
        EXPECT_TRUE(after(run, right, run.find(anim(kScene, "brushAnim" + std::to_string(c)), right), 4.66));
    }
}

TEST_F(Chapter7Playthrough, TheRubbingSoundsOnEveryThirtiethStepOfEachTurn) {
    for (std::size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE("turn " + std::to_string(i + 1));
        const std::size_t done = run.find(effect("sounds/completion.mp3"), turns[i]);
        ASSERT_LT(done, endOf(i));
        // 250 steps: sounds at 30, 60, ..., 240, none on the completing move.
        EXPECT_EQ(run.count(effect(kRubbing), turns[i], done), 8);
        EXPECT_EQ(run.count(effect(kRubbing), done, endOf(i)), 0);
        EXPECT_NE(run.find(anim(kScene, "styleBtnAnim"), done), npos);
    }
}

TEST_F(Chapter7Playthrough, TheThirdTickShowsThePopupAtOnce) {
    EXPECT_EQ(run.count(anim("levelUpMenu.csb", "enter")), 1);
    const std::size_t popup = run.find(anim("levelUpMenu.csb", "enter"), turns[2]);
    ASSERT_NE(popup, npos);
    // The last ribbon's voice, then the tick two frames later: the popup in the same frame.
    std::size_t lastRibbon = npos;
    for (int r = 0; r < 4; ++r) {
        auto voices = run.all(effect("sounds/colour-hairs/speaking/" + std::to_string(r) + ".mp3"), turns[2], popup);
        if (!voices.empty() && (lastRibbon == npos || voices.back() > lastRibbon)) lastRibbon = voices.back();
    }
    ASSERT_NE(lastRibbon, npos);
    EXPECT_LE(run.time(popup) - run.time(lastRibbon), 3 * kTolerance);
    EXPECT_EQ(run.count(effect(kBlanket), lastRibbon, popup), 0) << "no blanket sound on the last tick";
    // Turns 1 and 2 end with it: the ribbon button and the tick, twice each; turn 3 only its button.
    EXPECT_EQ(run.count(effect(kBlanket)), 5);
}
