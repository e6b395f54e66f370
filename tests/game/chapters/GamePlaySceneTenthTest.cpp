#include <gtest/gtest.h>

#include <vector>

#include "game/chapters/ShowScenePlay.h"

using namespace eng;
using testing_support::ShowScenePlay;

namespace {

constexpr const char* kGasPump = "sounds/show-scene/gas-pump.mp3";
constexpr const char* kPopperSound = "sounds/show-scene/party-poppers.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr Vec2 kPieceHome{118.17f, 254.37f};

}  // namespace

class GamePlaySceneTenthTest : public ShowScenePlay {
protected:
    static int walks(std::size_t from, const char* anim) {
        return countSince(from, "timeline", {{"file", kScene}, {"anim", anim}});
    }

    /// A tapped row: what is tapped, when it opens, what it gives.
    struct Row {
        const char* what;
        double delay;  // after the tap of the row before
        const char* node;
        Gives gives;
    };
    /// The rows from girl 1 to the balloons' button. Girl 1 opens 2 s after the first
    /// voice; the other delays are the sums of the row before's timed steps. Girl 2 opens
    /// a second after girl 1's burst, and the second tune 1.33 s after the first's.
    static const std::vector<Row>& rows() {
        static const std::vector<Row> all = {
            {"girl 1", 2, "girl1", {timelineOf(kScene, "girl1Walking"), 1, soundOf(kCompletion)}},
            {"girl 2", 2 + 6 + 1, "girl2", {timelineOf(kScene, "girl2Walking"), 1, timelineOf(kScene, "btn0Anim")}},
            {"music player", 2 + 6 + 1 + 1.33, "grid/btn0",
             {timelineOf(kScene, "btn0Come"), 1, timelineOf("piano.csb", "anim1")}},
            {"first tune", 1 + 1.33, "piano/btn",
             {timelineOf("piano.csb", "anim2"), 1, timelineOf("piano.csb", "anim1")}},
            {"second tune", 5 + 1.33, "piano/btn",
             {timelineOf("piano.csb", "anim2"), 1, timelineOf(kScene, "btn1Anim")}},
            {"balloons", 5 + 1.33 + 1.33 + 1.33, "grid/btn1", {timelineOf(kScene, "btn1Come"), 0, soundOf(kHoldIt)}},
        };
        return all;
    }
    /// The cake 0.5 s after the popper's last move, the one that completed it, and the
    /// knife 1 s after the cake.
    static const std::vector<Row>& cakeRows() {
        static const std::vector<Row> all = {
            {"cake", 0.5, "grid/btn3", {timelineOf(kScene, "cakeCome"), 0, timelineOf(kScene, "knifeAnim")}},
            {"knife", 1, "table/knife", {timelineOf(kScene, "cakeCutting"), 0, timelineOf(kScene, "cakeAnim")}},
        };
        return all;
    }
    /// A fresh scene with the gate (which the exit panel keeps closed for the first 3 s)
    /// opened by hand, so that girl 1's own moment can be hit: the first voice's time.
    double firstVoiceWithTheGateOpen() {
        frames(1);
        SettingsStore::instance().setBool(key::touchState, true);
        return timeOf("effect", "path", "sounds/show-scene/speaking/start.mp3");
    }
    /// Played up to the popper and swung in: the time of the move that completed it.
    double popperDone() {
        playUpTo(Stage::Popper);
        const std::size_t from = mark();
        swing(251);
        const std::size_t done = find("effect", {{"path", kCompletion}}, from);
        if (done == Trace::npos) ADD_FAILURE() << "the popper was not done";
        return done == Trace::npos ? 0 : Trace::instance().events()[done].t;
    }
};

TEST_F(GamePlaySceneTenthTest, TapsBeforeTheirStepAndRepeatedTapsDoNothing) {
    const std::size_t from = mark();
    seconds(1);
    tap("girl1");  // its flag opens 2 s after the entry
    tap("girl2");
    tap("grid/btn0");
    tap("piano/btn");
    EXPECT_EQ(walks(from, "girl1Walking"), 0);
    EXPECT_EQ(walks(from, "girl2Walking"), 0);
    EXPECT_EQ(walks(from, "btn0Come"), 0);
    EXPECT_EQ(countSince(from, "timeline", {{"file", "piano.csb"}, {"anim", "anim2"}}), 0);

    playUpTo(Stage::Girl1);
    tap("girl1");
    tap("girl1");
    EXPECT_EQ(walks(from, "girl1Walking"), 1) << "the flag goes off at the first tap";
    tap("girl2");
    EXPECT_EQ(walks(from, "girl2Walking"), 0) << "girl 2 waits until girl 1 has sung";
}

TEST_F(GamePlaySceneTenthTest, BalloonLetGoAtThreePointNineSecondsResetsAndNeedsAFullFourAgain) {
    playUpTo(Stage::Balloon0);
    Node* balloon = node("balloon/balloon0");
    Node* progress = node("balloon/progress");
    const Vec2 rest = balloon->getPosition();

    hold("balloon/balloon0", 3.9);
    seconds(0.2);
    EXPECT_NEAR(balloon->getScaleX(), 0.3f, 1e-3) << "shrunk back";
    EXPECT_NEAR(progress->getScaleX(), 0, 1e-3) << "the bar is empty again";
    EXPECT_EQ(balloon->getPosition(), rest) << "it did not fly";
    EXPECT_TRUE(node("balloon/handP")->isVisible());
    EXPECT_FALSE(node("balloon/holdOn")->isVisible());

    const std::size_t from = mark();
    down(centre("balloon/balloon0"));
    EXPECT_EQ(effectsSince(from, kGasPump), 1);
    seconds(3.9 - 1.0 / 30);
    EXPECT_EQ(balloon->getPosition(), rest) << "3.9 s into the second press it is still being pumped";
    seconds(0.2);
    up(centre("balloon/balloon0"));
    seconds(1);
    EXPECT_FALSE(balloon->isVisible()) << "full after four seconds, flown away and gone";
    EXPECT_TRUE(node("r1")->isVisible());
    EXPECT_TRUE(node("r3")->isVisible());
}

TEST_F(GamePlaySceneTenthTest, AnyTouchEndingWhileABalloonWaitsResetsItAndEndsTheIdleVoices) {
    playUpTo(Stage::Balloon0);
    const std::size_t from = mark();
    tap(Vec2{700, 100});  // nowhere near the balloon
    EXPECT_EQ(countSince(from, "timeline", {{"file", "balloon.csb"}, {"anim", "ballonBack"}}), 1);
    EXPECT_EQ(scene()->getNumberOfRunningActions(), 0u) << "every action of the layer stopped";
    seconds(13);
    int idle = 0;
    for (int n = 0; n <= 12; ++n) idle += effectsSince(from, "expressions/" + std::to_string(n) + ".mp3");
    EXPECT_EQ(idle, 0) << "the idle expressions are over for the rest of the scene";
    // The balloon itself still works.
    hold("balloon/balloon0", 4.2);
    EXPECT_TRUE(waitForEffect(kHoldIt, 2));
}

TEST_F(GamePlaySceneTenthTest, PopperProgressStaysAcrossAReleaseAndCompletesOnTheMoveAfterTheFullRect) {
    playUpTo(Stage::Popper);
    const std::size_t from = mark();
    swing(100);
    EXPECT_EQ(node("papperRect")->getOpacity(), 100);
    EXPECT_EQ(scene()->popperProgress(), 100);
    seconds(0.6);
    EXPECT_TRUE(node("grid/btn2")->isVisible()) << "the popper is back on its button";
    EXPECT_FALSE(node("papper")->isVisible());
    EXPECT_EQ(effectsSince(from, kPopperSound), 2) << "moves 50 and 100";

    swing(150);  // opacity 250: full, but not yet done
    EXPECT_EQ(node("papperRect")->getOpacity(), 250);
    EXPECT_EQ(effectsSince(from, "sounds/completion.mp3"), 0);
    EXPECT_EQ(effectsSince(from, kPopperSound), 5);
    seconds(0.6);
    swing(1);  // the next move inside completes it
    EXPECT_EQ(effectsSince(from, "sounds/completion.mp3"), 1);
    EXPECT_EQ(scene()->popperProgress(), 0);
    EXPECT_TRUE(waitForAnim(kScene, "btn3Anim", 1));
}

TEST_F(GamePlaySceneTenthTest, PieceLetGoAwayFromTheGirlGoesBackToTheTable) {
    playUpTo(Stage::Piece);
    Node* piece = node("table/piece");
    down(centre("table/piece"));
    EXPECT_TRUE(node("handPEating")->isVisible());
    move({760, 520});
    up({760, 520});
    seconds(0.6);
    EXPECT_TRUE(near(piece->getPosition(), kPieceHome));
    EXPECT_FALSE(node("handPEating")->isVisible());

    const std::size_t from = mark();
    playStep(Stage::Piece);  // taken again and fed
    EXPECT_EQ(countSince(from, "timeline", {{"file", "girl1SkeletonScene10.csb"}, {"anim", "eating"}}), 1);
}

TEST_F(GamePlaySceneTenthTest, EndScreenLinesTheButtonsUpAndOnlyThemAnswer) {
    playUpTo(Stage::End);
    seconds(1.2);
    auto* s = scene();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->anyStepOpen());
    EXPECT_TRUE(node("lastPopUp")->isVisible());
    EXPECT_TRUE(near(s->soundItem()->getPosition(), {471, 95}));
    const std::size_t from = mark();
    for (const char* target : {"girl1", "girl2", "grid/btn0", "grid/btn1", "grid/btn2", "grid/btn3", "piano/btn"})
        tap(target);
    EXPECT_EQ(countSince(from, "timeline"), 0) << "nothing plays any more";
}

// Without a capture backend the picture cannot be saved.
TEST_F(GamePlaySceneTenthTest, FailedCaptureGivesTheStageAndItsListenersBack) {
    playUpTo(Stage::End);
    seconds(1.2);
    auto* s = scene();
    ASSERT_NE(s, nullptr);
    const std::size_t listeners = EventDispatcher::instance().count();
    ASSERT_GT(listeners, 0u);
    Node* grid = node("grid");
    Node* lastPopUp = node("lastPopUp");
    ASSERT_TRUE(lastPopUp->isVisible());

    const std::size_t from = mark();
    EventDispatcher::instance().touchBegan(0, {539, 95});  // the answer comes with the next frame
    EXPECT_TRUE(node("frame.png")->isVisible()) << "the stage is photographed in its frame";
    EXPECT_FALSE(grid->isVisible());
    EXPECT_FALSE(lastPopUp->isVisible());
    EXPECT_EQ(EventDispatcher::instance().count(), 0u);
    up({539, 95});
    frames(1);
    ASSERT_NE(find("capture", {{"ok", "false"}}, from), Trace::npos);
    EXPECT_EQ(layer<GamePlaySceneTenth>(), s) << "still on the stage";
    EXPECT_TRUE(s->isSceneTouchEnable());
    EXPECT_EQ(EventDispatcher::instance().count(), listeners) << "every listener the capture removed is back";
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(lastPopUp->isVisible());
    ASSERT_NE(node("frame.png"), nullptr);
    EXPECT_FALSE(node("frame.png")->isVisible());
    EXPECT_TRUE(s->soundItem()->getParent()->isVisible());

    // The scene answers again: a second capture is tried.
    const std::size_t again = mark();
    tap(Vec2{539, 95});
    frames(2);
    EXPECT_NE(find("capture", {}, again), Trace::npos);
}

TEST_F(GamePlaySceneTenthTest, FailedCaptureMidWayLeavesTheChapterPlayable) {
    playUpTo(Stage::Girl1);
    tap(Vec2{920, 161});  // capture, before the first girl is tapped
    frames(2);
    const std::size_t from = mark();
    tap("girl1");
    EXPECT_EQ(walks(from, "girl1Walking"), 1);
    // Home still leaves for the chapter selection, the background music started again.
    const std::size_t home = mark();
    tap(Vec2{920, 97});
    EXPECT_NE(find("scene", {{"name", "GamePlaySceneSelection"}}, home), Trace::npos);
    const std::size_t silent = find("music-stop", {}, home);
    ASSERT_NE(silent, Trace::npos);
    EXPECT_NE(find("music", {{"path", "sounds/bg.mp3"}}, silent), Trace::npos);
}

TEST_F(GamePlaySceneTenthTest, EachStepShowsAndHidesItsNodes) {
    struct Case {
        Stage stage;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {Stage::Girl1, {"handP1"}, {"handP2", "mic", "papper", "lastPopUp"}},
        {Stage::Girl2, {"handP2"}, {"handP1"}},
        {Stage::PianoSecond, {}, {"pianoBack", "mic", "playBtn", "ParticleMusic"}},
        {Stage::Balloons, {"pianoBack", "mic", "playBtn", "ParticleMusic"}, {"r1", "g1", "y1"}},
        {Stage::Balloon0, {"balloon/handP"}, {"r1", "balloon/holdOn"}},
        {Stage::Balloon1, {"r1", "r2", "r3", "balloon/handP"}, {"balloon/balloon0", "g1"}},
        {Stage::Balloon2, {"g1", "g2", "g3"}, {"balloon/balloon1", "y1"}},
        {Stage::Popper, {"y1", "y2", "y3", "grid/btn2"}, {"papper", "handPPappers"}},
        {Stage::Cake, {"grid/btn2"}, {"papper"}},
        {Stage::Piece, {"table/piece"}, {"handPEating"}},
        {Stage::End, {"lastPopUp"}, {"handPEating"}},
    };
    Stage at = Stage::Intro;
    for (const Case& c : cases) {
        for (int s = static_cast<int>(at); s < static_cast<int>(c.stage); ++s) ASSERT_TRUE(playStep(static_cast<Stage>(s)));
        at = c.stage;
        if (c.stage == Stage::End) seconds(1.2);  // the end screen's own animation
        for (const char* n : c.shown) EXPECT_TRUE(node(n) && node(n)->isVisible()) << n << " at stage " << static_cast<int>(c.stage);
        for (const char* n : c.hidden) EXPECT_FALSE(node(n) && node(n)->isVisible()) << n << " at stage " << static_cast<int>(c.stage);
    }
}

// The tapped rows, each tapped at the moment the row before it opens it and a frame
// before: the early tap does nothing, the one at the moment starts the row, once
// however often it is tapped in the next 0.2 s.
TEST_F(GamePlaySceneTenthTest, EachTappedRowAnswersAtItsMomentNotAFrameBefore) {
    double since = firstVoiceWithTheGateOpen();
    ASSERT_GE(since, 0);
    for (const Row& r : rows()) {
        auto answered = [&r] { return countSince(0, r.gives.answer.type, r.gives.answer.match); };
        since = expectAnswersFromItsMoment(r.what, since, r.delay, r.node, answered, true);
    }
    // The first balloon 1 s after its button; touched, it starts the pump's sound (let go
    // at once, it goes back to the start). Each next balloon 4 s + 1 s after the one
    // before was touched and held for its 4 s.
    const char* const balloons[] = {"balloon/balloon0", "balloon/balloon1", "balloon/balloon2"};
    for (int k = 0; k < 3; ++k) {
        auto pump = [&] { return effectsSince(0, kGasPump); };
        expectAnswersFromItsMoment(balloons[k], since, k == 0 ? 1 : 4 + 1, balloons[k], pump);
        frames(1);
        since = Trace::instance().now();
        down(centre(balloons[k]));
        seconds(4.2);
        up(centre(balloons[k]));
    }
    // The popper 4 s + 1 s + 0.5 s + 1 s after the last balloon was touched: its voice.
    expectAnswersFromItsMoment("popper", since, 4 + 1 + 0.5 + 1, "grid/btn2",
                               [] { return effectsSince(0, "sounds/show-scene/speaking/party-poppers.mp3"); });
}

TEST_F(GamePlaySceneTenthTest, TheCakeTheKnifeAndThePieceAnswerAtTheirMomentNotAFrameBefore) {
    double since = popperDone();
    for (const Row& r : cakeRows()) {
        auto answered = [&r] { return countSince(0, r.gives.answer.type, r.gives.answer.match); };
        since = expectAnswersFromItsMoment(r.what, since, r.delay, r.node, answered, true);
    }
    // The piece 2 s after the knife.
    expectAnswersFromItsMoment("piece", since, 2, "table/piece", [] {
        return countSince(0, "timeline-pause", {{"file", kScene}, {"frame", "870"}});
    });
}

// Every tapped row tapped at its moment and again in every frame of the 0.2 s after: its
// animation plays once, its work ends in one completion burst (none for the balloons'
// button, the cake and the knife), and the next row is announced once.
TEST_F(GamePlaySceneTenthTest, ATappedRowTappedAgainGivesItsWorkAndTheNextRowOnce) {
    double since = firstVoiceWithTheGateOpen();
    for (const Row& r : rows()) since = expectGivesOnce(r.what, since, r.delay, r.node, r.gives, 12);
    start(&GamePlaySceneTenth::createScene);
    since = popperDone();
    for (const Row& r : cakeRows()) since = expectGivesOnce(r.what, since, r.delay, r.node, r.gives, 3);
}
