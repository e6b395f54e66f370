/*
 * Exercises the animation helpers that screens inherit from loadAd: the eye following a touch,
 * shaking, pulsing, picture sequences and a child's rectangle in its parent's space. The fixture
 * puts a bare screen on stage, tests hang nodes on it, and time moves on through frames() and
 * seconds() at 30 frames a second. Timed results are read back from the nodes after stepping,
 * while the eye and the rectangle are checked straight after the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/nodes/Sprite.h"
#include "game/base/loadAd.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
// init goes straight to Layer::init, passing over any init of the classes between, so it builds no
// screen content.
struct Screen : loadAd {
    bool init() { return Layer::init(); }
};
}  // namespace

class AnimationsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        screen = makeLayer<Screen>();
        // The screen has to be the running scene for actions on its nodes to advance with the
        // frames.
        runScene(screen);
    }
    // The returned pointer does not own the node; the screen's child list keeps it alive for the
    // test.
    Node* add(Vec2 at) {
        auto n = Node::create();
        n->setPosition(at);
        Node* raw = n.get();
        screen->addChild(n);
        return raw;
    }
    std::shared_ptr<Screen> screen;
};

TEST_F(AnimationsTest, EyeMovesTowardsTheTouchInEachQuadrant) {
    // Eye at (480, 320), rest (480, 320); t = 3: kx = 3/480, ky = 3/320.
    struct Case {
        Vec2 touch;
        // 0 stands for a touch level with the rest position on either axis. (700, 320) is 220 to
        // the right but at the same height, so the eye stays put. A corner is 480 by 320 away,
        // which gives 480 * 3/480 = 3 and 320 * 3/320 = 3.
        int quadrant;
        Vec2 want;
    } cases[] = {
        {{960, 640}, 1, {483, 323}},
        {{0, 640}, 2, {477, 323}},
        {{0, 0}, 3, {477, 317}},
        {{960, 0}, 4, {483, 317}},
        {{480, 100}, 0, {480, 320}},
        {{700, 320}, 0, {480, 320}},
    };
    for (auto& c : cases) {
        Node* eye = add({480, 320});
        Trace::instance().clear();
        screen->iMover(3, eye, {480, 320}, c.touch);
        EXPECT_NEAR(eye->getPosition().x, c.want.x, 1e-3) << c.touch.x << "," << c.touch.y;
        EXPECT_NEAR(eye->getPosition().y, c.want.y, 1e-3) << c.touch.x << "," << c.touch.y;
        auto logs = eventsOf("log");
        ASSERT_EQ(logs.size(), 2u);
        // The position is logged before the move, so it reads 480,320 in every case.
        EXPECT_EQ(logs[0].text("text"), "eye position  = 480.000000,320.000000");
        EXPECT_EQ(logs[1].text("text"), std::to_string(c.quadrant));
    }
}

TEST_F(AnimationsTest, EyeNeverAccumulatesOffsets) {
    Node* eye = add({200, 400});
    // The offset is taken from the rest position passed in, not from where the eye is now; added
    // up, 200 calls would carry it far beyond 3 points.
    for (int i = 0; i < 200; ++i) screen->iMover(3, eye, {200, 400}, {900, 600});
    EXPECT_LE(std::fabs(eye->getPosition().x - 200), 3.0f);
    EXPECT_LE(std::fabs(eye->getPosition().y - 400), 3.0f);
    screen->iMover(3, eye, {200, 400}, {900, 600});
    Vec2 once = eye->getPosition();
    screen->iMover(3, eye, {200, 400}, {900, 600});
    EXPECT_EQ(eye->getPosition(), once);
}

TEST_F(AnimationsTest, EyeStopsItsRunningActions) {
    Node* eye = add({100, 100});
    // This move would last 5 s; left running, it would go on pulling the eye off the place iMover
    // gave it.
    eye->runAction(act::moveBy(5, {100, 0}));
    screen->iMover(3, eye, {100, 100}, {500, 500});
    EXPECT_EQ(eye->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationsTest, ShakeWithNoDxMovesOnlyVerticallyAndComesBack) {
    Node* n = add({50, 60});
    screen->shakeNode(n, 0, 10, 0.25f);
    float highest = 60;
    for (int pair = 0; pair < 10; ++pair) {
        // A pair is 0.25 s out and 0.25 s back, 0.5 s or 15 frames.
        for (int f = 0; f < 15; ++f) {
            frames(1);
            EXPECT_FLOAT_EQ(n->getPosition().x, 50);
            highest = std::max(highest, n->getPosition().y);
        }
        EXPECT_NEAR(n->getPosition().y, 60, 1e-3) << "back at the start after every pair: it never drifts";
    }
    // The peak at 0.25 s falls between frames 7 and 8. At an even speed frame 7 is at 0.2333 s, so
    // y is 60 + 10 * 0.2333/0.25 = 69.33, which is why 0.7 is allowed.
    EXPECT_NEAR(highest, 70, 0.7);
}

TEST_F(AnimationsTest, ScaleUpDownWaitsBeforeItsFirstChange) {
    Node* n = add({0, 0});
    screen->scaleUpDown(n, 0.3f, 1.1f, 1.0f);
    // Four steps of 0.3 s make a cycle of 1.2 s. At 0.1 s the first wait is running, and at 1.3 s
    // the wait of the second cycle (1.2 to 1.5 s), so both reads give 1.0.
    seconds(0.1);
    EXPECT_FLOAT_EQ(n->getScale(), 1.0f);
    seconds(1.2);  // one whole cycle: wait, up, wait, down
    EXPECT_NEAR(n->getScale(), 1.0f, 1e-3);
    bool grew = false;
    // The reads above would also pass for a node that stays still; these 36 frames cover another
    // full 1.2 s and must catch it enlarged.
    for (int i = 0; i < 36; ++i) {
        seconds(1.0 / 30);
        grew = grew || n->getScale() > 1.05f;
    }
    EXPECT_TRUE(grew);
}

TEST_F(AnimationsTest, PlayAnimationInReverseShowsTwoOneZero) {
    for (int i = 0; i < 3; ++i) writePicture("anim/" + std::to_string(i) + ".png", 10, 10);
    auto s = Sprite::create("anim/0.png");
    Sprite* raw = s.get();
    screen->addChild(s);
    screen->playAnimation(raw, 3, "anim/", 0.1f, -1, true);
    std::vector<std::string> shown;
    // A picture lasts 3 frames, so six need 18; stopping at 17 keeps the third cycle out of the
    // list.
    for (int i = 0; i < 17; ++i) {  // two cycles of three pictures, 0.1 s each
        frames(1);
        // Changes alone are recorded. The sprite was created with picture 0, so a list starting at
        // 2 also shows that the first frame has already switched it.
        if (shown.empty() || shown.back() != raw->getTextureName()) shown.push_back(raw->getTextureName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"anim/2.png", "anim/1.png", "anim/0.png", "anim/2.png",
                                               "anim/1.png", "anim/0.png"}));
}

TEST_F(AnimationsTest, ChildRectCarriesTheOriginThroughTheParent) {
    auto panel = Node::create();
    panel->setPosition(100, 50);
    panel->setScale(2);
    auto item = Node::create();
    item->setContentSize({10, 20});
    item->setPosition(5, 5);
    Node* raw = item.get();
    panel->addChild(item);
    // The origin is scaled by the parent and then moved: 5 * 2 + 100 = 110 and 5 * 2 + 50 = 60.
    Rect r = screen->getChildRect(panel.get(), raw);
    EXPECT_FLOAT_EQ(r.origin.x, 110);
    EXPECT_FLOAT_EQ(r.origin.y, 60);
    EXPECT_FLOAT_EQ(r.size.width, 10) << "the size is left unscaled";
    EXPECT_FLOAT_EQ(r.size.height, 20);
}
