// Shampoo making in-process on the real game data: which ingredient may be taken, what
// a release away from the basket does, the making steps in their order and the nodes
// each shows and hides. The step times are pinned by the chapter's playthrough.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chapters/GamePlaySceneThird.h"
#include "engine/events/EventDispatcher.h"
#include "game/chapters/ScenePlay.h"

using namespace eng;

namespace {

constexpr const char* kShampooScene = "gamePlayScene3.csb";
constexpr const char* kPanel = "3rdScenePart2.csb";
constexpr const char* kGrid = "sounds/shampoo-make/touches-on-grid-buttons.mp3";
constexpr const char* kInBasket = "sounds/shampoo-make/put-in-basket.mp3";
constexpr const char* kDrop = "sounds/shampoo-make/drop.mp3";
constexpr Vec2 kItem1Home{84.3f, 392.19f};
constexpr Vec2 kItem2Home{119.61f, 100.9f};
constexpr Vec2 kAwayFromTheBasket{300, 520};

}  // namespace

// A fresh shampoo scene, played through touches, node paths and the trace.
class GamePlaySceneThirdTest : public testing_support::ScenePlay {
protected:
    void SetUp() override {
        ScenePlay::SetUp();
        start(&GamePlaySceneThird::createScene);
    }
    /// The eight ingredients into the basket, each when the sparkle marks it; then the
    /// making panel is in and the wood hint plays.
    bool playToMaking() {
        seconds(4.1);
        for (int n = 1; n <= 8; ++n) {
            drag("item" + std::to_string(n), "basket2", 12);
            seconds(4.3);
        }
        return waitForAnim(kPanel, "btn1Anim", 12);
    }

    /// The making steps after the wood, in their order: what is pressed, when it opens
    /// after the press before, what tells it answered and what it gives.
    struct MakingStep {
        const char* node;
        double delay;
        const char* effect;  // its own sound
        const char* anim;    // on the panel timeline, when there is no sound of its own
        Gives gives;
    };
    static const std::vector<MakingStep>& makingSteps() {
        static const std::vector<MakingStep> all = {
            {"part2/btn2", 1, kGrid, nullptr, {pauseOf(kPanel, 0), 1, timelineOf(kPanel, "btn3Anim")}},
            {"part2/btn3", 1, kGrid, nullptr, {timelineOf(kPanel, "fireAnim"), 1, timelineOf(kPanel, "btn4Anim")}},
            {"part2/btn4", 2.25, kGrid, nullptr,
             {timelineOf(kPanel, "color1Working"), 1, timelineOf(kPanel, "color2Anim")}},
            {"part2/greenColor", 3.25, kGrid, nullptr,
             {timelineOf(kPanel, "color2Working"), 1, timelineOf(kPanel, "spoonAnim")}},
            {"part2/spoon", 4.25, nullptr, "spoonWorking",
             {timelineOf(kPanel, "spoonWorking"), 1, timelineOf(kPanel, "shampooAnim")}},
            {"part2/bottle", 4.25, kGrid, nullptr,
             {timelineOf(kPanel, "shampooWorking"), 1, timelineOf("levelUpMenu.csb", "enter")}},
        };
        return all;
    }
};

TEST_F(GamePlaySceneThirdTest, OnlyTheMarkedIngredientCanBeTaken) {
    seconds(4.1);
    const std::size_t from = mark();
    drag("item2", "basket2", 12);
    EXPECT_TRUE(near(node("item2")->getPosition(), kItem2Home)) << "it did not follow the finger";
    EXPECT_TRUE(visible("item2"));
    EXPECT_EQ(effectsSince(from, kInBasket), 0);
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "indi2"}}), 0);
    EXPECT_GT(node("shiner")->getNumberOfRunningActions(), 0u) << "the sparkle still bobs over the first";
}

TEST_F(GamePlaySceneThirdTest, LetGoAwayFromTheBasketItGoesHomeAndTheSparkleBobsAgain) {
    seconds(4.1);
    Node* item = node("item1");
    Node* shiner = node("shiner");
    down(kItem1Home);
    EXPECT_EQ(shiner->getNumberOfRunningActions(), 0u) << "picked up, the sparkle stops";
    move(kAwayFromTheBasket);
    EXPECT_TRUE(near(item->getPosition(), kAwayFromTheBasket));
    const std::size_t release = mark();
    up(kAwayFromTheBasket);
    EXPECT_NE(find("timeline-pause", {{"file", kShampooScene}, {"frame", "65"}}, release), Trace::npos)
        << "the indicator stops at its rest frame";
    seconds(0.4);
    EXPECT_EQ(shiner->getNumberOfRunningActions(), 0u);
    seconds(0.2);
    EXPECT_TRUE(near(item->getPosition(), kItem1Home));
    EXPECT_GT(shiner->getNumberOfRunningActions(), 0u) << "it bobs again half a second after the release";
    EXPECT_EQ(effectsSince(release, kInBasket), 0);
    // Still the one to take.
    drag("item1", "basket2", 12);
    EXPECT_EQ(effectsSince(release, kInBasket), 1);
    EXPECT_FALSE(visible("item1"));
}

TEST_F(GamePlaySceneThirdTest, TheMakingStepsCannotBeTakenOutOfOrder) {
    ASSERT_TRUE(playToMaking());
    const std::size_t from = mark();
    for (const char* early : {"part2/btn2", "part2/btn3", "part2/btn4", "part2/greenColor", "part2/spoon", "part2/bottle"})
        tap(early);
    EXPECT_EQ(countSince(from, "effect", {{"path", "sounds/shampoo-make/touches-on-grid-buttons.mp3"}}), 0);
    EXPECT_FALSE(visible("bowlBack"));
    tap("part2/btn1");
    tap("part2/btn2");  // its turn comes a second after the wood
    EXPECT_FALSE(visible("bowlBack"));
    EXPECT_TRUE(visible("woods"));
}

TEST_F(GamePlaySceneThirdTest, EachStepShowsAndHidesItsParts) {
    ASSERT_TRUE(playToMaking());
    tap("part2/btn1");
    EXPECT_TRUE(visible("woods"));
    EXPECT_GT(node("woods")->getNumberOfRunningActions(), 0u) << "the wood turns round";
    ASSERT_TRUE(waitForAnim(kPanel, "btn2Anim", 1.1));
    tap("part2/btn2");
    for (const char* part : {"bowlBack", "bowlFront1", "bowlFront2"}) EXPECT_TRUE(visible(part)) << part;
    ASSERT_TRUE(waitForAnim(kPanel, "btn3Anim", 1.1));
    tap("part2/btn3");
    ASSERT_TRUE(waitForAnim(kPanel, "btn4Anim", 2.3));

    // The first colour: the bottle goes while it drips, and the dripping loops until it is in.
    std::size_t from = mark();
    tap("part2/btn4");
    EXPECT_FALSE(visible("part2/btn4"));
    EXPECT_EQ(countSince(from, "effect", {{"path", kDrop}, {"loop", "true"}}), 1);
    seconds(3.1);
    EXPECT_EQ(countSince(from, "effects-stop"), 0) << "still dripping";
    ASSERT_TRUE(waitForAnim(kPanel, "color2Anim", 0.3));
    EXPECT_EQ(countSince(from, "effects-stop"), 1);
    EXPECT_TRUE(visible("part2/btn4")) << "back in the row";

    from = mark();
    tap("part2/greenColor");
    seconds(4.1);
    EXPECT_EQ(countSince(from, "effects-stop"), 0) << "still dripping";
    ASSERT_TRUE(waitForAnim(kPanel, "spoonAnim", 0.3));
    EXPECT_EQ(countSince(from, "effects-stop"), 1);

    tap("part2/spoon");
    EXPECT_TRUE(visible("ParticleSteam"));
    seconds(4.1);
    EXPECT_TRUE(visible("ParticleSteam"));
    ASSERT_TRUE(waitForAnim(kPanel, "shampooAnim", 0.3));
    EXPECT_FALSE(visible("ParticleSteam"));

    tap("part2/bottle");
    seconds(0.9);
    EXPECT_FALSE(visible("hairParticle"));
    seconds(0.2);
    EXPECT_TRUE(visible("hairParticle")) << "her hair grows";
    seconds(3.0);
    EXPECT_TRUE(visible("hairParticle"));
    seconds(0.2);
    EXPECT_FALSE(visible("hairParticle"));
    EXPECT_TRUE(waitForAnim("levelUpMenu.csb", "enter", 2.1));
}

// Each ingredient can be taken 4.25 s after the one before it was dropped into the
// basket, and not a frame before: picked up, it follows the finger at once.
TEST_F(GamePlaySceneThirdTest, EachIngredientCanBeTakenAtItsMomentNotAFrameBefore) {
    seconds(4.1);
    for (int n = 1; n < 8; ++n) {
        const std::string item = "item" + std::to_string(n), next = "item" + std::to_string(n + 1);
        SCOPED_TRACE(item);
        const std::size_t from = mark();
        drag(item, "basket2", 12);
        const std::size_t dropped = find("effect", {{"path", kInBasket}}, from);
        ASSERT_NE(dropped, Trace::npos);
        const Vec2 home = node(next)->getPosition();
        const Vec2 grip = centre(next);
        // Down on it and a move away from the basket, then up there: taken, it stands
        // where the finger left it until its way home begins.
        auto takeIt = [&] {
            EventDispatcher::instance().touchBegan(0, grip);
            EventDispatcher::instance().touchMoved(0, grip + Vec2(0, 40));
            EventDispatcher::instance().touchEnded(0, grip + Vec2(0, 40));
        };
        auto taken = [&] { return near(node(next)->getPosition(), home) ? 0 : 1; };
        expectAnswersFromItsMoment(next.c_str(), Trace::instance().events()[dropped].t, 4.25, takeIt, taken);
        seconds(0.6);  // home again
    }
}

// The making steps, each pressed at the moment the one before it opens it, and not a
// frame before, and again in every frame of the 0.2 s after: the step's own sound or
// animation tells that it answered, once.
TEST_F(GamePlaySceneThirdTest, EachMakingStepAnswersAtItsMomentNotAFrameBefore) {
    ASSERT_TRUE(playToMaking());
    double since = Trace::instance().now();
    touchNow(centre("part2/btn1"));  // the wood
    frames(1);
    for (const MakingStep& s : makingSteps()) {
        auto answered = [&s] {
            return s.effect ? effectsSince(0, s.effect)
                            : countSince(0, "timeline", {{"file", kPanel}, {"anim", s.anim}});
        };
        since = expectAnswersFromItsMoment(s.node, since, s.delay, s.node, answered, true);
    }
}

// The wood and every making step after it pressed at its moment and again in every
// frame of the 0.2 s after: its animation (the wood and the bowl: the pause that stops
// their hint) comes once, its work ends in one completion burst, and the next step's
// hint plays once.
TEST_F(GamePlaySceneThirdTest, AMakingStepPressedAgainGivesItsWorkAndTheNextStepOnce) {
    ASSERT_TRUE(playToMaking());
    double since = expectGivesOnce("wood", Trace::instance().now(), 0, "part2/btn1",
                                   {pauseOf(kPanel, 0), 1, timelineOf(kPanel, "btn2Anim")}, 3);
    for (const MakingStep& s : makingSteps()) since = expectGivesOnce(s.node, since, s.delay, s.node, s.gives, 8);
}

// After the eighth ingredient the popup comes with "text4" alone.
TEST_F(GamePlaySceneThirdTest, TheFoundAllPopupShowsItsTextAlone) {
    seconds(4.1);
    for (int n = 1; n <= 8; ++n) {
        drag("item" + std::to_string(n), "basket2", 12);
        if (n < 8) seconds(4.3);
    }
    EXPECT_GE(expectPopupTexts({"text4"}, 14), static_cast<int>(4.5 * 30));
}
