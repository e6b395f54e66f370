/*
 * Plays the sleeping scene through simulated touches and checks the nodes it leaves and the events
 * it logs. A test usually brings the scene to a stage with playUpTo, takes a mark in the trace,
 * acts with down, move, up, tap or drag, and counts sounds and animations from that mark on. The
 * mark has to come just before the action, or events from the play leading up to it would be
 * counted too. Game time passes through seconds and waitFor, so the delays checked are game time.
 * Loops that try several cases call start again for each, and nodes have to be looked up after
 * that call.
 */
#include <gtest/gtest.h>


#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "game/chapters/ChapterList.h"
#include "game/chapters/SleepingScenePlay.h"

using namespace eng;
using testing_support::SleepingScenePlay;

namespace {

// Resting places the blanket and the brush must return to when they are let go without finishing
// their step.
constexpr Vec2 kBlanketHome{65.82f, 512.6f};
constexpr Vec2 kBrushHome{584.06f, 428.33f};
constexpr const char* kInPlace = "sounds/sleeping-scene/drag-items-on-place.mp3";
constexpr const char* kBlanketDrag = "sounds/sleeping-scene/blanket-drag.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr const char* kBrushWorks = "sounds/sleeping-scene/paint-brush-working.mp3";
constexpr const char* kPaintNow = "sounds/sleeping-scene/speaking/when-do-painting (1).mp3";
// The four sprites painted as one: a style gives them all the same texture, and a stroke on either
// girl raises the opacity of all four.
constexpr const char* kOverlays[] = {"girl1Style", "girl2Style", "girl1Dummy/flower", "girl2Dummy/flower"};
// Tolerance for timed events, which can land a frame off the exact moment. A 0.5 s delay checked
// with it passes from about 0.467 to 0.533 s.
constexpr double kFrame = 1.0 / 30;

}  // namespace

class GamePlaySceneFirstTest : public SleepingScenePlay {
protected:
    // Gives null when the node is not a Sprite, and the tests dereference the result directly, so
    // pass only paths of sprites.
    static Sprite* sprite(const std::string& path) { return dynamic_cast<Sprite*>(node(path)); }
    /// The frame's touch sparkle: the tiny explosion directly on the scene's layer.
    static ParticleSystem* sparkle() {
        // Relies on the layer being the running scene's first child. Only that layer's direct
        // children are searched, so an emitter of the same file nested deeper is not found.
        Node* layer = Director::instance().getRunningScene()->getChildren().front().get();
        for (auto& c : layer->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && p->file() == "particles/tinyExp.plist") return p;
        return nullptr;
    }
};

TEST_F(GamePlaySceneFirstTest, TouchBeforeTheIntroEndsOnlyMovesTheEyeAndSparkles) {
    seconds(3);  // the exit panel's closed gate is open again
    const std::size_t from = mark();
    Node* eye = node("girl1/lenz");
    ASSERT_NE(eye, nullptr);
    // A copy, so it keeps the resting place while the eye itself moves.
    const Vec2 rest = eye->getPosition();

    down(centre("workingBlanket"));
    EXPECT_NE(eye->getPosition(), rest) << "the eye looks towards the finger";
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_TRUE(sparkle()->isActive());
    // Over 230 units to the right of the blanket's home, so a blanket that followed the finger
    // would fail the position check below.
    move({300, 560});
    up({300, 560});

    EXPECT_EQ(eye->getPosition(), rest) << "the eye is back at rest when the finger lifts";
    EXPECT_FALSE(sparkle()->isActive());
    EXPECT_TRUE(near(node("workingBlanket")->getPosition(), kBlanketHome)) << "the blanket is not ready yet";
    EXPECT_EQ(effectsSince(from, kBlanketDrag), 0);
}

TEST_F(GamePlaySceneFirstTest, ClosedGateRefusesTheTouchBeforeTheEyeMoves) {
    Node* eye = node("girl1/lenz");
    const Vec2 rest = eye->getPosition();
    // Closes the gate by hand, so the test does not depend on how long the intro keeps it closed.
    // The sparkle must still exist, only inactive, since it is dereferenced below.
    SettingsStore::instance().setBool(key::touchState, false);
    down({100, 600});
    EXPECT_EQ(eye->getPosition(), rest);
    EXPECT_FALSE(sparkle()->isActive());
}

TEST_F(GamePlaySceneFirstTest, BlanketReleasedAwayGoesHomeAndItsHintReturnsHalfASecondLater) {
    playUpTo(Stage::FirstBlanket);
    Node* blanket = node("workingBlanket");
    std::size_t from = mark();
    down(centre("workingBlanket"));
    EXPECT_NE(find("timeline-pause", {{"frame", "50"}}, from), Trace::npos) << "the hint hand stops";
    EXPECT_EQ(effectsSince(from, kBlanketDrag), 1);
    move({300, 560});
    EXPECT_TRUE(near(blanket->getPosition(), {300, 560})) << "the blanket follows the finger, no grab offset";

    // Marked again so that the hint played on the way to this stage does not count as the
    // returning one.
    from = mark();
    const double releasedAt = Trace::instance().now();
    up({300, 560});
    seconds(0.3);
    EXPECT_FALSE(near(blanket->getPosition(), kBlanketHome)) << "still on its way home";
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "handAnim"}}), 0);
    ASSERT_TRUE(waitFor("timeline", {{"anim", "handAnim"}}, 0.5, from));
    EXPECT_NEAR(timeOf(find("timeline", {{"anim", "handAnim"}}, from)) - releasedAt, 0.5, kFrame + 1e-6);
    EXPECT_TRUE(near(blanket->getPosition(), kBlanketHome));
    EXPECT_FALSE(node("blanket0")->isVisible());
}

TEST_F(GamePlaySceneFirstTest, BlanketCaughtOnItsWayHomeStaysUnderTheFinger) {
    playUpTo(Stage::FirstBlanket);
    Node* blanket = node("workingBlanket");
    down(centre("workingBlanket"));
    move({300, 560});
    up({300, 560});
    // The trip home takes 0.5 s, so the blanket is caught in mid-flight, and the next touch has to
    // aim at its current position.
    seconds(0.2);

    const std::size_t from = mark();
    down(blanket->getPosition());
    move({250, 450});
    // Longer than the 0.3 s left of the trip, so a trip or a hint that had not been cancelled
    // would show by now.
    seconds(1);
    EXPECT_TRUE(near(blanket->getPosition(), {250, 450})) << "the trip home stopped when it was picked up";
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "handAnim"}}), 0) << "no hint in the middle of a drag";
    up({250, 450});
}

TEST_F(GamePlaySceneFirstTest, BlanketReleasedOverTheBedWithoutAMoveThereGoesHome) {
    playUpTo(Stage::FirstBlanket);
    down(centre("workingBlanket"));
    up(centre("blanket0"));
    seconds(0.6);
    EXPECT_TRUE(near(node("workingBlanket")->getPosition(), kBlanketHome));
    EXPECT_FALSE(node("blanket0")->isVisible()) << "a drop happens only on a move";
}

TEST_F(GamePlaySceneFirstTest, GirlTappedBeforeSheWalksInStaysPut) {
    playUpTo(Stage::FirstBlanket);
    drag("workingBlanket", "blanket0");
    seconds(1);  // the bed is being made; the girl comes 2 s after the drop
    const std::size_t from = mark();
    // The same point is checked below as her place when her hint plays, so a tap that was wrongly
    // accepted would have sent her away from it.
    tap(Vec2{801.31f, 306.38f});
    EXPECT_EQ(effectsSince(from, kInPlace), 0);
    ASSERT_TRUE(waitForAnim(kScene, "girlHandAnim", 3));
    EXPECT_TRUE(near(node("girl1")->getPosition(), {801.31f, 306.38f}));
}

TEST_F(GamePlaySceneFirstTest, GirlTappedTwiceGoesToBedOnce) {
    struct Case {
        Stage stage;
        const char* girl;
        Vec2 bed;
        float scale;
        const char* dummy;
        double delay;
        const char* next;
    } cases[] = {
        {Stage::FirstGirl, "girl1", {399.79f, 269.21f}, 0.25f, "girl1Dummy", 0.5, "hand2Anim"},
        {Stage::SecondGirl, "girl2", {653.05f, 477.46f}, 0.2f, "girl2Dummy", 1.0, "btn2Anim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.girl);
        start();
        playUpTo(c.stage);
        Node* girl = node(c.girl);
        const std::size_t from = mark();
        // Taken before the first tap, so the second one lands where she stood. The third tap, 0.2
        // s later, looks her position up again to hit her on the way to bed.
        const Vec2 at = centre(c.girl);
        tap(at);
        tap(at);
        seconds(0.2);
        tap(centre(c.girl));
        // For girl1 this ends at least 0.8 s after the first tap (0.2 + 0.5 + 0.1), late enough
        // for a doubled next hint to be counted.
        seconds(c.delay + 0.1);
        EXPECT_EQ(effectsSince(from, kInPlace), 1);
        EXPECT_EQ(countSince(from, "timeline", {{"anim", c.next}}), 1);
        EXPECT_TRUE(near(girl->getPosition(), c.bed));
        EXPECT_NEAR(girl->getScale(), c.scale, 1e-4);
        EXPECT_FALSE(girl->isVisible());
        EXPECT_TRUE(node(c.dummy)->isVisible());
    }
}

TEST_F(GamePlaySceneFirstTest, LastPatternChosenCoversBothBlankets) {
    playUpTo(Stage::PatternPanel);
    const std::size_t from = mark();
    tap("grid/gb3");
    tap("grid/gb5");
    // Both picks are accepted and heard; the later one replaces the texture on both blankets.
    EXPECT_EQ(effectsSince(from, "sounds/sleeping-scene/colour-of-blanket.mp3"), 2);
    EXPECT_EQ(sprite("blanket0")->getTextureName(), "blanketData/5.png");
    EXPECT_EQ(sprite("blanket1")->getTextureName(), "blanketData/5.png");
    EXPECT_TRUE(node("blanket0")->isVisible());
}

TEST_F(GamePlaySceneFirstTest, CloseButtonTappedTwiceWhileThePanelLeavesEnablesThePuzzleOnce) {
    playUpTo(Stage::PatternPanel);
    const std::size_t from = mark();
    tap("grid/crossBtn");
    tap("grid/crossBtn");  // the panel is still on its way out
    seconds(1.2);
    tap("btn3");
    seconds(2);
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "gridBack"}}), 1);
    // A second close tap that got through would enable the button again and show here as a second
    // btn3Anim.
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "btn3Anim"}}), 1);
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "fairyPuzzleCome"}}), 1);
    EXPECT_TRUE(near(node("fairyPuzzle")->getPosition(), {130, 230})) << "nothing cut the panel's entrance short";
}

TEST_F(GamePlaySceneFirstTest, ColourChoiceIsWrittenAndGivesItsBrushAndStyles) {
    const char* brushes[] = {"color/red.png", "color/blue.png", "color/green.png"};
    for (int colour = 1; colour <= 3; ++colour) {
        SCOPED_TRACE(colour);
        start();
        playUpTo(Stage::ColourPanel);
        // The default of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(SettingsStore::instance().getInt(key::colorVal, -1), 0) << "written 0 when the scene was made";
        const std::size_t from = mark();
        tap("colorGrid/" + std::to_string(colour));
        EXPECT_NE(find("setting", {{"key", "colorVal"}, {"value", std::to_string(colour)}}, from), Trace::npos);
        // The textures change with the colour tap itself: colour 2 gives style 3 the file
        // color/2/3.png.
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(sprite("styleGrid/" + std::to_string(j))->getTextureName(),
                      "color/" + std::to_string(colour) + "/" + std::to_string(j) + ".png");
        seconds(0.6);
        tap("styleGrid/2");
        EXPECT_TRUE(node("redBrush")->isVisible());
        EXPECT_EQ(sprite("redBrush")->getTextureName(), brushes[colour - 1]);
        for (const char* overlay : kOverlays) {
            EXPECT_EQ(sprite(overlay)->getTextureName(), "color/" + std::to_string(colour) + "/2.png") << overlay;
            // The style sets the texture but leaves the overlays transparent; only brush strokes
            // make them show.
            EXPECT_EQ(opacity(overlay), 0) << overlay;
        }
    }
}

TEST_F(GamePlaySceneFirstTest, StylePanelLeavesBeforeASecondPick) {
    // The 3 is the colour picked on the way, hence color/3/1.png and the stored 3 below.
    playUpTo(Stage::StylePanel, 3);
    // Saved while the panel is in place. Asked for later, the centre would have left with the
    // panel, and the tap would miss the spot being tested.
    const Vec2 secondStyle = centre("styleGrid/2");
    tap("styleGrid/1");
    seconds(0.6);
    const std::size_t from = mark();
    tap(secondStyle);
    EXPECT_EQ(effectsSince(from, kPaintNow), 0);
    EXPECT_TRUE(near(node("styleGrid")->getPosition(), {587.69f, -270.77f}));
    EXPECT_TRUE(near(node("colorGrid")->getPosition(), {577.69f, -206.12f}));
    for (const char* overlay : kOverlays) EXPECT_EQ(sprite(overlay)->getTextureName(), "color/3/1.png") << overlay;
    EXPECT_EQ(SettingsStore::instance().getInt(key::colorVal), 3);
}

TEST_F(GamePlaySceneFirstTest, PaintingNeedsExactlyTheCountedMoves) {
    for (const char* girl : {"girl1Style", "girl2Style"}) {
        SCOPED_TRACE(girl);
        start();
        playUpTo(Stage::Painting);
        const std::size_t from = mark();
        down(centre("redBrush"));
        const Vec2 at = centre(girl);
        // Each move over a girl adds one unit of opacity, and the press adds none, so 230 moves
        // give exactly 230. The x offset alternates between 0 and 1 so that successive moves
        // differ.
        for (int i = 0; i < 230; ++i) move(at + Vec2(static_cast<float>(i % 2), 0));
        for (const char* overlay : kOverlays) EXPECT_EQ(opacity(overlay), 230) << overlay;
        EXPECT_EQ(effectsSince(from, kBrushWorks), 7) << "on the 30th, 60th, ... 210th move";
        EXPECT_EQ(effectsSince(from, kCompletion), 0);

        // The 231st move completes the painting: it finds 230 reached and sets the overlays to 255
        // instead of adding one.
        move(at);  // finds the painting full
        EXPECT_EQ(effectsSince(from, kCompletion), 1);
        for (const char* overlay : kOverlays) EXPECT_EQ(opacity(overlay), 255) << overlay;
        move(at + Vec2(1, 0));
        up(at);
        EXPECT_EQ(effectsSince(from, kCompletion), 1) << "the brush is no longer in hand";
        ASSERT_TRUE(waitFor("timeline", {{"file", "levelUpMenu.csb"}, {"anim", "enter"}}, 2.1, from));
        EXPECT_FALSE(node("redBrush")->isVisible());
        EXPECT_TRUE(near(node("redBrush")->getPosition(), kBrushHome));
        EXPECT_EQ(effectsSince(from, "sounds/sleeping-scene/speaking/when-do-painting (2).mp3"), 1);
    }
}

TEST_F(GamePlaySceneFirstTest, BrushKeptAwayFromTheGirlsPaintsNothingAndBobsAgainAtHome) {
    playUpTo(Stage::Painting);
    Node* brush = node("redBrush");
    down(centre("redBrush"));
    EXPECT_EQ(brush->getNumberOfRunningActions(), 0u) << "the bobbing stops in hand";
    move({820, 200});
    move({830, 210});
    EXPECT_TRUE(near(brush->getPosition(), {830, 210}));
    for (const char* overlay : kOverlays) EXPECT_EQ(opacity(overlay), 0) << overlay;

    const std::size_t from = mark();
    const double releasedAt = Trace::instance().now();
    up({830, 210});
    ASSERT_TRUE(waitFor("timeline", {{"anim", "handOnFace"}}, 0.7, from));
    EXPECT_NEAR(timeOf(find("timeline", {{"anim", "handOnFace"}}, from)) - releasedAt, 0.5, kFrame + 1e-6);
    // Allows 0.5 because the bobbing may already have begun. Since that is less than the rise of 1
    // asked for below, the last check can pass only if the brush moves after this point.
    EXPECT_TRUE(near(brush->getPosition(), kBrushHome, 0.5f));
    seconds(0.2);
    EXPECT_GT(brush->getPosition().y, kBrushHome.y + 1) << "bobbing again";
}

TEST_F(GamePlaySceneFirstTest, HomeAndNextLeaveInEveryState) {
    // Each of the 16 stages is tried with both buttons, 32 runs in all, each from a fresh scene
    // because the tap leaves the old one.
    const Stage stages[] = {Stage::Intro,         Stage::FirstBlanket, Stage::FirstGirl,    Stage::SecondBlanket,
                            Stage::SecondGirl,    Stage::PatternButton, Stage::PatternPanel, Stage::PuzzleButton,
                            Stage::Puzzle,        Stage::StickButton,  Stage::Stick,        Stage::ColourButton,
                            Stage::ColourPanel,   Stage::StylePanel,   Stage::Painting,     Stage::LevelUp};
    struct Button {
        const char* name;
        Vec2 at;
        const char* leadsTo;
    } buttons[] = {{"home", frameValues(1).home, "GamePlaySceneSelection"},
                   {"next", frameValues(1).next, "GamePlaySceneSecond"}};
    for (Stage stage : stages) {
        for (const Button& b : buttons) {
            SCOPED_TRACE(std::string(b.name) + " at stage " + std::to_string(static_cast<int>(stage)));
            start();
            playUpTo(stage);
            if (stage == Stage::Intro) seconds(3);  // the exit panel closes the gate for the first 3 s
            const std::size_t from = mark();
            tap(b.at);
            EXPECT_NE(find("scene", {{"name", b.leadsTo}}, from), Trace::npos);
            EXPECT_GE(effectsSince(from, "sounds/selection.mp3"), 1);
            // Exactly one scene change may be logged, so a button that led to the right scene but
            // switched twice would fail.
            EXPECT_EQ(countSince(from, "scene"), 1);
        }
    }
}
