// Which picture is on top where a finger lands: the renderer's stacking order
// (negative local z-orders below their parent, the global z-order over the tree).
#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "hosts/desktop/DrawnNodes.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

// Builds small trees of overlapping sprites in an empty layer and asks which one a press would
// reach.
class DrawnNodesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runEmptyLayer();
    }
    // Makes every picture cover the same point, so stacking alone decides the answer. A child of
    // the layer is centred on 480, 320; any other child sits at 50, 50, the middle of its 100 by
    // 100 parent.
    Node* picture(const std::string& name, Node* parent, int localZ = 0, float globalZ = 0) {
        auto s = Sprite::create();
        s->setName(name);
        s->setContentSize({100, 100});
        s->setAnchorPoint({0.5f, 0.5f});
        s->setPosition(parent == layer ? Vec2{480, 320} : Vec2{50, 50});
        s->setGlobalZOrder(globalZ);
        Node* raw = s.get();
        parent->addChild(s, localZ);
        return raw;
    }
    // Collects the drawn nodes afresh on each call, so changes made to the tree since the last
    // call count.
    const Node* top() const { return DrawnNodes::of(Director::instance().getRunningScene()).pictureAt({480, 320}); }
    Node* layer = nullptr;
};

// The steps build on one another: each expectation depends on the nodes and settings left by those
// before it.
TEST_F(DrawnNodesTest, ThePictureOnTopIsTheOneDrawnLast) {
    Node* base = picture("base", layer);
    EXPECT_EQ(top(), base);
    Node* later = picture("later", layer);
    EXPECT_EQ(top(), later) << "added later, drawn over";
    picture("under", later, -1);
    EXPECT_EQ(top(), later) << "a child below zero is drawn before its parent";
    Node* child = picture("child", later);
    EXPECT_EQ(top(), child) << "a child drawn after its parent";
    base->setGlobalZOrder(5);
    EXPECT_EQ(top(), base) << "the global z-order overrides the tree";
    // Full transparency takes base out even though its global order still puts it above the rest.
    base->setOpacity(0);
    EXPECT_EQ(top(), child) << "a picture nobody sees is not pressed";
    child->setVisible(false);
    // The "under" picture was not hidden itself, so a null result shows that hiding a parent
    // covers its children. The transparent base does not count either.
    later->setVisible(false);
    EXPECT_EQ(top(), nullptr) << "hidden with its parent";
}
