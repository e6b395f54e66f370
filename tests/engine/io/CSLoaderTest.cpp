#include <gtest/gtest.h>

#include "engine/base/Trace.h"
#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

class CSLoaderTest : public EngineFixture {};

// One skeleton stands on its feet in one scene and is placed by its middle in another:
// the scene that includes it may give it its own anchor, the other keeps the file's.
TEST_F(CSLoaderTest, IncludedNodeKeepsItsFilesAnchorUnlessTheSceneGivesOne) {
    writeData("Armatures/girl.csb", R"({"root": {"type": "Node", "name": "girl", "size": [400, 800],
        "anchor": [0.5, 0], "children": [{"type": "Node", "name": "mainBone", "pos": [200, 0]}]}})");
    writeData("scenes/stage.csb", R"({"root": {"type": "Node", "name": "root", "size": [960, 640], "children": [
        {"type": "Node", "name": "onFeet", "include": "girl.csb", "pos": [440, 60], "scale": 0.5},
        {"type": "Node", "name": "byMiddle", "include": "girl.csb", "pos": [480, 320], "anchor": [0.5, 0.5]}]}})");
    FileUtils::instance().addSearchPath("scenes");
    FileUtils::instance().addSearchPath("Armatures");
    auto root = CSLoader::createNode("stage.csb");

    Node* onFeet = root->child("onFeet");
    EXPECT_EQ(onFeet->getAnchorPoint(), (Vec2{0.5f, 0}));
    EXPECT_EQ(onFeet->getBoundingBox().origin, (Vec2{340, 60})) << "feet centred on its position";
    Node* byMiddle = root->child("byMiddle");
    EXPECT_EQ(byMiddle->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(byMiddle->getBoundingBox().origin, (Vec2{280, -80}));
    EXPECT_FALSE(byMiddle->child("mainBone")->isStandIn()) << "the bones come with it";
}

// The trace's writers ask for a timeline's length while events arrive: the answer
// must come from what was parsed already, without reading (or recording) anything.
TEST_F(CSLoaderTest, ParsedTimelineAnswersOnlyForFilesAlreadyReadAndRecordsNothing) {
    writeData("scenes/menu.csb", R"({"fps": 30, "root": {"type": "Node", "name": "root"},
        "animations": [{"name": "enter", "from": 0, "to": 45, "tracks": []}]})");
    FileUtils::instance().addSearchPath("scenes");
    const std::size_t before = Trace::instance().events().size();
    EXPECT_EQ(CSLoader::parsedTimeline("menu.csb"), nullptr) << "not read yet";
    EXPECT_EQ(CSLoader::parsedTimeline("absent.csb"), nullptr);
    EXPECT_EQ(Trace::instance().events().size(), before) << "nothing recorded, not even a missing file";
    CSLoader::createTimeline("menu.csb");
    auto data = CSLoader::parsedTimeline("menu.csb");
    ASSERT_NE(data, nullptr);
    const Animation* enter = data->find("enter");
    ASSERT_NE(enter, nullptr);
    EXPECT_DOUBLE_EQ((enter->to - enter->from) / data->fps, 1.5);
}

namespace {
int countNodes(Node* n) {
    int c = 1;
    for (auto& child : n->getChildren()) c += countNodes(child.get());
    return c;
}
}  // namespace

// A file that includes itself twice would double at every level up to the depth limit
// (2^64 nodes): the include that comes round again is cut, and says so; the file's own
// nodes stay, so lookups by name still find them.
TEST_F(CSLoaderTest, AnIncludeThatComesRoundAgainIsLeftOut) {
    writeData("bomb.csb", R"({"root": {"type": "Node", "name": "b", "children": [
        {"include": "bomb.csb", "name": "left"}, {"include": "bomb.csb", "name": "right"}]}})");
    writeData("ping.csb", R"({"root": {"type": "Node", "name": "ping", "children": [{"include": "pong.csb", "name": "p"}]}})");
    writeData("pong.csb", R"({"root": {"type": "Node", "name": "pong", "children": [
        {"include": "ping.csb", "name": "back"}, {"type": "Sprite", "name": "ball"}]}})");
    struct Case {
        const char* file;
        int nodes;
        const char* through;
        int lines;
    } cases[] = {{"bomb.csb", 3, "bomb.csb", 2}, {"ping.csb", 4, "ping.csb", 1}, {"pong.csb", 4, "pong.csb", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        eng::Trace::instance().clear();
        auto root = CSLoader::createNode(c.file);
        EXPECT_EQ(countNodes(root.get()), c.nodes);
        EXPECT_EQ(countOf("log", "text",
                          std::string("scene file ") + c.file + " includes itself (through " + c.through +
                              "); that include is left out"),
                  c.lines);
        EXPECT_EQ(countOf("missing", "kind", "nodes"), c.lines);
    }
    EXPECT_NE(CSLoader::createNode("bomb.csb")->getChildByName("left"), nullptr);
}

// Without a cycle a fan of includes still multiplies (ten of a file holding ten of
// another ...): loading stops at the node budget, says so, and keeps what it built.
TEST_F(CSLoaderTest, AFanOfIncludesStopsAtTheNodeBudget) {
    auto tens = [](const char* name, const char* inner) {
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? "," : "") + R"({"include": ")" + inner + R"(", "name": "i)" + std::to_string(i) + R"("})";
        return std::string(R"({"root": {"type": "Node", "name": ")") + name + R"(", "children": [)" + children + "]}}";
    };
    writeData("leaf.csb", R"({"root": {"type": "Sprite", "name": "leaf"}})");
    writeData("fan1.csb", tens("fan1", "leaf.csb"));
    writeData("fan2.csb", tens("fan2", "fan1.csb"));
    writeData("fan3.csb", tens("fan3", "fan2.csb"));
    writeData("fan4.csb", tens("fan4", "fan3.csb"));
    EXPECT_EQ(countNodes(CSLoader::createNode("fan2.csb").get()), 111) << "a hundred leaves are in budget";
    EXPECT_EQ(countOf("missing", "kind", "nodes"), 0);
    auto root = CSLoader::createNode("fan4.csb");
    const int nodes = countNodes(root.get());
    EXPECT_GT(nodes, 1500);
    EXPECT_LE(nodes, 2000);
    EXPECT_EQ(countOf("missing", "kind", "nodes"), 1);
    EXPECT_EQ(countOf("log", "text",
                      "scene file fan4.csb holds more than 2000 nodes (with what it includes); the rest is left out"),
              1);
}
