/*
 * Checks which points a tap target answers to and when. Points are given in the coordinates of the
 * node's parent, in those of the layer when a panel is named, or in world coordinates. take() also
 * asks for the enabled flag and uses it up on a hit.
 */
#include "game/frame/TapTarget.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

// A panel moved to (100, 50) and scaled by 2 holds a 40 x 40 item at (20, 20); a
// 40 x 40 button sits directly on the layer at (300, 300).
class TapTargetTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runEmptyLayer();
        auto p = Node::create();
        p->setPosition(100, 50);
        p->setScale(2);
        panel = p.get();
        layer->addChild(p);
        item = add(panel, {20, 20});
        button = add(layer, {300, 300});
    }
    static Node* add(Node* parent, Vec2 at) {
        auto n = Node::create();
        // Centred, so the position is the middle of the box: the button covers 280 to 320 both
        // ways, the item 0 to 40.
        n->setAnchorPoint({0.5f, 0.5f});
        n->setContentSize({40, 40});
        n->setPosition(at);
        Node* raw = n.get();
        parent->addChild(n);
        return raw;
    }
    Node* layer = nullptr;
    Node* panel = nullptr;
    Node* item = nullptr;
    Node* button = nullptr;
};

TEST_F(TapTargetTest, BoundingBoxAnswersOnlyWhileEnabledAndTakeClearsIt) {
    TapTarget t(button);
    EXPECT_TRUE(t.hit({285, 315}));
    EXPECT_FALSE(t.hit({325, 300}));
    EXPECT_FALSE(t.take({300, 300})) << "not enabled yet";
    t.enabled = true;
    EXPECT_FALSE(t.take({325, 300})) << "missed";
    EXPECT_TRUE(t.enabled);
    // answers() asks without using the target up, so take() can still succeed.
    EXPECT_TRUE(t.answers({300, 300}));
    EXPECT_TRUE(t.take({300, 300}));
    EXPECT_FALSE(t.enabled) << "a second tap does nothing";
    EXPECT_FALSE(t.take({300, 300}));
}

TEST_F(TapTargetTest, ChildRectWithinAPanelIsTheBoxCarriedThroughThePanel) {
    // getChildRect: the box's corner (0, 0) in the panel goes to (100, 50), its size stays 40 x 40.
    TapTarget t(item, panel, true);
    EXPECT_TRUE(t.hit({101, 51}));
    EXPECT_TRUE(t.hit({139, 89}));
    // The right edge is at 100 + 40 = 140. Were the panel's scale of 2 applied to the size, the
    // box would reach 180 and this point would hit.
    EXPECT_FALSE(t.hit({141, 60}));
    EXPECT_FALSE(t.hit({20, 20})) << "the item's own box, in the panel's points, is not the test";
    EXPECT_TRUE(t.hitWorld(layer->convertToWorldSpace({120, 70})));
    TapTarget plain(item, true);
    EXPECT_TRUE(plain.hit({20, 20})) << "the bounding box is in the panel's own points";
}

TEST_F(TapTargetTest, StandInForAMissingNodeIsNeverHit) {
    // Enabled from the start, so the refusal comes from the node and not from the flag.
    TapTarget missing(layer->child("notInTheFile"), true);
    EXPECT_FALSE(missing.take({0, 0}));
    TapTarget inMissingPanel(item, layer->child("noPanel"), true);
    EXPECT_FALSE(inMissingPanel.take({0, 0}));
    TapTarget none(nullptr, true);
    EXPECT_FALSE(none.hit({0, 0}));
    EXPECT_FALSE(none.hitWorld({0, 0}));
}
