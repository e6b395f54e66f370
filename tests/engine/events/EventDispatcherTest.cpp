/*
 * Checks who hears a touch or key, in which order, and when a listener goes away. Most tests hang
 * nodes with logging listeners under the running scene's layer, feed the dispatcher input by hand
 * and compare the whole log, so a missing, extra or misplaced call fails alike. The dispatcher is
 * one shared instance. Fixed listeners with negative priorities come before those bound to nodes
 * in the scene, positive ones after, and a listener tied to a node leaves with it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Layer.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

class EventDispatcherTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runEmptyLayer();
    }
    // A node with a listener that logs "<name><phase>" and takes touches when asked.
    Node* listening(const std::string& name, int z, bool take, bool swallow) {
        auto n = Node::create();
        Node* raw = n.get();
        // The tree now shares ownership, which keeps the raw pointer valid after this function
        // returns. It holds until the node is removed from its parent, and then the node dies.
        layer->addChild(n, z);
        TouchListener l;
        l.swallow = swallow;
        // The name is captured by value because the listener outlives this call and its
        // parameters.
        l.onBegan = [this, name, take](Touch&) {
            log += name + "b ";
            return take;
        };
        l.onMoved = [this, name](Touch&) { log += name + "m "; };
        l.onEnded = [this, name](Touch&) { log += name + "e "; };
        l.onCancelled = [this, name](Touch&) { log += name + "c "; };
        EventDispatcher::instance().addTouch(l, raw);
        return raw;
    }
    // One whole gesture of finger 0. A listener that takes it logs b, m and e; one that refuses
    // logs only b.
    void touch() {
        auto& d = EventDispatcher::instance();
        d.touchBegan(0, {10, 10});
        d.touchMoved(0, {12, 12});
        d.touchEnded(0, {12, 12});
    }
    Node* layer = nullptr;
    std::string log;
};

TEST_F(EventDispatcherTest, TopmostHearsFirstAndSwallowingHidesTheRest) {
    listening("low", 0, true, false);
    listening("top", 5, true, true);
    touch();
    EXPECT_EQ(log, "topb topm tope ");
}

TEST_F(EventDispatcherTest, NonSwallowingTakerLetsTheTouchThrough) {
    listening("low", 0, true, true);
    listening("top", 5, true, false);
    touch();
    EXPECT_EQ(log, "topb lowb topm lowm tope lowe ");
}

TEST_F(EventDispatcherTest, RefusedBeganGetsNoMoveNoEnd) {
    listening("low", 0, true, true);
    // Asks to swallow but refuses the touch. Swallowing counts only for a listener that took it,
    // so low still hears everything.
    listening("top", 5, false, true);
    touch();
    EXPECT_EQ(log, "topb lowb lowm lowe ");
}

TEST_F(EventDispatcherTest, ASecondFingerDoesNotReachAListenerHoldingTheFirst) {
    // The scene's handler follows one finger; a panel's button that takes nothing still
    // hears every finger, and a second finger goes on down to what lies below.
    listening("floor", 0, true, true);
    listening("scene", 3, true, true);
    listening("panel", 5, false, false);
    auto& d = EventDispatcher::instance();
    // Finger 0: the panel refuses, the scene takes and swallows it (panelb sceneb). Finger 1: the
    // panel hears it, the busy scene is passed over and the floor takes it (panelb floorb). From
    // then on each finger's moves and ends go only to its holder: scenem, floore, scenee.
    d.touchBegan(0, {10, 10});
    d.touchBegan(1, {20, 20});
    d.touchMoved(0, {11, 11});
    d.touchEnded(1, {20, 20});
    d.touchEnded(0, {11, 11});
    // Once the first finger is up, the scene takes the next one again.
    d.touchBegan(1, {30, 30});
    d.touchEnded(1, {30, 30});
    EXPECT_EQ(log, "panelb sceneb panelb floorb scenem floore scenee panelb sceneb scenee ");
}

TEST_F(EventDispatcherTest, GlobalZOrderWinsOverTreeOrder) {
    Node* low = listening("low", 0, true, true);
    listening("top", 5, true, true);
    // Low sits under top in the tree (0 against 5), but the global order is compared first, and as
    // a swallowing taker low then hides the touch from top.
    low->setGlobalZOrder(10);
    touch();
    EXPECT_EQ(log, "lowb lowm lowe ");
}

TEST_F(EventDispatcherTest, FixedPrioritiesAroundTheSceneGraph) {
    listening("graph", 0, false, false);
    // Added with the later one first, so the order of adding cannot produce the expected log.
    for (auto [name, prio] : {std::pair{"after", 5}, {"before", -5}}) {
        TouchListener l;
        // A lambda cannot capture a structured binding before C++20, so the name goes into a plain
        // string first.
        std::string n = name;
        l.onBegan = [this, n](Touch&) {
            log += n + " ";
            return false;
        };
        EventDispatcher::instance().addTouchFixed(l, prio);
    }
    EventDispatcher::instance().touchBegan(0, {1, 1});
    EXPECT_EQ(log, "before graphb after ");
}

TEST_F(EventDispatcherTest, FixedPrioritiesOnOneSideAreHeardInAscendingOrder) {
    listening("graph", 0, false, false);
    // Added out of order, so only the priorities can put them in line.
    for (int prio : {7, -3, 3, -7, 1}) {
        TouchListener l;
        l.onBegan = [this, prio](Touch&) {
            log += std::to_string(prio) + " ";
            return false;
        };
        EventDispatcher::instance().addTouchFixed(l, prio);
    }
    EventDispatcher::instance().touchBegan(0, {1, 1});
    EXPECT_EQ(log, "-7 -3 graphb 1 3 7 ");
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringDispatchIsSkipped) {
    listening("low", 0, true, true);
    auto n = Node::create();
    Node* top = n.get();
    layer->addChild(n, 5);
    TouchListener l;
    l.onBegan = [this](Touch&) {
        log += "topb ";
        // Top refuses the touch, so low would normally be next. Its listener is already gone by
        // then, and the dispatch under way must notice that.
        EventDispatcher::instance().removeAllListeners();
        return false;
    };
    EventDispatcher::instance().addTouch(l, top);
    touch();
    EXPECT_EQ(log, "topb ");
}

TEST_F(EventDispatcherTest, ListenersOfNodesOutsideTheRunningSceneDoNotFire) {
    // Never added to the layer: its listener is registered and counted, but stays silent because
    // the node is not part of the running scene.
    auto loose = Node::create();
    TouchListener l;
    l.onBegan = [this](Touch&) {
        log += "loose ";
        return true;
    };
    EventDispatcher::instance().addTouch(l, loose.get());
    touch();
    EXPECT_EQ(log, "");
    EXPECT_EQ(EventDispatcher::instance().count(), 1u);
    // Drops the only reference, so the node is destroyed and takes its listener out of the
    // dispatcher.
    loose.reset();
    EXPECT_EQ(EventDispatcher::instance().count(), 0u) << "listeners go with their node";
}

TEST_F(EventDispatcherTest, RemovedNodeTakesItsListenersAlongMidTouch) {
    Node* top = listening("top", 5, true, true);
    EventDispatcher::instance().touchBegan(0, {1, 1});
    // The tree held the last reference, so the node dies while it holds finger 0. The log shows
    // that it hears neither an end nor a cancel.
    top->removeFromParent();
    EventDispatcher::instance().touchEnded(0, {1, 1});
    EXPECT_EQ(log, "topb ");
    EXPECT_EQ(EventDispatcher::instance().count(), 0u);
}

TEST_F(EventDispatcherTest, KeysReachKeyListeners) {
    std::vector<KeyCode> keys;
    EventDispatcher::instance().addKey({[&](KeyCode k) { keys.push_back(k); }}, layer);
    EventDispatcher::instance().keyReleased(KeyCode::Back);
    EventDispatcher::instance().keyReleased(KeyCode::Backspace);
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Backspace}));
}

TEST_F(EventDispatcherTest, AFixedKeyListenerOfANodeHearsInItsOrderAndGoesWithItsNode) {
    auto owner = Node::create();
    Node* o = owner.get();
    auto& d = EventDispatcher::instance();
    // Priority 3 is added before priority 1, so hearing 1 first shows that the priority decides.
    // With a node given, the listener also fires only while that node is in the running scene;
    // with nullptr it depends on no node.
    d.addKeyFixed({[this](KeyCode) { log += "fixed3 "; }}, 3, o);
    d.addKeyFixed({[this](KeyCode) { log += "fixed1 "; }}, 1, nullptr);
    auto bound = Node::create();
    layer->addChild(bound);
    d.addKey({[this](KeyCode) { log += "node "; }}, bound.get());

    d.keyReleased(KeyCode::Back);
    EXPECT_EQ(log, "node fixed1 ") << "its node is not in the running scene yet";
    log.clear();
    layer->addChild(owner);
    d.keyReleased(KeyCode::Back);
    EXPECT_EQ(log, "node fixed1 fixed3 ");
    log.clear();
    // The test still owns the node, so it survives leaving its parent. The listener must therefore
    // go on removal itself, not on destruction, and adding the node again does not bring it back.
    o->removeFromParent();
    layer->addChild(owner);
    d.keyReleased(KeyCode::Back);
    EXPECT_EQ(log, "node fixed1 ") << "removed with its node, not merely silenced";
}

TEST_F(EventDispatcherTest, TakenListenersComeBackInTheirOrderExceptThoseOfDeadNodes) {
    auto& d = EventDispatcher::instance();
    listening("low", 0, true, false);
    Node* top = listening("top", 5, true, false);
    Node* gone = listening("gone", 9, true, false);
    std::string keys;
    d.addKey({[&keys](KeyCode) { keys += "k"; }}, layer);

    // Takes out four listeners, three for touches and one for keys. After one node dies, restoring
    // brings back three.
    auto kept = d.takeAllListeners();
    EXPECT_EQ(d.count(), 0u);
    touch();
    d.keyReleased(KeyCode::Back);
    EXPECT_EQ(log, "") << "taken out means removed";
    EXPECT_EQ(keys, "");

    // Only the tree owned this node, so removing it destroys it. Restoring must recognise that
    // without using the dead node's pointer.
    gone->removeFromParent();  // dies while its listener is out
    d.restoreListeners(kept);
    EXPECT_EQ(d.count(), 3u);
    touch();
    d.keyReleased(KeyCode::Back);
    EXPECT_EQ(log, "topb lowb topm lowm tope lowe ");
    EXPECT_EQ(keys, "k");
    // They belong to their nodes again: removing a node removes its restored listener.
    log.clear();
    top->removeFromParent();
    touch();
    EXPECT_EQ(log, "lowb lowm lowe ");
}

TEST_F(EventDispatcherTest, ATakenFixedKeyListenerWhoseOwnerDiedStaysAway) {
    auto& d = EventDispatcher::instance();
    auto panel = Node::create();
    layer->addChild(panel);
    auto kept_owner = Node::create();
    layer->addChild(kept_owner);
    d.addKeyFixed({[this](KeyCode) { log += "panel "; }}, 3, panel.get());
    d.addKeyFixed({[this](KeyCode) { log += "kept "; }}, 4, kept_owner.get());

    auto kept = d.takeAllListeners();
    panel->removeFromParent();
    // The test holds a second reference, so leaving the tree alone would not destroy the panel.
    // The other owner stays alive, which shows that only the dead owner's listener is dropped.
    panel.reset();  // the panel dies while its back key is out
    d.restoreListeners(kept);
    d.keyReleased(KeyCode::Back);
    EXPECT_EQ(log, "kept ");
}
