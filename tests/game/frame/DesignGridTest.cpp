// The design grid, the comb and the rollers of the two hair chapters, played in the
// real scenes 5 and 6: each case runs once for the front hair and once for the back
// hair, with what differs between them written out.
#include "game/frame/DesignGrid.h"

#include "game/chapters/HairScenePlay.h"

using namespace eng;
using testing_support::HairScenePlay;

namespace {

constexpr double kFrame = 1.0 / 30;

struct Chapter {
    int scene;
    const char* design;  ///< path of a design, without its number
    const char* oldHair; ///< the hair the design replaces
    Vec2 combEnd;        ///< where the comb is once the design is revealed
    bool combVisibleAtEnd;
    std::array<Vec2, 4> rollerHomes;
};
const Chapter kFront = {5, "girls/finalHairs", "girls/hairs", {517.11f, 114.49f}, true,
                        {{{804.14f, 93.66f}, {785.1f, 124.46f}, {752.56f, 94.01f}, {769.54f, 108.33f}}}};
const Chapter kBack = {6, "h", "hair1", {1500, 320}, false,
                       {{{804.14f, 93.66f}, {785.1f, 124.46f}, {752.56f, 94.01f}, {769.54f, 108.33f}}}};

}  // namespace

class DesignGridTest : public HairScenePlay {
protected:
    void playToTheGrid(const Chapter& c) { playHairUpTo(c.scene, HairStage::Grid); }
    /// Confirms the grid and waits for the comb.
    void tick() {
        const std::size_t from = mark();
        tap("grid/tick");
        ASSERT_TRUE(waitForHint("combAnim", 1, from));
    }
    static std::string design(const Chapter& c, int n) { return c.design + std::to_string(n); }
};

TEST_F(DesignGridTest, TheTickWithoutAPickRevealsDesignTwo) {
    for (const Chapter* c : {&kFront, &kBack}) {
        SCOPED_TRACE(c->scene);
        playToTheGrid(*c);
        EXPECT_EQ(styleVal(), 2) << "written at creation";
        tick();
        const std::size_t from = mark();
        rub("comb", "dummyRect2", 255);
        EXPECT_EQ(opacity(design(*c, 1)), 0);
        EXPECT_EQ(opacity(design(*c, 2)), 255);
        EXPECT_EQ(opacity(design(*c, 3)), 0);
        EXPECT_EQ(countSince(from, "effect", {{"path", "sounds/completion.mp3"}}), 1);
        seconds(0.6);
        EXPECT_TRUE(near(node("comb")->getPosition(), c->combEnd));
        EXPECT_EQ(node("comb")->isVisible(), c->combVisibleAtEnd);
    }
}

TEST_F(DesignGridTest, TheLastPickCountsAndTheCombShowsOnlyThatDesign) {
    for (const Chapter* c : {&kFront, &kBack}) {
        SCOPED_TRACE(c->scene);
        playToTheGrid(*c);
        tap("grid/3");
        seconds(0.5);
        tap("grid/1");
        EXPECT_EQ(styleVal(), 1);
        seconds(0.5);
        tick();
        rub("comb", "dummyRect2", 100);
        EXPECT_EQ(opacity(design(*c, 1)), 100) << "one unit a contact move";
        EXPECT_EQ(opacity(design(*c, 3)), 0);
        // Chapter 5 fades the old hair as the design comes; chapter 6 keeps it to the end.
        EXPECT_EQ(opacity(c->oldHair), c->scene == 5 ? 155 : 255);
        rub("comb", "dummyRect2", 155);
        EXPECT_EQ(opacity(design(*c, 1)), 255);
        if (c->scene == 5)
            EXPECT_FALSE(node(c->oldHair)->isVisible());
        else
            EXPECT_EQ(opacity(c->oldHair), 0);
    }
}

TEST_F(DesignGridTest, TheGridCannotBeTouchedOnceItHasLeft) {
    for (const Chapter* c : {&kFront, &kBack}) {
        SCOPED_TRACE(c->scene);
        playToTheGrid(*c);
        const Vec2 item1 = centre("grid/1");
        tick();
        tap(item1);  // where design 1 was
        EXPECT_EQ(styleVal(), 2);
    }
}

TEST_F(DesignGridTest, ARollerLetGoAwayGoesHomeAndItsHintReturns) {
    for (const Chapter* c : {&kFront, &kBack}) {
        SCOPED_TRACE(c->scene);
        playToTheGrid(*c);
        tick();
        std::size_t from = mark();
        rub("comb", "dummyRect2", 255);
        ASSERT_TRUE(waitForHint("roller1Anim", 1, from));

        Node* roller = node("roller1");
        down(centre("roller1"));
        EXPECT_TRUE(node("handPHead")->isVisible());
        move({600, 560});
        from = mark();
        const double letGo = Trace::instance().now();
        up({600, 560});
        EXPECT_FALSE(node("handPHead")->isVisible());
        ASSERT_TRUE(waitForHint("roller1Anim", 1, from));
        EXPECT_NEAR(timeOf(find("timeline", {{"anim", "roller1Anim"}}, from)) - letGo, 0.5, kFrame + 1e-6);
        EXPECT_TRUE(near(roller->getPosition(), c->rollerHomes[0]));
        EXPECT_TRUE(roller->isVisible());

        // Then the very first move that meets the hair places it.
        from = mark();
        down(centre("roller1"));
        move(centre("dummyRect2"));
        EXPECT_FALSE(roller->isVisible());
        EXPECT_EQ(countSince(from, "timeline", {{"anim", "smile"}}), 1);
        // Scene 5 hands over to roller 2 after 0.5 s, scene 6 after 2.33 s.
        ASSERT_TRUE(waitForHint("roller2Anim", 3, from));
        EXPECT_NEAR(timeOf(find("timeline", {{"anim", "roller2Anim"}}, from)) - timeOf(find("timeline", {{"anim", "smile"}}, from)),
                    c->scene == 5 ? 0.5 : 2.33, kFrame + 1e-6);
        up(centre("dummyRect2"));
    }
}
