#include "game/frame/DragItem.h"

#include <gtest/gtest.h>

#include "engine/nodes/Layer.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

// A panel moved and scaled on the screen, holding a 40 x 40 item and a 60 x 60 target.
class DragItemTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto layer = std::make_shared<Layer>();
        layer->init();
        auto panel = Node::create();
        panel->setPosition(100, 50);
        panel->setScale(2);
        this->panel = panel.get();
        item = add({20, 20}, {40, 40});
        target = add({150, 100}, {60, 60});
        layer->addChild(panel);
        runScene(layer);
    }
    Node* add(Vec2 at, Size size) {
        auto n = Node::create();
        n->setAnchorPoint({0.5f, 0.5f});
        n->setContentSize(size);
        n->setPosition(at);
        Node* raw = n.get();
        panel->addChild(n);
        return raw;
    }
    /// Where a point of the panel is on the screen.
    Vec2 screen(Vec2 local) const { return panel->convertToWorldSpace(local); }

    Node* panel = nullptr;
    Node* item = nullptr;
    Node* target = nullptr;
    int picked = 0, dropped = 0, letGo = 0, home = 0;
    DragItem::Hooks counting() {
        return {.pickedUp = [this] { ++picked; },
                .dropped = [this] { ++dropped; },
                .letGo = [this] { ++letGo; },
                .backHome = [this] { ++home; }};
    }
};

TEST_F(DragItemTest, FollowsTheFingerInItsParentsSpaceAndDropsOnTheFirstMoveThatMeetsTheTarget) {
    DragItem d(item, {target}, {20, 20}, counting());
    d.enabled = true;
    ASSERT_TRUE(d.press(screen({25, 15})));
    EXPECT_TRUE(d.dragging);
    EXPECT_TRUE(d.move(screen({70, 60})));
    EXPECT_EQ(item->getPosition(), Vec2(70, 60)) << "no grab offset, and in the panel's own points";
    EXPECT_EQ(dropped, 0);
    EXPECT_TRUE(d.move(screen({105, 80})));  // the item's box now meets the target's
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(d.enabled);
    EXPECT_FALSE(d.dragging);
    EXPECT_FALSE(d.move(screen({150, 100})));
    EXPECT_FALSE(d.release());
    EXPECT_EQ(letGo, 0);
}

TEST_F(DragItemTest, ReleasedAwayItGoesHomeInHalfASecondAndThenShowsItsHint) {
    DragItem d(item, {target}, {20, 20}, counting());
    d.enabled = true;
    d.press(screen({20, 20}));
    d.move(screen({60, 120}));
    ASSERT_TRUE(d.release());
    EXPECT_EQ(letGo, 1);
    EXPECT_FALSE(d.dragging);
    EXPECT_TRUE(d.enabled) << "it can be picked up again";
    frames(14);
    EXPECT_EQ(home, 0);
    frames(1);
    EXPECT_EQ(home, 1);
    EXPECT_EQ(item->getPosition(), Vec2(20, 20));
}

TEST_F(DragItemTest, ReleasedOverTheTargetWithoutAMoveThereItStillGoesHome) {
    DragItem d(item, {target}, {20, 20}, counting());
    d.enabled = true;
    d.press(screen({20, 20}));
    d.release();
    frames(15);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(home, 1);
}

TEST_F(DragItemTest, RubTargetKeepsTheItemInHandUntilTheWorkIsDone) {
    int strokes = 0;
    DragItem d(item, {target}, {20, 20}, {.rubbed = [&](Node* t) {
                                               EXPECT_EQ(t, target);
                                               return ++strokes == 3;
                                           }});
    d.enabled = true;
    d.press(screen({20, 20}));
    d.move(screen({60, 20}));  // away from the target: no stroke
    for (int i = 0; i < 2; ++i) d.move(screen({150.f + static_cast<float>(i), 100}));
    EXPECT_EQ(strokes, 2);
    EXPECT_TRUE(d.dragging);
    EXPECT_TRUE(item->isVisible());
    d.move(screen({150, 100}));
    EXPECT_EQ(strokes, 3);
    EXPECT_FALSE(d.dragging);
    EXPECT_FALSE(d.enabled);
    EXPECT_TRUE(item->isVisible()) << "a rubbed item is not put down";
}

TEST_F(DragItemTest, DisabledOrMissedItemIsNotPickedUp) {
    DragItem d(item, {target}, {20, 20}, counting());
    EXPECT_FALSE(d.press(screen({20, 20})));
    d.enabled = true;
    EXPECT_FALSE(d.press(screen({60, 60})));
    EXPECT_FALSE(d.move(screen({150, 100})));
    EXPECT_EQ(picked, 0);
}

TEST_F(DragItemTest, StandInForAMissingNodeIsNeverTouched) {
    Node* stand = panel->child("notInTheFile");
    DragItem d(stand, {target}, {0, 0}, counting());
    d.enabled = true;
    EXPECT_FALSE(d.press(screen({0, 0})));
    EXPECT_FALSE(d.move(screen({150, 100})));
    EXPECT_FALSE(d.release());
    DragItem none(nullptr, {nullptr}, {0, 0}, counting());
    none.enabled = true;
    EXPECT_FALSE(none.press({0, 0}));
    EXPECT_EQ(picked + dropped + letGo + home, 0);
}

TEST_F(DragItemTest, ItemTravellingHomeSurvivesTheContainerThatHoldsItGrowing) {
    // The trip home once called back into the DragItem itself: in a vector that grew
    // meanwhile, that was freed memory (AddressSanitizer: heap use after free).
    std::vector<DragItem> items;
    items.emplace_back(item, std::vector<Node*>{target}, Vec2{20, 20}, counting());
    items[0].enabled = true;
    items[0].press(screen({20, 20}));
    items[0].move(screen({60, 120}));
    items[0].release();
    for (int i = 0; i < 64; ++i) items.emplace_back();
    frames(15);
    EXPECT_EQ(home, 1);
    EXPECT_EQ(item->getPosition(), Vec2(20, 20));
}

TEST_F(DragItemTest, SentHomeWithAFollowUpThatRunsWhenItArrives) {
    DragItem d(item, {target}, {20, 20}, counting());
    item->setPosition({90, 90});
    int arrived = 0;
    d.sendHome([&] { ++arrived; });
    frames(14);
    EXPECT_EQ(arrived, 0);
    frames(1);
    EXPECT_EQ(arrived, 1) << "0.5 s, as every trip home";
    EXPECT_EQ(item->getPosition(), Vec2(20, 20));
    EXPECT_EQ(home, 0) << "not the release's hint";
}

TEST_F(DragItemTest, PickedUpFromAnotherNodeWhileTheItemWaitsHidden) {
    // The party popper is taken from its button; the popper itself is hidden at home.
    Node* button = add({100, 20}, {30, 30});
    item->setVisible(false);
    int moves = 0;
    DragItem d(item, {target}, {20, 20}, {.moved = [&] { ++moves; }, .rubbed = [](Node*) { return false; }});
    d.pickUpFrom(TapTarget(button));
    d.enabled = true;
    EXPECT_FALSE(d.press(screen({20, 20}))) << "not by the item's own box";
    EXPECT_TRUE(d.press(screen({100, 20})));
    EXPECT_TRUE(d.dragging);
    d.move(screen({60, 60}));
    EXPECT_EQ(item->getPosition(), Vec2(60, 60));
    EXPECT_EQ(moves, 1);
}

TEST_F(DragItemTest, ItemInsideAPanelMeetsATargetBesideThePanel) {
    // The cake piece lives in "table", the mouth it goes to on the root: the piece's box is
    // carried through the table's transform before it is compared.
    auto mouth = Node::create();
    mouth->setAnchorPoint({0.5f, 0.5f});
    mouth->setContentSize({20, 20});
    mouth->setPosition(300, 250);  // in the layer's space, where the panel sits
    Node* m = mouth.get();
    panel->getParent()->addChild(mouth);
    int dropped = 0;
    DragItem d(item, {m}, {20, 20}, {.dropped = [&] { ++dropped; }});
    d.measuredThroughParent();
    d.hideOnDrop = false;
    d.enabled = true;
    d.press(screen({20, 20}));
    d.move(screen({300, 250}));  // the panel's point (300, 250) is far from the mouth on the screen
    EXPECT_EQ(dropped, 0);
    d.move(screen({100, 100}));  // box corner (80, 80) -> (260, 210) in the layer: meets the mouth
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(item->isVisible()) << "the chapter puts the piece where it wants";
}
