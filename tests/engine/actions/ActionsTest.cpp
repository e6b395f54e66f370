/*
 * Runs actions on nodes of a live scene, mostly through the director's frames and in places by
 * calling start and step by hand, and checks where the nodes end and which callbacks fired, in
 * which order. The fixture gives each test a running layer; a node added to it steps its actions
 * with the frames, which last 1/30 s. The first tests cover timing, composites and easings, the
 * later ones what happens when callbacks stop actions, remove nodes or when the scene is replaced.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

class ActionsTest : public EngineFixture {
protected:
    // The base set-up comes first, as runEmptyLayer needs the engine it prepares.
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runEmptyLayer();
    }
    // The layer owns the node once this returns, so the raw pointer holds good just as long as the
    // node stays in the tree.
    Node* addNode() {
        auto n = Node::create();
        Node* raw = n.get();
        layer->addChild(n);
        return raw;
    }
    Node* layer = nullptr;
    std::vector<std::string> log;
};

TEST_F(ActionsTest, ActionStartsOnTheFrameAfterItIsRunAndWaitEndsOnTime) {
    Node* n = addNode();
    n->runAction(act::sequence({act::wait(1.0), act::call([&] { log.push_back("done"); })}));
    // One second is 30 frames of 1/30 s: after 29 the wait still has a frame to go, and the call
    // fires in the same frame that ends it.
    frames(29);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    frames(60);
    EXPECT_EQ(log.size(), 1u) << "a call fires once";
}

TEST_F(ActionsTest, OneLongStepAndManySmallOnesEndTheSame) {
    // The same chain, driven frame by frame and by one step of five seconds.
    auto chain = [](std::vector<std::string>& out) {
        return act::sequence({act::moveTo(0.5, {100, 0}), act::call([&out] { out.push_back("a"); }),
                              act::wait(0.25), act::call([&out] { out.push_back("b"); }),
                              act::moveBy(0.5, {0, 50}), act::call([&out] { out.push_back("c"); })});
    };
    std::vector<std::string> small, big;
    Node* framed = addNode();
    framed->runAction(chain(small));
    seconds(2);

    Node* once = addNode();
    auto seq = chain(big);
    // Started and stepped by hand, not through runAction, so the director's frames do not move it
    // as well. The chain needs 0.5 + 0.25 + 0.5 = 1.25 s, and the 5 s step covers all of it.
    seq->start(once);
    seq->step(5.0);

    EXPECT_EQ(small, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(big, small) << "a long step fires every call once, in order";
    EXPECT_EQ(once->getPosition(), framed->getPosition());
    EXPECT_EQ(once->getPosition(), Vec2(100, 50));
}

TEST_F(ActionsTest, LeftoverTimePassesToTheNextStep) {
    auto n = Node::create();
    layer->addChild(n);
    auto seq = act::sequence({act::wait(0.1), act::moveTo(1.0, {100, 0})});
    seq->start(n.get());
    // The wait takes 0.1 s and the move the other 0.5 s of its 1 s, which puts x at 50. Nothing is
    // left over, so step returns 0. The next step of 1 s needs 0.5 s to finish and gives 0.5 back.
    EXPECT_DOUBLE_EQ(seq->step(0.6), 0.0);
    EXPECT_NEAR(n->getPosition().x, 50, 1e-3) << "0.5 s of the move happened in the same step";
    EXPECT_NEAR(seq->step(1.0), 0.5, 1e-9) << "what the sequence did not need comes back";
}

TEST_F(ActionsTest, ForeverWithAnInstantBodyRunsOncePerFrame) {
    Node* n = addNode();
    int calls = 0;
    // An instant body uses up no time, so repeating it until the step's time is spent would never
    // end; one run a frame is the rule.
    n->runAction(act::forever(act::call([&] { ++calls; })));
    frames(10);
    EXPECT_EQ(calls, 10);
}

TEST_F(ActionsTest, RepeatRunsItsBodyTheGivenNumberOfTimes) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(act::repeat(act::sequence({act::wait(0.1), act::call([&] { ++calls; })}), 3));
    // Three rounds take 0.3 s; the rest of the two seconds would show a fourth.
    seconds(2);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, SpawnRunsItsPartsTogether) {
    Node* n = addNode();
    n->runAction(act::spawn({act::moveTo(0.5, {10, 20}), act::scaleTo(1.0, 0.25f)}));
    // The move is over by now while the scale is halfway, so the parts run side by side and the
    // spawn lasts as long as its longest part.
    seconds(0.5);
    EXPECT_FLOAT_EQ(n->getPosition().x, 10);
    EXPECT_GT(n->getScale(), 0.25f);
    seconds(0.6);
    EXPECT_FLOAT_EQ(n->getScale(), 0.25f);
}

TEST_F(ActionsTest, ShakeNeverDrifts) {
    Node* n = addNode();
    n->setPosition(100, 200);
    // A quarter of a second is 7.5 frames, so each upward move ends inside a frame and the rest of
    // that frame must go to the way down. A small error a round would add up over the 40 rounds.
    n->runAction(act::forever(act::sequence({act::moveBy(0.25, {0, 10}), act::moveBy(0.25, {0, -10})})));
    for (int pair = 0; pair < 40; ++pair) {
        seconds(0.5);
        EXPECT_NEAR(n->getPosition().x, 100, 1e-3);
        EXPECT_NEAR(n->getPosition().y, 200, 1e-3);
    }
}

TEST_F(ActionsTest, FadeTintRotateReachTheirTargets) {
    Node* n = addNode();
    n->setOpacity(0);
    n->runAction(act::fadeTo(1, 255));
    n->runAction(act::tintTo(1, {10, 20, 30}));
    n->runAction(act::rotateBy(1, 90));
    seconds(0.5);
    // Halfway from 0 to 255 is 127.5; the tolerance takes in the rounding to a whole opacity.
    EXPECT_NEAR(n->getOpacity(), 128, 2);
    seconds(0.6);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30}));
    EXPECT_FLOAT_EQ(n->getRotation(), 90);
}

TEST_F(ActionsTest, EasingsKeepTheirEndPoints) {
    for (auto ease : {&act::bounceInOut, &act::cubicIn}) {
        Node* n = addNode();
        n->runAction(ease(act::moveTo(1, {300, 0})));
        seconds(0.25);
        // An even move would be at 75 after a quarter of the time; cubicIn is at 300 * 0.25^3,
        // about 4.7.
        EXPECT_LT(n->getPosition().x, 300 * 0.25) << "both easings start slowly";
        seconds(1);
        EXPECT_FLOAT_EQ(n->getPosition().x, 300);
    }
}

// A quarter of a second of work that is no Interval: it has no progress to drive.
class Instant final : public Action {
public:
    // Returns the time it did not need: a first step of 0.4 leaves -0.15 and gives 0.15 back,
    // while one of 0.25 ends it exactly and gives 0.
    double step(double dt) override {
        left_ -= dt;
        return left_ < 0 ? -left_ : 0;
    }
    bool isDone() const override { return left_ <= 0; }
    double duration() const override { return 0.25; }
    // A clone starts with the full quarter second, whatever this one has used.
    ActionPtr clone() const override { return std::make_shared<Instant>(); }

private:
    double left_ = 0.25;
};

TEST_F(ActionsTest, CompositesAndEasingsRefuseWhatTheyCannotDrive) {
    const ActionPtr endless = act::forever(act::moveBy(1, {10, 0}));
    const struct Case {
        const char* what;
        ActionPtr action;
    } cases[] = {
        {"nothing", nullptr},
        {"forever", endless},
        {"an endless wait", act::wait(Action::kForever)},
        {"an action that is no interval", std::make_shared<Instant>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing the pointers shows that the very same action comes back, not a wrapper around
        // it; for the first case that is null.
        EXPECT_EQ(act::cubicIn(c.action), c.action) << "handed back as it is";
        EXPECT_EQ(act::bounceInOut(c.action), c.action);
        EXPECT_EQ(act::repeat(c.action, 3), c.action);
        // The duration is that of the wait alone, so the refused part is neither run nor counted,
        // whether it stands last here or first in the spawn below.
        EXPECT_DOUBLE_EQ(act::sequence({act::wait(0.5), c.action})->duration(), 0.5) << "left out";
        EXPECT_DOUBLE_EQ(act::spawn({c.action, act::wait(0.5)})->duration(), 0.5);
    }

    // Refused by the easing, the endless move still runs as itself, and a sequence
    // goes on past the part it left out.
    Node* n = addNode();
    n->runAction(act::bounceInOut(endless));
    int calls = 0;
    n->runAction(act::sequence({std::make_shared<Instant>(), act::call([&] { ++calls; })}));
    seconds(2);
    // 10 units a second for two seconds; a frame is a third of a unit, which the tolerance covers.
    EXPECT_NEAR(n->getPosition().x, 20, 0.5);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, CubicInFollowsTheCubeOfTime) {
    Node* n = addNode();
    n->runAction(act::cubicIn(act::moveTo(3, {300, 0})));
    struct Sample {
        double at;  // seconds since the start
        float x;    // 300 * t^3, t = at / 3
    } samples[] = {{0.6, 2.4f}, {1.5, 37.5f}, {2.4, 153.6f}, {3.0, 300}};
    double done = 0;
    for (const Sample& s : samples) {
        // The samples count from the start, so only the time since the last one is run.
        seconds(s.at - done);
        done = s.at;
        EXPECT_NEAR(n->getPosition().x, s.x, 0.05) << "at " << s.at << " s";
    }
}

TEST_F(ActionsTest, FadeFromAnyStartEndsOnItsTarget) {
    struct Case {
        std::uint8_t from, to, half;
    } cases[] = {{100, 200, 150}, {200, 50, 125}, {255, 0, 128}, {30, 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Node* n = addNode();
        n->setOpacity(c.from);
        n->runAction(act::fadeTo(1, c.to));
        seconds(0.5);
        EXPECT_NEAR(n->getOpacity(), c.half, 1);
        seconds(0.6);
        EXPECT_EQ(n->getOpacity(), c.to);
    }
}

TEST_F(ActionsTest, AnimateShowsEachPictureInTurn) {
    // The widths are 10, 11 and 12, so the size at the end also tells which picture is shown.
    for (int i = 0; i < 3; ++i) writePicture("f/" + std::to_string(i) + ".png", 10 + i, 10);
    auto s = Sprite::create("f/0.png");
    Sprite* raw = s.get();
    layer->addChild(s);
    raw->runAction(act::animate({"f/2.png", "f/1.png", "f/0.png"}, 0.1));
    std::vector<std::string> shown;
    // At 0.1 s a picture stays for three frames, so nine frames show all three. Only changes are
    // noted; f/0.png would stand first in the list if the first frame did not already set f/2.png.
    for (int i = 0; i < 9; ++i) {
        frames(1);
        if (shown.empty() || shown.back() != raw->getTextureName()) shown.push_back(raw->getTextureName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f/2.png", "f/1.png", "f/0.png"}));
    EXPECT_FLOAT_EQ(raw->getContentSize().width, 10);
}

// -- lifetimes: actions belong to their node --------------------------------------

TEST_F(ActionsTest, CallbackThatRemovesItsOwnNode) {
    Node* n = addNode();
    bool after = false;
    // The layer alone holds the node, so the callback drops its owner while the node's own
    // sequence is being stepped; the call after it must not run in what is left of that step.
    n->runAction(act::sequence({act::wait(0.1), act::call([n] { n->removeFromParent(); }),
                                act::call([&] { after = true; })}));
    seconds(1);
    EXPECT_EQ(layer->getChildren().size(), 0u);
    EXPECT_FALSE(after) << "nothing runs on a node that has left";
}

TEST_F(ActionsTest, CallbackThatStopsAllActionsOfItsNode) {
    Node* n = addNode();
    int later = 0;
    // The stop comes from inside the first of two sequences: it has to end the rest of that one
    // and also the second, which still has its wait ahead.
    n->runAction(act::sequence({act::call([n] { n->stopAllActions(); }), act::call([&] { ++later; })}));
    n->runAction(act::sequence({act::wait(0.5), act::call([&] { ++later; })}));
    seconds(1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackThatRemovesASibling) {
    Node* a = addNode();
    Node* b = addNode();
    int bCalls = 0;
    a->runAction(act::call([b] { b->removeFromParent(); }));
    b->runAction(act::forever(act::call([&] { ++bCalls; })));
    frames(5);
    // One call is let through, so the test does not settle whether b still gets its step in the
    // frame that removes it.
    EXPECT_LE(bCalls, 1);
    EXPECT_EQ(layer->getChildren().size(), 1u);
}

// Actions step in place: a callback that stops one action of its node (one before it
// or after it), or starts a new one, changes nothing else of the frame.
TEST_F(ActionsTest, CallbackThatStopsOrStartsOneActionLeavesTheOthersOfTheFrame) {
    Node* n = addNode();
    std::vector<std::string> order;
    auto tick = [&](const char* name) { return act::forever(act::call([&order, name] { order.push_back(name); })); };
    Action* first = n->runAction(tick("first"));
    Action* third = nullptr;
    n->runAction(act::forever(act::call([&] {
        order.push_back("second");
        // exchange empties the pointer as it is used, so the second frame does not stop an action
        // that is already gone. third is captured by reference and filled in before the first
        // frame.
        if (first) n->stopAction(std::exchange(first, nullptr));
        if (third) n->stopAction(std::exchange(third, nullptr));
        n->runAction(act::call([&] { order.push_back("new"); }));
    })));
    third = n->runAction(tick("third"));
    n->runAction(tick("fourth"));
    frames(2);
    // In frame one "second" stops both neighbours, so "third" never runs, and the new call waits
    // for the next frame. In frame two that call runs last, after "second" has started another,
    // which is the third action counted below.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "fourth", "second", "fourth", "new"}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u) << "second, fourth, and the call started last frame";
}

// The director enters only subtrees with work; what it steps, and in which order,
// stays the tree's, while nodes gain and lose work and move around.
TEST_F(ActionsTest, WorkCountsFollowTheTreeAndTheFrameStepsInTreeOrder) {
    std::vector<std::string> order;
    auto group = Node::create();
    layer->addChild(group, 1);
    Node* a = addNode();
    auto b = Node::create();
    group->addChild(b);
    auto c = Node::create();
    b->addChild(c);
    auto each = [&](const char* name) { return act::forever(act::call([&order, name] { order.push_back(name); })); };
    c->runAction(each("c"));
    a->runAction(each("a"));
    EXPECT_EQ(layer->workBelow(), 2u);
    EXPECT_EQ(group->workBelow(), 1u);
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));

    order.clear();
    // The test still holds b, and b holds c, so the subtree outlives its removal and can be put
    // back.
    b->removeFromParent();  // cleaned up: c's actions stop
    EXPECT_EQ(group->workBelow(), 0u);
    EXPECT_EQ(layer->workBelow(), 1u);
    c->runAction(each("c"));
    // c got its action while b was outside the tree, so addChild has to bring the subtree's count
    // along. Order -1 places b before a, which turns the stepping order round.
    layer->addChild(b, -1);  // back, before a
    EXPECT_EQ(layer->workBelow(), 2u);
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a"}));

    a->runAction(act::wait(0.05));
    a->stopAllActions();
    EXPECT_EQ(layer->workBelow(), 1u);
    c->runAction(act::wait(0.05));
    // The wait of 0.05 s ends by itself within the three frames while the endless action goes on;
    // stopping the rest must then bring the count to exactly 0.
    frames(3);
    c->stopAllActions();
    EXPECT_EQ(layer->workBelow(), 0u) << "finished and stopped actions leave nothing to walk";
}

TEST_F(ActionsTest, ActionsWaitWhileTheirNodeIsNotInTheRunningScene) {
    auto n = Node::create();
    int calls = 0;
    n->runAction(act::sequence({act::wait(0.1), act::call([&] { ++calls; })}));
    // The second that passes outside the scene does not count towards the wait: the call comes
    // after the node has been added.
    seconds(1);
    EXPECT_EQ(calls, 0) << "not in a scene yet";
    layer->addChild(n);
    seconds(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, ReplacedSceneNeverRunsItsPendingCalls) {
    int fired = 0;
    // The calls are due at 0.2, 0.25 and so on up to 1.15 s. Seven of them fall at 0.5 s or
    // before; the child's call at 0.6 s comes too late.
    for (int i = 0; i < 20; ++i)
        layer->runAction(act::sequence({act::wait(0.2 + 0.05 * i), act::call([&] { ++fired; })}));
    Node* child = addNode();
    child->runAction(act::sequence({act::wait(0.6), act::call([&] { ++fired; })}));
    auto next = std::make_shared<Layer>();
    next->init();
    auto scene = Scene::create();
    scene->addChild(next);
    Director::instance().replaceScene(scene);
    seconds(2);
    EXPECT_LE(fired, 7) << "only calls due before the old scene has faded out (0.2 … 0.5 s) may run";
    int before = fired;
    seconds(3);
    EXPECT_EQ(fired, before);
}
