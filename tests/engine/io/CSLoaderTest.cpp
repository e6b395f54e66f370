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
// (2^64 nodes): loading stops at its node budget, says so, and keeps what it built.
TEST_F(CSLoaderTest, SelfIncludingFileStopsAtTheNodeBudget) {
    writeData("bomb.csb", R"({"root": {"type": "Node", "name": "b", "children": [
        {"include": "bomb.csb", "name": "left"}, {"include": "bomb.csb", "name": "right"}]}})");
    auto root = CSLoader::createNode("bomb.csb");

    const int nodes = countNodes(root.get());
    EXPECT_GT(nodes, 1000);
    EXPECT_LE(nodes, 10000);
    EXPECT_EQ(countOf("missing", "kind", "nodes"), 1);
    EXPECT_EQ(countOf("log", "text",
                      "scene file bomb.csb holds more than 10000 nodes (with what it includes); the rest is left out"),
              1);
}
