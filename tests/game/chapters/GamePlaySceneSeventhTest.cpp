#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/chapters/GamePlaySceneSeventh.h"
#include "game/chapters/ScenePlay.h"

using namespace eng;
using testing_support::ScenePlay;

namespace {

constexpr const char* kScene = "gamePlayScene7.csb";
constexpr const char* kRubbing = "sounds/colour-hairs/colour-rubing.mp3";
constexpr const char* kWrong = "sounds/colour-hairs/pick-wrong-box.mp3";
constexpr Vec2 kBrushHomes[3] = {{243.88f, 69.04f}, {406.42f, 61.49f}, {567.46f, 77.25f}};

}  // namespace

class GamePlaySceneSeventhTest : public ScenePlay {
protected:
    void SetUp() override {
        ScenePlay::SetUp();
        start(&GamePlaySceneSeventh::createScene);
    }
    static GamePlaySceneSeventh* scene() { return layer<GamePlaySceneSeventh>(); }
    static std::string box(int c) { return "colorBtn" + std::to_string(c); }
    static std::string brush(int c) { return "brush" + std::to_string(c); }
    /// The colour the girl in turn `g` (0 girl 1, 1 girl 2) is asked for.
    static int target(int g) { return scene()->targetOf(g); }

    /// The boxes wait for a tap (the intro is 8.25 s).
    void toColourPick() { ASSERT_TRUE(waitForAnim(kScene, "handAnim", 10)); }
    /// The right box, then the pouring until the brush pulses.
    void toBrush(int g) {
        tap(box(target(g)));
        ASSERT_TRUE(waitForAnim(kScene, "brushAnim" + std::to_string(target(g)), 5));
    }
    /// Down on the ready brush, onto the hair, `steps` moves there (the first one included).
    void rub(int c, int steps, bool lift = true) {
        const Vec2 hair = centre("rect");
        down(centre(brush(c)));
        for (int i = 0; i < steps; ++i) move(hair + Vec2(static_cast<float>(i % 2), 0));
        if (lift) up(hair);
    }
    /// A whole turn for girl g, to the tick.
    void playTurn(int g) {
        toColourPick();
        toBrush(g);
        rub(target(g), 251);
        seconds(0.6);
        tap("btn2");
        seconds(0.7);
        tap("grid/1");
        tap("grid/tick");
    }
};

TEST_F(GamePlaySceneSeventhTest, TheFirstColourComesFromTheGeneratorAndTheCardShowsIt) {
    for (long seed : {1L, 2L, 3L, 7L, 11L}) {
        srand48(seed);
        const long first = lrand48();
        srand48(seed);
        start(&GamePlaySceneSeventh::createScene);
        ASSERT_NE(scene(), nullptr);
        EXPECT_EQ(target(0), static_cast<int>(first % 3)) << "seed " << seed;
        auto* card = dynamic_cast<Sprite*>(node("popup/bg/color"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getTextureName(), "7th/" + std::to_string(target(0)) + ".png");
    }
}

TEST_F(GamePlaySceneSeventhTest, WrongBoxesOnlyShakeAndTheRightOneStillWorks) {
    toColourPick();
    const int c = target(0);
    const std::size_t from = mark();
    for (int o = 0; o < 3; ++o) {
        if (o == c) continue;
        tap(box(o));
        tap(box(o));
    }
    seconds(0.5);
    EXPECT_EQ(effectsSince(from, kWrong), 4);
    EXPECT_EQ(countSince(from, "timeline", {{"file", kScene}}), 0) << "nothing is poured";
    for (int o = 0; o < 3; ++o) EXPECT_NEAR(node(box(o))->getScaleX(), 1.0f, 1e-3) << "each box is back to size";
    toBrush(0);
    EXPECT_EQ(countSince(from, "timeline", {{"file", kScene}, {"anim", "color" + std::to_string(c)}}), 1);
}

TEST_F(GamePlaySceneSeventhTest, TheBrushCannotBeTakenBeforeItPulses) {
    toColourPick();
    const int c = target(0);
    tap(box(c));
    seconds(3);  // dipped, not yet ready
    const Vec2 home = node(brush(c))->getPosition();
    rub(c, 20);
    EXPECT_EQ(node(brush(c))->getPosition(), home);
    EXPECT_EQ(node("rect2")->getOpacity(), 0);
}

TEST_F(GamePlaySceneSeventhTest, RubbingAwayFromTheHairAddsNothingAndAnEarlyReleaseKeepsTheProgress) {
    toColourPick();
    toBrush(0);
    const int c = target(0);
    down(centre(brush(c)));
    move({800, 100});  // far from the hair
    move({801, 100});
    EXPECT_TRUE(near(node(brush(c))->getPosition(), {801, 100})) << "the brush follows the finger";
    EXPECT_EQ(node("rect2")->getOpacity(), 0);
    up({801, 100});

    rub(c, 100);
    EXPECT_EQ(node("rect2")->getOpacity(), 100);
    seconds(0.6);
    EXPECT_TRUE(near(node(brush(c))->getPosition(), kBrushHomes[c])) << "home in 0.5 s";
    EXPECT_EQ(node("girl1/hairs")->getOpacity(), 155);
    EXPECT_EQ(node("girl1/colorHair1")->getOpacity(), 100);

    const std::size_t from = mark();
    rub(c, 150, false);  // up to 250: full, not yet done
    EXPECT_EQ(node("rect2")->getOpacity(), 250);
    EXPECT_EQ(effectsSince(from, "sounds/completion.mp3"), 0);
    move(centre("rect"));  // the completing move
    EXPECT_EQ(effectsSince(from, "sounds/completion.mp3"), 1);
    EXPECT_EQ(scene()->rubbingSteps(), 0);
    up(centre("rect"));
    EXPECT_EQ(node("girl1/hairs")->getOpacity(), 5);
    EXPECT_EQ(node("girl1/colorHair6")->getOpacity(), 250);
    EXPECT_FALSE(node("girl1/longHair2Bone")->isVisible());
}

TEST_F(GamePlaySceneSeventhTest, TheRubbingSoundRestartsItsCountEachTurn) {
    toColourPick();
    toBrush(0);
    std::size_t from = mark();
    rub(target(0), 251);
    EXPECT_EQ(effectsSince(from, kRubbing), 8) << "steps 30 ... 240";
    seconds(0.6);
    tap("btn2");
    seconds(0.7);
    tap("grid/tick");
    toColourPick();
    toBrush(1);
    from = mark();
    rub(target(1), 30);
    EXPECT_EQ(effectsSince(from, kRubbing), 1) << "the 30th step of the new turn";
}

TEST_F(GamePlaySceneSeventhTest, RibbonTapsRepeatAndTheThirdTurnStartsGirl1WhereHerFirstLeftHer) {
    playTurn(0);
    Sprite* ribbon = dynamic_cast<Sprite*>(node("girl1/headRibbon"));
    ASSERT_NE(ribbon, nullptr);
    EXPECT_TRUE(ribbon->isVisible());
    playTurn(1);
    toColourPick();
    // Turn 3: the cap is brown again, the other brown layers stay at 5, the colour layers start anew.
    EXPECT_EQ(node("girl1/hairs")->getOpacity(), 255);
    EXPECT_EQ(node("girl1/leftHair1")->getOpacity(), 5);
    EXPECT_EQ(node("girl1/colorHair1")->getOpacity(), 0);
    toBrush(0);
    rub(target(0), 251);
    EXPECT_EQ(node("girl1/leftHair1")->getOpacity(), 0) << "down to 0 and no further";
    EXPECT_EQ(node("girl1/hairs")->getOpacity(), 5);

    seconds(0.6);
    tap("btn2");
    seconds(0.7);
    const std::size_t from = mark();
    for (int i = 0; i < 5; ++i) tap("grid/" + std::to_string(i % 3));
    int voices = 0;
    for (int r = 0; r < 4; ++r) voices += effectsSince(from, "sounds/colour-hairs/speaking/" + std::to_string(r) + ".mp3");
    EXPECT_EQ(voices, 5) << "every tap a ribbon and its word";
    tap("grid/tick");
    EXPECT_NE(find("timeline", {{"file", "levelUpMenu.csb"}, {"anim", "enter"}}, from), Trace::npos)
        << "the popup at once";
    EXPECT_EQ(scene()->turnsOf(0), 2);
    EXPECT_EQ(scene()->turnsOf(1), 1);
}

TEST_F(GamePlaySceneSeventhTest, NextLeadsToTheMakeupSceneSilentlyInEveryPhase) {
    struct Case {
        const char* phase;
        int steps;  // how far the chapter is played first
    } cases[] = {{"intro", 0}, {"colour pick", 1}, {"brush ready", 2}};
    for (const Case& c : cases) {
        start(&GamePlaySceneSeventh::createScene);
        seconds(3.2);
        if (c.steps >= 1) toColourPick();
        if (c.steps >= 2) toBrush(0);
        const std::size_t from = mark();
        tap(Vec2{920, 161});
        EXPECT_NE(find("scene", {{"name", "GamePlaySceneEight"}}, from), Trace::npos) << c.phase;
        EXPECT_EQ(effectsSince(from, "sounds/selection.mp3"), 0) << c.phase;
    }
}

// The steps of a turn a player can hit, each in a fresh scene played up to just before
// it: the brush 4.66 s after the right box and girl 2's boxes 1.75 s after girl 1's
// tick, each touched a frame before its moment and at it; the ribbon button, opened by
// the move that completes the rubbing, and the tick, opened by the ribbon button, each
// tapped just before the touch that opens it and just after. The early touch does
// nothing, the one at the moment answers (a tapped step once, however often it is
// tapped in the next 0.2 s).
TEST_F(GamePlaySceneSeventhTest, EachStepOfATurnAnswersAtItsMomentNotAFrameBefore) {
    // Her colour is drawn as her turn is set up: until then every box is tried.
    auto girl2Picks = [] {
        if (target(1) >= 0) {
            touchNow(centre(box(target(1))));
            return;
        }
        for (int b = 0; b < 3; ++b) touchNow(centre(box(b)));
    };
    auto tapNow = [this](const std::string& path) {
        const double t = Trace::instance().now();
        touchNow(centre(path));
        frames(1);
        return t;
    };
    struct Step {
        const char* what;
        std::function<double()> setUp;  // answers the time the delay counts from
        double delay;
        std::function<void()> opens;    // instead of a delay: the touch that opens it
        std::function<void()> touch;
        std::function<int()> answers;
        bool once;
    };
    const std::vector<Step> steps = {
        {"brush",
         [&] {
             toColourPick();
             return tapNow(box(target(0)));
         },
         2.16 + 2.5, nullptr, [] { touchNow(centre(brush(target(0)))); },
         [] {
             const std::string held = std::to_string(250 * (target(0) + 1));  // the brush's frame
             return countSince(0, "timeline-pause", {{"file", kScene}, {"frame", held}});
         },
         false},
        {"ribbon button",
         [this] {
             toColourPick();
             toBrush(0);
             rub(target(0), 250);  // one move short
             seconds(0.6);         // the brush home again
             return 0.0;
         },
         0, [this] { rub(target(0), 1); }, [] { touchNow(centre("btn2")); },
         [] { return countSince(0, "timeline-pause", {{"file", kScene}, {"frame", "820"}}); }, true},
        {"tick",
         [this] {
             toColourPick();
             toBrush(0);
             rub(target(0), 251);
             seconds(0.6);
             return 0.0;
         },
         0,
         [this] {
             touchNow(centre("btn2"));
             frames(1);
         },
         [] { touchNow(centre("grid/tick")); }, [] { return scene()->turnsOf(0); }, true},
        {"girl 2's box",
         [&] {
             toColourPick();
             toBrush(0);
             rub(target(0), 251);
             seconds(0.6);
             tap("btn2");
             seconds(0.7);
             tap("grid/1");
             return tapNow("grid/tick");
         },
         0.5 + 1.25, nullptr, girl2Picks,
         [] { return effectsSince(0, "sounds/colour-hairs/pick-correct-box.mp3") + effectsSince(0, kWrong); }, true},
    };
    for (const Step& s : steps) {
        start(&GamePlaySceneSeventh::createScene);
        const double since = s.setUp();
        if (s.opens)
            expectAnswersOnceOpened(s.what, s.opens, s.touch, s.answers, s.once);
        else
            expectAnswersFromItsMoment(s.what, since, s.delay, s.touch, s.answers, s.once);
    }
}

// A turn's tapped steps, each tapped when it opens and again in every frame of the 0.2 s
// after: the right box pours once and readies the brush once, the ribbon button opens
// the grid once (told by its sound), the tick brings the card back once and opens the
// next girl's boxes once, and her right box pours once.
TEST_F(GamePlaySceneSeventhTest, ATappedStepTappedAgainGivesItsWorkAndTheNextStepOnce) {
    auto boxOf = [](int c) {
        return Gives{timelineOf(kScene, "color" + std::to_string(c)), 0,
                     timelineOf(kScene, "brushAnim" + std::to_string(c))};
    };
    auto now = [] { return Trace::instance().now(); };
    toColourPick();
    expectGivesOnce("girl 1's box", now(), 0, box(target(0)), boxOf(target(0)), 6);
    rub(target(0), 251);
    seconds(0.6);
    expectGivesOnce("ribbon button", now(), 0, "btn2",
                    {pauseOf(kScene, 820), 0, soundOf("sounds/sleeping-scene/blanket-drag.mp3")}, 1);
    seconds(0.7);
    tap("grid/1");
    expectGivesOnce("tick", now(), 0, "grid/tick",
                    {timelineOf("popupScene7.csb", "anim1"), 0, timelineOf(kScene, "handAnim")}, 3,
                    [] { return scene()->turnsOf(0); });
    expectGivesOnce("girl 2's box", now(), 0, box(target(1)), boxOf(target(1)), 6);
}
