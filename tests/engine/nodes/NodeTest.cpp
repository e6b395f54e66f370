/*
 * Builds small node trees by hand and checks what they answer about geometry, opacity, child
 * order, lookups and lifetime. Expected values are written out as numbers or strings, so a test
 * doesn't lean on the engine code it checks. The lookup and picture tests also count "missing"
 * records through the fixture, which tells a plain null answer from a recorded failure.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

class NodeTest : public EngineFixture {};

// The tolerance absorbs float rounding from the sines and cosines. EXPECT rather than ASSERT lets
// one run report all four numbers of a wrong box.
static void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

// The anchor is the point of the node that lands on its position. For a 20 by 40 node at (100,
// 200), a centred anchor gives the origin (100 - 10, 200 - 20); scaled by 2 and 0.5 it is 40 by
// 20, so (100 - 20, 200 - 10). Positive angles turn clockwise: at -30 about the lower-left corner,
// the upper-left one moves 40 sin 30 = 20 to the left, hence x 80 while y stays 200.
TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    struct Case {
        Vec2 anchor;
        float sx, sy, rot;
        Rect want;
    } cases[] = {
        {{0.5f, 0.5f}, 1, 1, 0, {90, 180, 20, 40}},
        {{0, 0}, 1, 1, 0, {100, 200, 20, 40}},
        {{0.5f, 0.5f}, 2, 0.5f, 0, {80, 190, 40, 20}},
        {{0.5f, 0.5f}, 1, 1, 90, {80, 190, 40, 20}},
        // All four corners count: 20 cos 30 + 40 sin 30 wide, 20 sin 30 + 40 cos 30 high.
        {{0.5f, 0.5f}, 1, 1, 30, {81.33975f, 177.67949f, 37.32051f, 44.64102f}},
        {{0, 0}, 1, 1, -30, {80, 200, 37.32051f, 44.64102f}},  // turned left about its lower-left corner
    };
    for (auto& c : cases) {
        auto n = Node::create();
        n->setContentSize({20, 40});
        n->setAnchorPoint(c.anchor);
        n->setPosition(100, 200);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        expectRect(n->getBoundingBox(), c.want.origin.x, c.want.origin.y, c.want.size.width, c.want.size.height);
    }
}

TEST_F(NodeTest, SpaceConversionsAreInverse) {
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    parent->setRotation(30);
    auto child = Node::create();
    child->setPosition(10, 20);
    Node* c = child.get();
    parent->addChild(child);
    // The parent's shift, scale and turn all enter on the way out, so the way back has to undo
    // each of them in reverse order.
    Vec2 world = c->convertToWorldSpace({5, 5});
    Vec2 back = c->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 5, 1e-3);
    Vec2 origin = parent->convertToWorldSpace(c->getPosition());
    EXPECT_EQ(c->convertToWorldSpace({0, 0}), origin);
}

TEST_F(NodeTest, SqueezedLayerKeepsItsBottomEdge) {
    auto l = std::make_shared<Layer>();
    l->init();
    auto s = Node::create();
    s->setPosition(480, 0);
    Node* bottom = s.get();
    auto t = Node::create();
    t->setPosition(480, 640);
    Node* top = t.get();
    l->addChild(s);
    l->addChild(t);
    l->setAnchorPoint({0, 0});
    // With the anchor at the lower-left corner, y 0 stays put and 640 becomes 640 * 0.9 = 576.
    // Only y is scaled, so x remains 480.
    l->setScaleY(0.9f);
    EXPECT_NEAR(bottom->convertToWorldSpace({0, 0}).y, 0, 1e-3);
    EXPECT_NEAR(top->convertToWorldSpace({0, 0}).y, 576, 1e-3);
    EXPECT_NEAR(top->convertToWorldSpace({0, 0}).x, 480, 1e-3);
}

TEST_F(NodeTest, OpacityCascadesColourDoesNot) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    Node* leaf = c.get();
    // Opacities multiply down the tree: 128 * 128 / 255 is about 64.25, shown as 64 on a leaf that
    // sets none itself. The red stays on the top node, and the leaf still reports white.
    a->setOpacity(128);
    b->setOpacity(128);
    a->setColor({255, 0, 0});
    b->addChild(c);
    a->addChild(b);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getColor(), (Color3B{255, 255, 255}));
}

TEST_F(NodeTest, ChildrenAreOrderedByLocalZThenArrival) {
    auto p = Node::create();
    for (auto [name, z] : {std::pair{"a", 2}, {"b", -1}, {"c", 2}, {"d", 0}}) {
        auto n = Node::create();
        n->setName(name);
        p->addChild(n, z);
    }
    std::string order;
    for (auto& c : p->getChildren()) order += c->getName();
    // "a" and "c" share z 2, so the order in which they were added decides between them.
    EXPECT_EQ(order, "bdac");
    p->getChildByName("a")->setLocalZOrder(5);
    order.clear();
    for (auto& c : p->getChildren()) order += c->getName();
    EXPECT_EQ(order, "bdca");
}

TEST_F(NodeTest, ManyEqualZSiblingsKeepTheirOrderOfArrival) {
    // More than a sort's small-array threshold, with other z-orders among them.
    auto p = Node::create();
    std::string want0, want1;
    for (int i = 0; i < 40; ++i) {
        auto n = Node::create();
        const std::string name(1, static_cast<char>('A' + i));
        n->setName(name);
        p->addChild(n, i % 3 == 0 ? 1 : 0);
        (i % 3 == 0 ? want1 : want0) += name;
    }
    // "B" already has z 0. Setting it again must not count as a new arrival, or it would fall
    // behind the other zeros and the order would no longer begin with "BCEFH".
    p->getChildByName("B")->setLocalZOrder(0);  // re-sorting keeps arrival among equals
    std::string order;
    for (auto& c : p->getChildren()) order += c->getName();
    EXPECT_EQ(order, want0 + want1);
    EXPECT_EQ(order.substr(0, 5), "BCEFH");
}

TEST_F(NodeTest, MissingChildYieldsNothingAndCheckedLookupRecordsIt) {
    auto root = Node::create();
    root->setName("root");
    EXPECT_EQ(root->getChildByName("ghost"), nullptr);
    EXPECT_EQ(countOf("missing"), 0) << "a plain lookup only answers";

    Sprite* s = root->child<Sprite>("ghost");
    ASSERT_NE(s, nullptr);
    s->setVisible(true);
    s->setTexture("nothing.png");
    s->runAction(nullptr);
    EXPECT_TRUE(s->isStandIn());
    EXPECT_EQ(countOf("missing", "name", "root/ghost"), 1);
    EXPECT_TRUE(root->getChildren().empty()) << "a stand-in is never drawn";

    // A chain of lookups through a missing link still ends on something safe.
    Node* deep = root->path({"girl1", "mainBone", "lenz"});
    ASSERT_NE(deep, nullptr);
    deep->setPosition(1, 2);
}

TEST_F(NodeTest, FailedLookupsShareOneStandInForEachNameAndType) {
    auto root = Node::create();
    root->setName("root");
    Node* ghost = root->child("ghost");
    Sprite* sprite = root->child<Sprite>("ghost");
    EXPECT_NE(sprite, ghost) << "asked for a sprite, a sprite";
    Node* deep = root->path({"girl1", "mainBone", "lenz"});
    // A screen that looks a missing node up every frame keeps getting the same ones.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(root->child("ghost"), ghost);
        ASSERT_EQ(root->child<Sprite>("ghost"), sprite);
        ASSERT_EQ(root->path({"girl1", "mainBone", "lenz"}), deep);
    }
    EXPECT_NE(root->child("other"), ghost);
    // Two lookups before the loop and two in each of its 1000 rounds make 2002. The path lookups
    // start at "girl1" and "other" is a different name, so neither counts here.
    EXPECT_EQ(countOf("missing", "name", "root/ghost"), 2002) << "every failed lookup is still recorded";
}

TEST_F(NodeTest, SpriteTakesItsPictureSize) {
    writePicture("pic/a.png", 30, 12);
    writePicture("pic/b.png", 8, 9);
    auto s = Sprite::create("pic/a.png");
    EXPECT_EQ(s->getContentSize(), Size(30, 12));
    s->setTexture("pic/b.png");
    EXPECT_EQ(s->getContentSize(), Size(8, 9));
    s->setTexture("pic/none.png");
    // A picture that can't be found clears the texture instead of leaving the previous one on
    // show.
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(countOf("missing", "name", "pic/none.png"), 1);
    // This file exists but can't be decoded, a different failure from a missing one; it too must
    // end in a null texture.
    writeData("pic/bad.png", "not a picture");
    auto bad = Sprite::create("pic/bad.png");
    EXPECT_EQ(bad->getTexture(), nullptr);
}

TEST_F(NodeTest, HandleKnowsWhenItsNodeIsGone) {
    NodeHandle<Node> h;
    {
        auto n = Node::create();
        h = NodeHandle<Node>(n.get());
        EXPECT_TRUE(h.alive());
    }
    // The handle doesn't own its node: the block held the last reference, so leaving it destroys
    // the node while the handle lives on.
    EXPECT_FALSE(h.alive());
    EXPECT_EQ(h.get(), nullptr);
}
