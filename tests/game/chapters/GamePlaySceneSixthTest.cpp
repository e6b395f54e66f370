#include "game/chapters/GamePlaySceneSixth.h"

#include <string>
#include <vector>

#include "game/chapters/HairScenePlay.h"

using namespace eng;
using testing_support::HairScenePlay;

class GamePlaySceneSixthTest : public HairScenePlay {
protected:
    /// The steps a player can hit. The hand shower answers a second after the first voice
    /// (the gate, which the exit panel keeps closed for the first 3 s, opened by hand:
    /// this is the step's own moment), the brush 6.3 s after the hand shower, a tool after
    /// a rubbed one as that one is home (0.5 s), the gel hand 5.33 s after the dropper,
    /// the last tool 2.33 s after the fourth roller is placed.
    std::vector<MomentRow> moments() {
        const double dryerBeats = 0.5 + 1 + 0.83 + 0.83 + 0.5 + 0.83 + 0.5 + 1.3;
        auto gateOpenedByHand = [this] {
            SettingsStore::instance().setBool(key::touchState, true);
            return heard("sounds/back-hairs/speaking/start.mp3")();
        };
        const std::string scene = "gamePlayScene6.csb";
        return {
            {HairStage::Intro, gateOpenedByHand, 1, "btn1", played("showerWorking"),
             Gives{timelineOf(scene, "showerWorking"), 1, timelineOf(scene, "btn2Anim")}},
            {HairStage::HandShower, tapped("btn1"), 5.8 + 0.5, "btn2", paused(320), std::nullopt},
            // The gel hand comes as she smiles.
            {HairStage::Brush, rubbedIn("btn2", 250), 0.5, "btn3", played("getWorking"),
             Gives{timelineOf(scene, "getWorking"), 1, timelineOf("girl2Skeleton.csb", "smile")}},
            {HairStage::Dropper, tapped("btn3"), 4.83 + 0.5, "gelHand",
             [] { return effectsSince(0, "sounds/selection.mp3"); }, std::nullopt},
            {HairStage::GelHand, rubbedIn("gelHand", 255), 0.5, "btn4", played("dryerWorking"),
             Gives{timelineOf(scene, "dryerWorking"), 1, timelineOf(scene, "magAnim")}},
            // The grid slides in at once; the pause at its frame stands for it.
            {HairStage::Dryer, tapped("btn4"), dryerBeats + 1.34 + 0.5 + 0.5 + 1.33 + 1.33, "magazine", paused(1020),
             Gives{pauseOf(scene, 1020), 0, pauseOf(scene, 1020)}},
            {HairStage::LastRoller, placed("roller4"), 2.33, "steamerBack", played("steamerCome"),
             Gives{timelineOf(scene, "steamerCome"), 1, timelineOf("levelUpMenu.csb", "enter")}},
        };
    }
};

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

// Every step a player can hit, touched at the moment the step before opens it and a
// frame before: the early touch does nothing, the one at the moment answers (a tapped
// tool starts its work, once however often it is tapped in the next 0.2 s; a dragged
// one is picked up). Each roller is taken 2.33 s after the one before it was placed.
TEST_F(GamePlaySceneSixthTest, EachStepCanBeHitAtItsMomentNotAFrameBefore) {
    expectMoments(6, moments());

    playHairUpTo(6, HairStage::Grid);
    tap("grid/tick");
    ASSERT_TRUE(waitForHint("combAnim", 1, mark()));
    rub("comb", "dummyRect2", 255);
    ASSERT_TRUE(waitForHint("roller1Anim", 3, mark()));
    for (int n = 1; n < 4; ++n) {
        const std::size_t from = mark();
        drag("roller" + std::to_string(n), "dummyRect2", 8);
        const std::size_t in = find("timeline", {{"anim", "rollerWorking" + std::to_string(n)}}, from);
        ASSERT_NE(in, Trace::npos);
        const std::string next = "roller" + std::to_string(n + 1);
        expectAnswersFromItsMoment(next.c_str(), Trace::instance().events()[in].t, 2.33, next,
                                   paused(1150 + 50 * n));
        seconds(0.6);
    }
}

// Every tapped tool tapped at its moment and again in every frame of the 0.2 s after:
// its animation plays once, its work ends in one completion burst (none for the
// magazine), and the next step is announced once.
TEST_F(GamePlaySceneSixthTest, ATappedToolTappedAgainGivesItsWorkAndTheNextStepOnce) {
    expectTappedRowsGiveOnce(6, moments());
    expectTickOnce(6);
}
