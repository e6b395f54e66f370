#include "game/chapters/GamePlaySceneSixth.h"

#include "game/chapters/HairScenePlay.h"

using namespace eng;
using testing_support::HairScenePlay;

class GamePlaySceneSixthTest : public HairScenePlay {};

TEST_F(GamePlaySceneSixthTest, NextLeadsToChapterSevenSilentlyInEveryState) {
    for (HairStage stage : {HairStage::HandShower, HairStage::Grid}) {
        playHairUpTo(6, stage);
        const std::size_t from = mark();
        tap(Vec2{920, 340});
        EXPECT_NE(find("scene", {{"name", "GamePlaySceneSeventh"}}, from), Trace::npos);
        EXPECT_EQ(effectsSince(from, "sounds/selection.mp3"), 0);
    }
}

TEST_F(GamePlaySceneSixthTest, TappedStepsShowHideAndFadeOnTheirStorysTime) {
    expectTappedSteps(6, {
        {"hand shower: drops in over 4 s, gone 0.5 s after 5.8 s", HairStage::HandShower, "btn1",
         {},
         {{2, "waterDrops", 127}, {4.05, "waterDrops", 255}, {5.8, "waterDrops", 255}, {6.35, "waterDrops", 0}}},
        {"dropper: hidden while it works, the gel hand 0.5 s after", HairStage::Dropper, "btn3",
         {{0, "btn3", false}, {4.83, "btn3", true}, {5.33, "gelHand", true}},
         {}},
        {"dryer: her hair blown one way, then the other", HairStage::Dryer, "btn4",
         {{0.5, "dryerHairLeft1", true},
          {0.5, "dryerHairLeft2", true},
          {1.5, "dryerHairLeft1", false},
          {1.5, "dryerHairLeft2", false},
          {2.33, "dryerHairRight1", true},
          {2.33, "dryerHairRight2", true},
          {3.16, "dryerHairRight1", false},
          {3.16, "dryerHairRight2", false},
          {3.66, "dryerHairLeft1", true},
          {3.66, "dryerHairLeft2", true},
          {4.49, "dryerHairLeft1", false},
          {4.49, "dryerHairLeft2", false},
          {4.99, "dryerHairRight1", true},
          {4.99, "dryerHairRight2", true},
          {6.29, "dryerHairRight1", false},
          {6.29, "dryerHairRight2", false}},
         {}},
        {"the last tool: the roller pieces fade in 5.16 s and the curls show", HairStage::Steamer, "steamerBack",
         {{0, "handPSteamer", false}},
         {{2.58, "1", 127}, {2.58, "12", 127}, {5.2, "6", 0}, {5.05, "curl1", 0}, {5.2, "curl1", 255},
          {5.2, "curl2", 255}}},
    });
}

// The back hair's tools taken up at the moment the step before opens them and a frame
// before: the brush 6.3 s after the hand shower, the gel hand 5.33 s after the dropper,
// each roller 2.33 s after the one before it was placed. The early touch takes nothing;
// the one at the moment picks the tool up (its pause frame of the scene timeline, the
// gel hand's pick-up sound).
TEST_F(GamePlaySceneSixthTest, EachToolCanBeTakenAtItsMomentNotAFrameBefore) {
    auto paused = [this](int frame) {
        return [this, frame] {
            return countSince(0, "timeline-pause", {{"file", sceneFile}, {"frame", std::to_string(frame)}});
        };
    };
    playHairUpTo(6, HairStage::HandShower);
    double since = Trace::instance().now();
    touchNow(centre("btn1"));
    frames(1);
    expectAnswersFromItsMoment("brush", since, 5.8 + 0.5, "btn2", paused(320));

    playHairUpTo(6, HairStage::Dropper);
    since = Trace::instance().now();
    touchNow(centre("btn3"));
    frames(1);
    expectAnswersFromItsMoment("gel hand", since, 4.83 + 0.5, "gelHand",
                               [] { return effectsSince(0, "sounds/selection.mp3"); });

    playHairUpTo(6, HairStage::Grid);
    tap("grid/tick");
    ASSERT_TRUE(waitForHint("combAnim", 1, mark()));
    rub("comb", "dummyRect2", 255);
    ASSERT_TRUE(waitForHint("roller1Anim", 3, mark()));
    for (int n = 1; n < 4; ++n) {
        const std::size_t from = mark();
        drag("roller" + std::to_string(n), "dummyRect2", 8);
        const std::size_t placed = find("timeline", {{"anim", "rollerWorking" + std::to_string(n)}}, from);
        ASSERT_NE(placed, Trace::npos);
        const std::string next = "roller" + std::to_string(n + 1);
        expectAnswersFromItsMoment(next.c_str(), Trace::instance().events()[placed].t, 2.33, next,
                                   paused(1150 + 50 * n));
        seconds(0.6);
    }
}
