#include "game/chapters/GamePlaySceneFourth.h"

#include <functional>
#include <string>
#include <vector>

#include "game/chapters/HairScenePlay.h"

using namespace eng;
using testing_support::HairScenePlay;

namespace {

constexpr Vec2 kMaskBrushHome{231.99f, 103.99f};
constexpr const char* kMaskApply = "sounds/spa-scene/speaking/mask-apply.mp3";
constexpr const char* kTowelUse = "sounds/spa-scene/speaking/towel-use.mp3";
constexpr const char* kRubbing = "sounds/spa-scene/rubbing.mp3";
constexpr const char* kFaceMask = "girls/faceMask";
constexpr const char* kFaceDrops = "girls/faceDrops";
constexpr const char* kScene = "gamePlayScene4.csb";
constexpr const char* kGirl = "girl1SkeletonScene4.csb";
constexpr double kFrame = 1.0 / 30;

}  // namespace

class GamePlaySceneFourthTest : public HairScenePlay {
protected:
    enum class Stage { MaskBrush, Shower, Towel, GelBrush, Steamer, Dryer, Oil, Gloves, Magazine, StyleChoice, Scissors };

    /// A fresh spa scene played up to `stage`: that step is ready (its hint is on).
    void playUpTo(Stage stage) {
        sceneFile = "gamePlayScene4.csb";
        start<GamePlaySceneFourth>();  // a fresh trace
        ASSERT_TRUE(waitForHint("btn1Anim", 12, 0));
        struct Play {
            Stage ready;                        // the step this play leaves ready
            std::function<void()> play;
            std::function<bool(std::size_t)> announced;
        };
        const std::vector<Play> plays = {
            {Stage::Shower, [this] { rub("brush1", "dummyRect", 260); },
             [this](std::size_t from) { return waitForHint("btn2Anim", 1, from); }},
            {Stage::Towel, [this] { tap("btn2"); }, [this](std::size_t from) { return waitForHint("btn3Anim", 5, from); }},
            {Stage::GelBrush, [this] { rub("btn3", "dummyRect", 260); },
             [this](std::size_t from) { return waitForHint("btn4Anim", 1, from); }},
            {Stage::Steamer, [this] { rub("brush2", "dummyRect2", 260); },
             [this](std::size_t) { seconds(0.6); return node("handP_223")->isVisible(); }},
            {Stage::Dryer, [this] { tap("steamerFront"); },
             [this](std::size_t from) { return waitForHint("dryerAnim", 12, from); }},
            {Stage::Oil, [this] { tap("dryer"); }, [this](std::size_t from) { return waitForHint("oilAnim", 7, from); }},
            {Stage::Gloves, [this] { tap("oil"); }, [this](std::size_t from) { return waitForHint("glovesAnim", 3, from); }},
            {Stage::Magazine, [this] { tap("glove"); },
             [this](std::size_t from) { return waitForHint("magazineAnim", 7, from); }},
            {Stage::StyleChoice, [this] { tap("magazine"); },
             [this](std::size_t) { seconds(5.1); return node("magW/handP")->isVisible(); }},
            {Stage::Scissors, [this] { tap("magW/girl2"); },
             [this](std::size_t from) { return waitForHint("scissorAnim", 3, from); }},
        };
        for (const Play& p : plays) {
            if (stage < p.ready) return;
            const std::size_t from = mark();
            p.play();
            ASSERT_TRUE(p.announced(from));
        }
    }

    /// A tool rubbed in on the way, once its hint is on.
    struct Rub {
        const char* hint;
        const char* tool;
        const char* target;
    };
    /// The tapped tools in the story's order. The shower and the steamer open 0.5 s after
    /// the rubbed tool before them is done (its way home); the others' delays are the sums
    /// of the waits after the tool before.
    struct TappedTool {
        const char* node;
        std::vector<Rub> rubbedFirst;  // the delay counts from the last one's completion
        double delay;
        Gives gives;
    };
    static const std::vector<TappedTool>& tappedTools() {
        static const std::vector<TappedTool> all = {
            {"btn2", {{"btn1Anim", "brush1", "dummyRect"}}, 0.5,
             {timelineOf(kScene, "showerWorking"), 1, timelineOf(kScene, "btn3Anim")}},
            {"steamerFront", {{"btn3Anim", "btn3", "dummyRect"}, {"btn4Anim", "brush2", "dummyRect2"}}, 0.5,
             {timelineOf(kScene, "steaming"), 1, timelineOf(kScene, "dryerAnim")}},
            {"dryer", {}, 4.15 + 0.5 + 2.3 + 2.3,
             {timelineOf(kScene, "dryerWorking"), 1, timelineOf(kScene, "oilAnim")}},
            {"oil", {}, 5.67 + 0.5, {timelineOf(kScene, "oilWorking"), 1, timelineOf(kScene, "glovesAnim")}},
            {"glove", {}, 2 + 0.5, {timelineOf(kScene, "glovesWorking"), 1, timelineOf(kScene, "magazineAnim")}},
            // The style choice opens as she smiles after the page has turned.
            {"magazine", {}, 4 + 2 + 0.5, {timelineOf(kScene, "magzineCome"), 1, timelineOf(kGirl, "smile")}},
            // Chosen, the tick shows at once and the magazine goes 1.5 s later.
            {"magW/girl2", {}, 3 + 0.5 + 1.5,
             {timelineOf(kScene, "magzineBack"), 1, timelineOf(kScene, "scissorAnim")}},
            {"scissor1", {}, 1 + 0.5 + 1,
             {timelineOf(kScene, "scissorWorking"), 1, timelineOf("levelUpMenu.csb", "enter")}},
        };
        return all;
    }
    /// What a tool does at once when it answers: its animation, or the style choice's tick.
    std::function<int()> answers(const TappedTool& t) {
        if (t.node == std::string("magW/girl2")) return [] { return node("magW/tick")->isVisible() ? 1 : 0; };
        return [&t] { return countSince(0, t.gives.answer.type, t.gives.answer.match); };
    }
    /// A fresh scene played through every tapped tool, each touched by `tapTool` from the
    /// game time its delay counts from (answering the time of the touch that answered),
    /// the rubbed tools between rubbed in.
    void playTappedTools(const std::function<double(const TappedTool&, double)>& tapTool) {
        playUpTo(Stage::MaskBrush);
        double since = 0;
        std::size_t answered = 0;  // where the trace stood when the tool before answered
        for (const TappedTool& t : tappedTools()) {
            for (const Rub& r : t.rubbedFirst) {
                ASSERT_TRUE(waitForHint(r.hint, 6, answered)) << r.tool;
                answered = mark();
                rub(r.tool, r.target, 260);
                const std::size_t done = find("effect", {{"path", "sounds/completion.mp3"}}, answered);
                ASSERT_NE(done, Trace::npos) << r.tool << " was not done";
                since = timeOf(done);
            }
            answered = mark();
            since = tapTool(t, since);
        }
    }
};

TEST_F(GamePlaySceneFourthTest, ToolsBeforeTheirStepDoNothingButSparkle) {
    playUpTo(Stage::MaskBrush);
    const std::size_t from = mark();
    for (const char* tool : {"btn2", "btn3", "brush2", "steamerFront"}) tap(tool);
    seconds(1);
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "showerWorking"}}), 0);
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "steaming"}}), 0);
    EXPECT_TRUE(node("btn3")->isVisible()) << "the towel is not taken";
    EXPECT_EQ(effectsSince(from, "sounds/sleeping-scene/blanket-drag.mp3"), 0);
}

TEST_F(GamePlaySceneFourthTest, MaskBrushLetGoAwayGoesHomeAndItsHintReturnsHalfASecondLater) {
    playUpTo(Stage::MaskBrush);
    Node* brush = node("brush1");
    std::size_t from = mark();
    down(centre("brush1"));
    EXPECT_TRUE(node("handPFace")->isVisible()) << "the hand shows her face";
    EXPECT_NE(find("timeline-pause", {{"frame", "0"}}, from), Trace::npos) << "the hint stops";
    move({150, 400});
    EXPECT_TRUE(near(brush->getPosition(), {150, 400}));
    EXPECT_EQ(opacity(kFaceMask), 0) << "no work away from her face";

    from = mark();
    const double letGo = Trace::instance().now();
    up({150, 400});
    EXPECT_FALSE(node("handPFace")->isVisible());
    seconds(0.3);
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "btn1Anim"}}), 0);
    ASSERT_TRUE(waitForHint("btn1Anim", 0.5, from));
    EXPECT_NEAR(timeOf(find("timeline", {{"anim", "btn1Anim"}}, from)) - letGo, 0.5, kFrame + 1e-6);
    EXPECT_TRUE(near(brush->getPosition(), kMaskBrushHome));
}

TEST_F(GamePlaySceneFourthTest, WorkIsKeptAcrossARelease) {
    playUpTo(Stage::MaskBrush);
    const std::size_t from = mark();
    rub("brush1", "dummyRect", 100);
    EXPECT_EQ(opacity(kFaceMask), 100) << "one unit a contact move";
    seconds(1);
    rub("brush1", "dummyRect", 50);
    EXPECT_EQ(opacity(kFaceMask), 150) << "the second drag goes on from the first";
    // The count is kept too: sounds on the 30th, 60th, 90th, 120th and 150th moves overall.
    EXPECT_EQ(effectsSince(from, kRubbing), 5);
    EXPECT_EQ(effectsSince(from, kMaskApply), 0);
}

TEST_F(GamePlaySceneFourthTest, RubbedToolsCompleteOnTheFirstContactMoveAtTheirThreshold) {
    struct Case {
        const char* what;
        Stage stage;
        const char* tool;
        const char* target;
        const char* layer;
        int before;       // the layer's opacity when the tool comes
        int moves;
        bool completes;
        int after;        // the layer's opacity then
        const char* speech;
    } cases[] = {
        {"mask one short", Stage::MaskBrush, "brush1", "dummyRect", kFaceMask, 249, 1, false, 250, kMaskApply},
        {"mask at 250", Stage::MaskBrush, "brush1", "dummyRect", kFaceMask, 249, 2, true, 255, kMaskApply},
        {"mask over", Stage::MaskBrush, "brush1", "dummyRect", kFaceMask, 252, 1, true, 255, kMaskApply},
        {"towel one short", Stage::Towel, "btn3", "dummyRect", kFaceDrops, 11, 1, false, 10, kTowelUse},
        {"towel at 10", Stage::Towel, "btn3", "dummyRect", kFaceDrops, 11, 2, true, 0, kTowelUse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playUpTo(c.stage);
        node(c.layer)->setOpacity(static_cast<std::uint8_t>(c.before));
        const std::size_t from = mark();
        rub(c.tool, c.target, c.moves);
        EXPECT_EQ(opacity(c.layer), c.after);
        EXPECT_EQ(effectsSince(from, c.speech), c.completes ? 1 : 0);
        EXPECT_EQ(effectsSince(from, "sounds/completion.mp3"), c.completes ? 1 : 0);
    }
}

TEST_F(GamePlaySceneFourthTest, ATappedToolAnswersOnce) {
    playUpTo(Stage::Shower);
    const std::size_t from = mark();
    tap("btn2");
    seconds(0.2);
    tap(Vec2{335, 100});  // where the shower button was: it is hidden while it works
    seconds(4.5);
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "showerWorking"}}), 1);
    EXPECT_EQ(effectsSince(from, "sounds/spa-scene/shower.mp3"), 1);
    EXPECT_EQ(effectsSince(from, "sounds/spa-scene/speaking/shower-done.mp3"), 1);
    tap("btn2");  // shown again once it has worked, and done
    seconds(4);
    EXPECT_EQ(countSince(from, "timeline", {{"anim", "showerWorking"}}), 1);
}

TEST_F(GamePlaySceneFourthTest, TheGirlReallySmilesAfterAStep) {
    playUpTo(Stage::MaskBrush);
    const std::size_t from = mark();
    rub("brush1", "dummyRect", 252);
    ASSERT_NE(find("timeline", {{"file", "girl1SkeletonScene4.csb"}, {"anim", "smile"}}, from), Trace::npos);
    // Her mouth is the smiling one while the animation plays (it is not only asked for).
    auto* mouth = dynamic_cast<Sprite*>(node("girls/mouth"));
    ASSERT_NE(mouth, nullptr);
    bool smiled = false;
    for (int i = 0; i < 45 && !smiled; ++i) {
        smiled = mouth->getTextureName() == "spa/smile.png";
        frames(1);
    }
    EXPECT_TRUE(smiled);
}

TEST_F(GamePlaySceneFourthTest, TappedStepsShowHideAndFadeOnTheirStorysTime) {
    struct Case {
        const char* what;
        Stage stage;
        const char* tool;
        std::vector<Seen> seen;
        std::vector<Faded> faded;
    } cases[] = {
        {"shower: the mask washes off as the drops come in 3.67 s",
         Stage::Shower, "btn2",
         {{0, "btn2", false}, {3.67, "btn2", true}},
         {{1.835, kFaceMask, 128}, {3.7, kFaceMask, 0}, {1.835, kFaceDrops, 127}, {3.7, kFaceDrops, 255}}},
        {"steamer: its hand goes, the gel steams away in 4 s",
         Stage::Steamer, "steamerFront",
         {{0, "handP_223", false}},
         {{2, "girls/gel1Mask", 127}, {4.05, "girls/gel1Mask", 0}}},
        {"gloves: the oil works in for 4 s and fades in 2 more",
         Stage::Gloves, "glove",
         {},
         {{2, "girls/oilMask", 127}, {4, "girls/oilMask", 255}, {5, "girls/oilMask", 127}, {6.05, "girls/oilMask", 0}}},
        {"the hairstyle chosen: its hand goes, the tick shows",
         Stage::StyleChoice, "magW/girl2",
         {{0, "magW/handP", false}, {0, "magW/tick", true}},
         {}},
        {"scissors: the long hair goes in 5.67 s, the new cut shows at 4 s",
         Stage::Scissors, "scissor1",
         {{4, "longHair1Bone", false}, {4, "leftHairBone1", false}, {4, "leftHairBone2", false},
          {4, "leftHairBone3", false}, {4, "rollerBone", false}, {4, "rightHair1Bone", false}},
         {{2, "girls/hairs", 165}, {3.9, "girls/final3Hairs", 0}, {4.05, "girls/final3Hairs", 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playUpTo(c.stage);
        expectAlong(tapAt(c.tool), c.seen, c.faded);
    }
}

// Every tapped tool, each tapped at the moment the step before opens it and a frame
// before: the early tap does nothing, the one at the moment starts the tool, once
// however often it is tapped in the next 0.2 s.
TEST_F(GamePlaySceneFourthTest, EachTappedToolAnswersAtItsMomentNotAFrameBefore) {
    playTappedTools([this](const TappedTool& t, double since) {
        return expectAnswersFromItsMoment(t.node, since, t.delay, t.node, answers(t), true);
    });
}

// Every tapped tool tapped at its moment and again in every frame of the 0.2 s after:
// its animation plays once, its work ends in one completion burst, and the next step is
// announced once.
TEST_F(GamePlaySceneFourthTest, ATappedToolTappedAgainGivesItsWorkAndTheNextStepOnce) {
    playTappedTools([this](const TappedTool& t, double since) {
        return expectGivesOnce(t.node, since, t.delay, t.node, t.gives, 12, answers(t));
    });
}
