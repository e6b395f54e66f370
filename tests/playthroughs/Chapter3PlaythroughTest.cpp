// Chapter 3, shampoo making, played headless by the real program from its entry to
// the level-up popup (tests/playthroughs/chapter3.script), then its trace read back:
// the eight ingredients into the basket with the bar filling an eighth at a time, the
// found-all sequence, the seven making steps and the long hair, each at the delays of
// the story; the completion bursts; the popup and its next button leading to chapter 4;
// nothing the game asked for missing. The script also tries an ingredient that is not
// marked, lets the marked one go away from the basket, and presses the bowl before the
// wood. The screenshots stay in test-output/chapter3/ for a person to look at.
#include <string>

#include "PlaythroughSuite.h"

using namespace playthrough;

namespace {

constexpr const char* kScene = "gamePlayScene3.csb";
constexpr const char* kPanel = "3rdScenePart2.csb";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr const char* kInBasket = "sounds/shampoo-make/put-in-basket.mp3";
constexpr const char* kGrid = "sounds/shampoo-make/touches-on-grid-buttons.mp3";
constexpr const char* kDrop = "sounds/shampoo-make/drop.mp3";

struct Shampoo {
    static constexpr const char* kScene = "GamePlaySceneThird";
};

class Chapter3Playthrough : public PlaythroughSuite<Shampoo> {
protected:
    static std::size_t at(const Event& e, std::size_t from = 0) { return run.find(e, from); }
    /// Any of the five praise voices.
    static std::size_t praiseAfter(std::size_t from) {
        std::size_t best = npos;
        for (int n = 0; n < 5; ++n) {
            std::size_t i = at(effect("sounds/shampoo-make/speaking/" + std::to_string(n) + ".mp3"), from);
            if (i < best) best = i;
        }
        return best;
    }
};

}  // namespace

TEST_F(Chapter3Playthrough, NothingTheGameAskedForIsMissing) {
    expectNothingMissing(run);
}

TEST_F(Chapter3Playthrough, TheSparkleMarksTheFirstIngredientFourSecondsIn) {
    // The girl speaks as the scene's fade ends.
    const std::size_t entered = at({"entered", {{"name", "GamePlaySceneThird"}}});
    const std::size_t start = at(effect("sounds/shampoo-make/speaking/start.mp3"));
    ASSERT_NE(entered, npos);
    ASSERT_NE(start, npos);
    EXPECT_NEAR(run.time(start), run.time(entered), 1e-3);
    expectTimedFrom(run, start, {{"rest at the first ingredient", {"timeline-pause", {{"file", kScene}, {"frame", "65"}}}, 4}});
}

TEST_F(Chapter3Playthrough, OnlyTheMarkedIngredientIsTakenAndLetGoItGoesHome) {
    // The second ingredient dragged first: not taken, so nothing of it plays before its turn.
    const std::size_t secondTurn = at(anim(kScene, "shine2Anim"));
    ASSERT_NE(secondTurn, npos);
    EXPECT_GT(at(anim(kScene, "indi2")), secondTurn);
    EXPECT_GT(at(anim("progressBar.csb", "anim2")), secondTurn);
    // The first one taken twice: let go near the owl, the scene rests at its frame again.
    EXPECT_EQ(run.count(anim(kScene, "indi1")), 2);
    const std::size_t taken = at(anim(kScene, "indi1"));
    const std::size_t letGo = at({"timeline-pause", {{"file", kScene}, {"frame", "65"}}}, taken);
    ASSERT_NE(letGo, npos);
    EXPECT_LT(letGo, at(effect(kInBasket))) << "let go before it went into the basket";
    EXPECT_EQ(run.count(effect(kInBasket)), 8);
}

TEST_F(Chapter3Playthrough, EachIngredientFillsAnEighthAndTheSparkleMovesOn) {
    const char* inBasket[] = {"item1InBasket", "item2INBasket", "item3InBasket", "item4InBasket",
                              "item5InBasket", "item6InBasket", "item7InBasket", "item8InBasket"};
    std::size_t from = 0;
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE("ingredient " + std::to_string(n));
        const std::size_t drop = at(anim(kScene, inBasket[n - 1]), from);
        ASSERT_NE(drop, npos) << "out of order";
        expectTimedFrom(run, drop, {
            {"its eighth of the bar", anim("progressBar.csb", "anim" + std::to_string(n)), 0},
            {"burst", effect(kCompletion), 2.25},
            {"the sparkle moves on", anim(kScene, "shine" + std::to_string(n + 1) + "Anim"), 3.25},
        });
        const std::size_t praise = praiseAfter(drop);
        ASSERT_NE(praise, npos);
        EXPECT_NEAR(run.time(praise) - run.time(drop), 3.25, kFrame + 1e-3) << "praise";
        from = drop + 1;
    }
}

TEST_F(Chapter3Playthrough, AllFoundTheMakingPanelComes) {
    const std::size_t drop = at(anim(kScene, "item8InBasket"));
    expectTimedFrom(run, drop, {
        {"the last eighth", anim("progressBar.csb", "anim8"), 0},
        {"burst", effect(kCompletion), 2.25},
        {"all found", anim(kScene, "allItemsFound"), 3.25},
        {"burst again", effect(kCompletion), 6.25},
        {"the story popup speaks", effect("sounds/popups-sound/shampoo-making/popups (2).mp3"), 8.25},
        {"the panel comes", effect("sounds/popups-sound/popup-come.mp3"), 13.75},
        {"in", anim(kScene, "part2Come"), 13.75},
        {"the wood hint", anim(kPanel, "btn1Anim"), 14.75},
    });
}

TEST_F(Chapter3Playthrough, TheShampooIsMadeStepByStep) {
    // Every step but the first is timed from the press before it (its sound or animation).
    expectTimedFrom(run, at(anim(kPanel, "btn1Anim")), {{"the wood hint", anim(kPanel, "btn1Anim"), 0}});
    const std::size_t woodPress = at({"timeline-pause", {{"file", kPanel}, {"frame", "0"}}});
    ASSERT_NE(woodPress, npos);
    expectTimedFrom(run, woodPress, {{"burst", effect(kCompletion), 1}, {"the bowl hint", anim(kPanel, "btn2Anim"), 1}});
    const std::size_t bowlPress = at({"timeline-pause", {{"file", kPanel}, {"frame", "0"}}}, woodPress + 1);
    expectTimedFrom(run, bowlPress, {{"burst", effect(kCompletion), 1}, {"the fire hint", anim(kPanel, "btn3Anim"), 1}});
    expectTimedFrom(run, at(anim(kPanel, "fireAnim")), {
        {"burst", effect(kCompletion), 2.25},
        {"the first colour hint", anim(kPanel, "btn4Anim"), 2.25},
    });
    expectTimedFrom(run, at(anim(kPanel, "color1Working")), {
        {"it drips", {"effect", {{"path", kDrop}, {"loop", "true"}}}, 0},
        {"the dripping stops", {"effects-stop", {}}, 3.25},
        {"burst", effect(kCompletion), 3.25},
        {"the green hint", anim(kPanel, "color2Anim"), 3.25},
    });
    expectTimedFrom(run, at(anim(kPanel, "color2Working")), {
        {"it drips", {"effect", {{"path", kDrop}, {"loop", "true"}}}, 0},
        {"the dripping stops", {"effects-stop", {}}, 4.25},
        {"burst", effect(kCompletion), 4.25},
        {"the spoon hint", anim(kPanel, "spoonAnim"), 4.25},
        {"mix it", effect("sounds/shampoo-make/speaking/mix-it.mp3"), 4.25},
    });
    expectTimedFrom(run, at(anim(kPanel, "spoonWorking")), {
        {"she stirs", effect("sounds/shampoo-make/speaking/while-spoon-move.mp3"), 0},
        {"burst", effect(kCompletion), 4.25},
        {"the bottle hint", anim(kPanel, "shampooAnim"), 4.25},
        {"onto her hair", effect("sounds/shampoo-make/speaking/shampoo-drop-on-lisa-hairs.mp3"), 4.25},
    });
    expectTimedFrom(run, at(anim(kPanel, "shampooWorking")), {
        {"it pours", effect("sounds/shampoo-make/shampoo-pour.mp3"), 0},
        {"long hair", effect("sounds/shampoo-make/when-show-hairs-long.mp3"), 1},
        {"it grows", anim("girl2SkeletonScene3.csb", "anim2"), 1},
        {"burst", effect(kCompletion), 4.25},
        {"the level-up popup", anim("levelUpMenu.csb", "enter"), 6.25},
    });
    // The bowl pressed before the wood did nothing: one grid sound for each of the six
    // steps that make one (the spoon has its own voice).
    EXPECT_EQ(run.count(effect(kGrid)), 6);
    EXPECT_EQ(run.count({"timeline-pause", {{"file", kPanel}, {"frame", "0"}}}), 2);
}

TEST_F(Chapter3Playthrough, TheDrippingLoopsUntilAllEffectsStop) {
    for (const char* step : {"color1Working", "color2Working"}) {
        SCOPED_TRACE(step);
        const std::size_t drip = at({"effect", {{"path", kDrop}, {"loop", "true"}}}, at(anim(kPanel, step)));
        const std::size_t stop = at({"effects-stop", {}}, drip);
        ASSERT_NE(stop, npos);
        EXPECT_EQ(at(effect(kDrop), drip + 1) > stop, true) << "dripping once, looped, until the stop";
    }
}

TEST_F(Chapter3Playthrough, EveryFinishedStepEndsInACompletionBurst) {
    // Ingredients 1-7, twice after the eighth, six making steps, the long hair.
    EXPECT_EQ(run.count(effect(kCompletion)), 16);
}

TEST_F(Chapter3Playthrough, ThePopupIsForLevelThreeAndItsNextLeadsToChapterFour) {
    EXPECT_EQ(run.count(anim("levelUpMenu.csb", "enter")), 1);
    const std::size_t entrance = at(anim("levelUpMenu.csb", "enter"));
    ASSERT_NE(entrance, npos);
    const bool oneStar = run.find(anim("levelUpMenu.csb", "star1"), entrance) != npos;
    const bool twoStars = run.find(anim("levelUpMenu.csb", "star2"), entrance) != npos;
    EXPECT_NE(oneStar, twoStars) << "one or two stars, never both";
    const std::size_t next = run.find({"scene", {{"name", "GamePlaySceneFourth"}}}, entrance);
    ASSERT_NE(next, npos) << "next leads to the spa";
    EXPECT_NE(run.find({"entered", {{"name", "GamePlaySceneFourth"}}}, next), npos);
}

TEST_F(Chapter3Playthrough, ScreenshotsAreKeptWithTheTestOutput) {
    expectScreenshots(run, {"basket-half-full.png", "first-colour.png", "stirring.png", "long-hair.png", "levelup.png"});
}
