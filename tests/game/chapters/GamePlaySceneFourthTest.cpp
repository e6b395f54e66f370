#include "game/chapters/GamePlaySceneFourth.h"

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
constexpr double kFrame = 1.0 / 30;

}  // namespace

class GamePlaySceneFourthTest : public HairScenePlay {
protected:
    enum class Stage { MaskBrush, Shower, Towel };

    /// A fresh spa scene played up to `stage`: that step's hint is on.
    void playUpTo(Stage stage) {
        sceneFile = "gamePlayScene4.csb";
        start<GamePlaySceneFourth>();  // a fresh trace
        ASSERT_TRUE(waitForHint("btn1Anim", 12, 0));
        std::size_t from = 0;
        if (stage == Stage::MaskBrush) return;
        from = mark();
        rub("brush1", "dummyRect", 260);
        ASSERT_TRUE(waitForHint("btn2Anim", 1, from));
        if (stage == Stage::Shower) return;
        from = mark();
        tap("btn2");
        ASSERT_TRUE(waitForHint("btn3Anim", 5, from));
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
