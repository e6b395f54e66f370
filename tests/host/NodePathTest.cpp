/*
 * Checks how a written path is split into elements and how these lead to a node. An element is a
 * name, #N for a child's place, or a picture in square brackets. parse() fills a NodePath or gives
 * its reason for refusing, and find() goes from a scene to the node meant, or to null. The parse
 * tests work on text alone, while the find test builds a real tree under a layer.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "hosts/desktop/NodePath.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;
using Kind = NodePath::Element::Kind;

TEST(NodePathParse, ElementsAreNamesPlacesAndPictures) {
    NodePath p;
    std::string why;
    ASSERT_TRUE(NodePath::parse("grid/#12/[makeUp/girl1/lips/grid/1.png]/#0", p, why)) << why;
    ASSERT_EQ(p.elements().size(), 4u);
    EXPECT_EQ(p.elements()[0].kind, Kind::Name);
    EXPECT_EQ(p.elements()[0].text, "grid");
    EXPECT_EQ(p.elements()[1].kind, Kind::Child);
    EXPECT_EQ(p.elements()[1].index, 12u);
    EXPECT_EQ(p.elements()[2].kind, Kind::Picture);
    EXPECT_EQ(p.elements()[2].text, "makeUp/girl1/lips/grid/1.png") << "a picture's '/' do not split the path";
    EXPECT_EQ(p.elements()[3].index, 0u);

    // The same NodePath is parsed into again, so the new elements must replace the four old ones.
    // A picture ends at a ']' that stands before '/' or at the end of the path.
    ASSERT_TRUE(NodePath::parse("[odd]name.png]", p, why)) << "a ']' inside a picture that is not before '/'";
    EXPECT_EQ(p.elements()[0].text, "odd]name.png");
}

TEST(NodePathParse, MalformedPathsSayWhy) {
    struct Case {
        const char* path;
        const char* why;
    };
    // A leading, trailing or doubled '/' leaves an empty element, and an empty path counts as one.
    // After '#' a sign is refused, and so is a number of seven digits. In "[b.png]x" the ']' has
    // an x behind it, so it does not close the picture.
    const Case cases[] = {
        {"", "an empty name"},
        {"a//b", "an empty name"},
        {"a/", "an empty name"},
        {"/a", "an empty name"},
        {"a/#", "'#' is not #N with N a child's place from 0"},
        {"a/#x", "'#x' is not #N with N a child's place from 0"},
        {"#-1", "'#-1' is not #N with N a child's place from 0"},
        {"#1234567", "'#1234567' is not #N with N a child's place from 0"},
        {"a/[b.png", "'[' without its ']'"},
        {"[b.png]x", "'[' without its ']'"},
        {"a/[]", "'[]' names no picture"},
        {"[a.png]/", "an empty name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        NodePath p;
        std::string why;
        EXPECT_FALSE(NodePath::parse(c.path, p, why));
        EXPECT_EQ(why, c.why);
    }
}

class NodePathFind : public EngineFixture {};

TEST_F(NodePathFind, ReachesNodesByNamePlaceAndPicture) {
    writePicture("makeUp/girl1/lips/grid/0.png", 10, 10);
    writePicture("makeUp/girl1/lips/grid/1.png", 10, 10);
    writePicture("x.png", 4, 4);
    Node* layer = runEmptyLayer();
    auto grid = Node::create();
    grid->setName("grid");
    Node* g = grid.get();
    layer->addChild(grid);
    // Held in z-order, not in order of arrival: #0 is the one with the lower z.
    auto lips1 = Sprite::create("makeUp/girl1/lips/grid/1.png");
    auto lips0 = Sprite::create("makeUp/girl1/lips/grid/0.png");
    auto inner = Sprite::create("x.png");
    Node *l1 = lips1.get(), *l0 = lips0.get(), *in = inner.get();
    lips1->addChild(inner);
    // lips1 arrives first but with z 5, lips0 second with z 1, so grid/#0 is lips0 and grid/#1 is
    // lips1.
    g->addChild(lips1, 5);
    g->addChild(lips0, 1);
    auto other = Node::create();
    other->setName("other");
    Node* o = other.get();
    layer->addChild(other);
    // The same picture a second time, under another parent: the bare picture path must give the
    // one under grid, and only the "other/" in front leads to this one.
    auto later = Sprite::create("makeUp/girl1/lips/grid/1.png");
    Node* l1b = later.get();
    o->addChild(later);

    // The search starts above the layer, so "#0" is the layer itself, and "grid" is found although
    // it is a grandchild of the scene.
    const Node* scene = layer->getParent();
    struct Case {
        const char* path;
        const Node* want;
    };
    // A place looks at direct children only: grid has two, so grid/#2 is null. A later element is
    // sought below the node already reached, so other/[x.png] is null although x.png hangs under
    // grid.
    const Case cases[] = {
        {"grid", g},
        {"grid/#0", l0},
        {"grid/#1", l1},
        {"grid/#1/#0", in},
        {"grid/#2", nullptr},
        {"#0", layer},
        {"#0/#1", o},
        {"[makeUp/girl1/lips/grid/1.png]", l1},
        {"grid/[makeUp/girl1/lips/grid/1.png]", l1},
        {"other/[makeUp/girl1/lips/grid/1.png]", l1b},
        {"[makeUp/girl1/lips/grid/1.png]/[x.png]", in},
        {"other/[x.png]", nullptr},
        {"grid/[makeUp/girl1/lips/grid/2.png]", nullptr},
        {"nowhere/#0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        NodePath p;
        std::string why;
        ASSERT_TRUE(NodePath::parse(c.path, p, why)) << why;
        EXPECT_EQ(p.find(scene), c.want);
    }
}
