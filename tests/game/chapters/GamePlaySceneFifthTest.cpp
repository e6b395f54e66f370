#include "game/chapters/GamePlaySceneFifth.h"

#include <functional>
#include <string>
#include <vector>

#include "game/chapters/HairScenePlay.h"

using namespace eng;
using testing_support::HairScenePlay;

namespace {

constexpr Vec2 kGelHandHome{482.08f, 517.45f};
constexpr const char* kBrushHair = "sounds/front-hairs-design/brush_hair.mp3";
constexpr const char* kGirl = "girl1SkeletonScene4.csb";

}  // namespace

class GamePlaySceneFifthTest : public HairScenePlay {
protected:
    /// The steps a player can hit. The hand shower comes as the intro popup has gone (8 s
    /// after the first voice), a tool after a rubbed one as that one is home (0.5 s), the
    /// steamer 0.5 s after the fourth roller is placed; the other delays are the sums of
    /// the waits of the step before.
    std::vector<MomentRow> moments() {
        const double dryerBeats = 0.5 + 1 + 0.83 + 0.83 + 0.5 + 0.83 + 0.5 + 1.3;
        auto selection = [] { return effectsSince(0, "sounds/selection.mp3"); };
        const std::string scene = "gamePlayScene5.csb";
        return {
            {HairStage::Intro, heard("sounds/front-hairs-design/speaking/start.mp3"), 2 + 1 + 4 + 1, "btn1",
             played("showerWorking"), Gives{timelineOf(scene, "showerWorking"), 1, timelineOf(scene, "btn2Anim")}},
            {HairStage::HandShower, tapped("btn1"), 5.8 + 0.5, "btn2", paused(320), std::nullopt},
            // The gel hand comes as she smiles.
            {HairStage::Brush, rubbedIn("btn2", 250), 0.5, "btn3", played("getWorking"),
             Gives{timelineOf(scene, "getWorking"), 1, timelineOf(kGirl, "smile")}},
            {HairStage::Dropper, tapped("btn3"), 4.83 + 0.5, "gelHand", selection, std::nullopt},
            {HairStage::GelHand, rubbedIn("gelHand", 255), 0.5, "btn4", played("dryerWorking"),
             Gives{timelineOf(scene, "dryerWorking"), 1, timelineOf(scene, "magAnim")}},
            // The grid slides in at once; its voice stands for it.
            {HairStage::Dryer, tapped("btn4"), dryerBeats + 1.34 + 0.5 + 0.5 + 1.33 + 1.33, "magazine", paused(1020),
             Gives{pauseOf(scene, 1020), 0, soundOf("sounds/front-hairs-design/speaking/choose-design-of-hairs.mp3")}},
            {HairStage::Grid, tapped("grid/tick"), 0.75, "comb", paused(1080), std::nullopt},
            {HairStage::LastRoller, placed("roller4"), 0.5, "steamerBack", played("steamerCome"),
             Gives{timelineOf(scene, "steamerCome"), 1, timelineOf("levelUpMenu.csb", "enter")}},
        };
    }
};

TEST_F(GamePlaySceneFifthTest, GelHandLetGoGoesHomeAndShakesAgainHalfASecondLater) {
    playHairUpTo(5, HairStage::GelHand);
    Node* hand = node("gelHand");
    ASSERT_TRUE(hand->isVisible());
    EXPECT_GT(hand->getNumberOfRunningActions(), 0u) << "it shakes until it is taken";
    down(centre("gelHand"));
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u) << "taking it stops the shaking";
    move({150, 300});
    up({150, 300});
    seconds(0.4);
    EXPECT_FALSE(near(hand->getPosition(), kGelHandHome, 1)) << "still on its way";
    seconds(0.2);
    EXPECT_TRUE(near(hand->getPosition(), kGelHandHome, 8)) << "home, shaking 7 points either way";
    EXPECT_GT(hand->getNumberOfRunningActions(), 0u) << "shaking again";
    EXPECT_EQ(opacity("girls/gel1Mask"), 0) << "no gel away from her hair";
}

TEST_F(GamePlaySceneFifthTest, BrushCompletesOnTheFirstContactMoveAtTenOrLess) {
    struct Case {
        int before;
        int moves;
        bool completes;
        int after;
    } cases[] = {{11, 1, false, 10}, {11, 2, true, 0}, {10, 1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before * 10 + c.moves);
        playHairUpTo(5, HairStage::Brush);
        node("girls/roughHairs1")->setOpacity(static_cast<std::uint8_t>(c.before));
        node("girls/roughHairs2")->setOpacity(static_cast<std::uint8_t>(c.before));
        const std::size_t from = mark();
        rub("btn2", "dummyRect2", c.moves);
        EXPECT_EQ(opacity("girls/roughHairs1"), c.after);
        EXPECT_EQ(opacity("girls/roughHairs2"), c.after);
        EXPECT_EQ(effectsSince(from, "sounds/completion.mp3"), c.completes ? 1 : 0);
        EXPECT_EQ(effectsSince(from, kBrushHair), 0) << "a sound only every 30th counted move";
        EXPECT_EQ(node("handPHead")->isVisible(), false);
    }
}

TEST_F(GamePlaySceneFifthTest, NextLeadsToTheBackHairSilentlyInEveryState) {
    for (HairStage stage : {HairStage::HandShower, HairStage::Dryer}) {
        playHairUpTo(5, stage);
        const std::size_t from = mark();
        tap(Vec2{920, 340});
        EXPECT_NE(find("scene", {{"name", "GamePlaySceneSixth"}}, from), Trace::npos);
        EXPECT_EQ(effectsSince(from, "sounds/selection.mp3"), 0);
        EXPECT_NE(find("effects-stop", {}, from), Trace::npos);
    }
}

TEST_F(GamePlaySceneFifthTest, TappedStepsShowHideAndFadeOnTheirStorysTime) {
    expectTappedSteps(5, {
        {"hand shower: drops in over 4 s, gone 0.5 s after 5.8 s", HairStage::HandShower, "btn1",
         {},
         {{2, "girls/hairDrops", 127}, {4.05, "girls/hairDrops", 255}, {5.8, "girls/hairDrops", 255}, {6.35, "girls/hairDrops", 0}}},
        {"dropper: hidden while it works, the gel hand 0.5 s after", HairStage::Dropper, "btn3",
         {{0, "btn3", false}, {4.83, "btn3", true}, {5.33, "gelHand", true}},
         {}},
        {"dryer: her hair blown one way, then the other", HairStage::Dryer, "btn4",
         {{0.5, "girls/dryerHairLeft", true},
          {1.5, "girls/dryerHairLeft", false},
          {2.33, "girls/dryerHairRight", true},
          {3.16, "girls/dryerHairRight", false},
          {3.66, "girls/dryerHairLeft", true},
          {4.49, "girls/dryerHairLeft", false},
          {4.99, "girls/dryerHairRight", true},
          {6.29, "girls/dryerHairRight", false}},
         {}},
        {"steamer: the rollers fade in 5.16 s and the curls show", HairStage::Steamer, "steamerBack",
         {{0, "handPSteamer", false}},
         {{2.58, "girls/roll1", 127}, {2.58, "girls/roll4", 127}, {5.2, "girls/roll2", 0},
          {5.05, "girls/curl1", 0}, {5.2, "girls/curl1", 255}, {5.2, "girls/curl2", 255}}},
    });
}

// Every step a player can hit, touched at the moment the step before opens it and a
// frame before: the early touch does nothing, the one at the moment answers (a tapped
// tool starts its work, once however often it is tapped in the next 0.2 s; a dragged
// one is picked up).
TEST_F(GamePlaySceneFifthTest, EachStepCanBeHitAtItsMomentNotAFrameBefore) { expectMoments(5, moments()); }

// Every tapped tool tapped at its moment and again in every frame of the 0.2 s after:
// its animation plays once, its work ends in one completion burst (none for the
// magazine), and the next step is announced once.
TEST_F(GamePlaySceneFifthTest, ATappedToolTappedAgainGivesItsWorkAndTheNextStepOnce) {
    expectTappedRowsGiveOnce(5, moments());
    expectTickOnce(5);
}
