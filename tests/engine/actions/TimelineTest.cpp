/*
 * Plays animations from scene files on node trees and checks where the nodes end up and what the
 * trace records. The fixture writes two files, one with the nodes and one with a timeline for
 * them, and puts the first into a running scene. A timeline is run on a node first and then told
 * to play; it looks for the nodes of its tracks by name below that node. The later tests cover
 * names that are missing or arrive late, timelines that were stopped, and files that cannot be
 * read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

// A scene with a girl whose bones are plain nodes, and a skeleton file whose timeline
// moves those bones: the timeline of one file runs on the nodes of the other.
static const char* kScene = R"({
  "root": {"type": "Node", "name": "root", "size": [960, 640], "children": [
    {"type": "Node", "name": "girl1", "pos": [400, 300], "children": [
      {"type": "Node", "name": "mainBone", "children": [
        {"type": "Sprite", "name": "lenz", "picture": "eye.png", "pos": [5, 5]}]}]},
    {"type": "Sprite", "name": "hand", "picture": "eye.png", "visible": false, "opacity": 0}]},
  "animations": [
    {"name": "handAnim", "from": 0, "to": 30, "tracks": [
      {"node": "hand", "prop": "position", "keys": [[0, 0, 0], [30, 60, 30]]},
      {"node": "hand", "prop": "visible", "keys": [[0, true]]},
      {"node": "hand", "prop": "opacity", "keys": [[0, 255]]}]}]
})";

// At 60 frames a second anim1 lasts one second and moves lenz one unit a frame, from 5 to 65.
// blink lies apart at frames 100 to 110 and changes the picture at 105.
static const char* kSkeleton = R"({
  "fps": 60,
  "root": {"type": "Node", "name": "skeleton"},
  "animations": [
    {"name": "anim1", "from": 0, "to": 60, "tracks": [
      {"node": "lenz", "prop": "position", "keys": [[0, 5, 5], [60, 65, 5]]},
      {"node": "mainBone", "prop": "rotation", "keys": [[0, 0], [60, 90]]}]},
    {"name": "blink", "from": 100, "to": 110, "tracks": [
      {"node": "lenz", "prop": "scale", "keys": [[100, 1], [110, 0.5]]},
      {"node": "lenz", "prop": "picture", "keys": [[100, "eye.png"], [105, "shut.png"]]}]}]
})";

class TimelineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        writePicture("eye.png", 10, 10);
        writePicture("shut.png", 12, 4);
        writeData("scenes/scene.csb", kScene);
        writeData("Armatures/girlSkeleton.csb", kSkeleton);
        // With both folders on the search path the tests name the files without a folder.
        FileUtils::instance().addSearchPath("scenes");
        FileUtils::instance().addSearchPath("Armatures");
        auto l = std::make_shared<Layer>();
        l->init();
        layer = l.get();
        runScene(l);
        auto root = CSLoader::createNode("scene.csb");
        rootNode = root.get();
        layer->addChild(root);
    }
    // Both are owned by the running scene, so these raw pointers hold while it does.
    Layer* layer = nullptr;
    Node* rootNode = nullptr;
};

TEST_F(TimelineTest, SkeletonTimelineRunsOnNodesOfTheSceneFile) {
    Node* girl = rootNode->child("girl1");
    Node* eye = rootNode->path({"girl1", "mainBone", "lenz"});
    auto tl = CSLoader::createTimeline("girlSkeleton.csb");
    // Run on girl1, not on the root: lenz and mainBone are found below it although the skeleton
    // file holds neither.
    girl->runAction(tl);
    tl->play("anim1", false);
    EXPECT_EQ(countOf("timeline", "anim", "anim1"), 1);
    seconds(0.5);  // 30 of 60 frames
    // 30 frames from x = 5 at one unit a frame give 35.
    EXPECT_NEAR(eye->getPosition().x, 35, 1.5);
    seconds(1);
    EXPECT_NEAR(eye->getPosition().x, 65, 1e-3);
    EXPECT_FALSE(tl->isPlaying()) << "played once, it stops on its last frame";
    EXPECT_NEAR(girl->child("mainBone")->getRotation(), 90, 1e-3);
}

TEST_F(TimelineTest, LoopingWrapsAndPauseAtFrameStops) {
    auto tl = CSLoader::createTimeline("scene.csb");
    rootNode->runAction(tl);
    Node* hand = rootNode->child("hand");
    tl->play("handAnim", true);
    // The hand is invisible in the file and no frame has run yet, so play itself must already
    // apply the first keys.
    EXPECT_TRUE(hand->isVisible());
    seconds(1.25);  // 75 frames: 2.5 loops of 30
    EXPECT_TRUE(tl->isPlaying());
    // Half of the third loop is frame 15 of 30, where x is 60 * 15 / 30 = 30. One frame of the
    // timeline moves the hand 2 units, which the tolerance allows for.
    EXPECT_NEAR(hand->getPosition().x, 30, 2.1);
    tl->gotoFrameAndPause(50);  // outside every animation: the hand just stops
    Vec2 at = hand->getPosition();
    seconds(1);
    EXPECT_EQ(hand->getPosition(), at);
    EXPECT_EQ(countOf("timeline-pause", "frame", "50"), 1);
}

TEST_F(TimelineTest, PictureTrackSwapsTheSpritePicture) {
    auto tl = CSLoader::createTimeline("girlSkeleton.csb");
    rootNode->child("girl1")->runAction(tl);
    tl->play("blink", false);
    // The ten frames of blink take a sixth of a second, so it has long ended and holds its last
    // picture and scale.
    seconds(0.5);
    auto* eye = rootNode->path<Sprite>({"girl1", "mainBone", "lenz"});
    EXPECT_EQ(eye->getTextureName(), "shut.png");
    EXPECT_NEAR(eye->getScaleY(), 0.5, 1e-3);
}

TEST_F(TimelineTest, MissingAnimationAndMissingNodesAreRecordedNotFatal) {
    auto tl = CSLoader::createTimeline("girlSkeleton.csb");
    auto lonely = Node::create();
    layer->addChild(lonely);
    lonely->runAction(tl);
    tl->play("nope", true);
    EXPECT_EQ(countOf("missing", "kind", "animation"), 1);
    tl->play("anim1", true);
    // lonely has no children, so each of the six frames in this time could report the miss again.
    seconds(0.2);
    EXPECT_EQ(countOf("missing", "name", "girlSkeleton.csb:lenz"), 1) << "recorded once, not every frame";
}

// A track's node that is missing is not looked for every frame, only once the tree
// below the timeline has changed: then it is found, whichever way it came, and it is
// the node a search of its name finds (the first depth-first).
TEST_F(TimelineTest, MissingNodeIsFoundOnceItComes) {
    auto named = [](const char* name) {
        auto n = Node::create();
        n->setName(name);
        return n;
    };
    struct Case {
        const char* how;
        // May be empty, for a girl that starts without children, and is checked before it is
        // called.
        std::function<void(Node& girl)> before;  // the tree when the animation starts
        std::function<void(Node& girl)> change;
    };
    const Case cases[] = {
        {"added below it", {}, [&](Node& g) { g.addChild(named("lenz")); }},
        {"inside a group made apart",
         {},
         [&](Node& g) {
             auto group = Node::create();
             group->addChild(named("lenz"));
             g.addChild(group);
         }},
        {"added deep down", [&](Node& g) { g.addChild(named("group")); },
         [&](Node& g) { g.getChildByName("group")->addChild(named("lenz")); }},
        {"renamed", [&](Node& g) { g.addChild(named("other")); },
         [&](Node& g) { g.getChildByName("other")->setName("lenz"); }},
        {"two of the name at once: the first depth-first",
         {},
         [&](Node& g) {
             auto group = Node::create();
             group->addChild(named("lenz"));
             g.addChild(group);
             g.addChild(named("lenz"));
         }},
        {"taken away and another come",
         [&](Node& g) { g.addChild(named("lenz")); },
         [&](Node& g) {
             g.getChildByName("lenz")->removeFromParent();
             // The timeline needs frames without lenz here: it has to drop the node it had found
             // and record the miss, which the count at the end of each case expects.
             seconds(0.2);
             g.addChild(named("lenz"));
         }},
    };
    int reported = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto girlPtr = Node::create();
        Node& girl = *girlPtr;
        layer->addChild(girlPtr);
        if (c.before) c.before(girl);
        auto tl = CSLoader::createTimeline("girlSkeleton.csb");
        girl.runAction(tl);
        tl->play("anim1", true);
        seconds(0.2);
        c.change(girl);
        // Looked up by a search of its own, so the test names the node the timeline ought to have
        // picked.
        Node* lenz = girl.findDescendant("lenz");
        ASSERT_NE(lenz, nullptr);
        seconds(0.25);
        // At least 0.45 s have run, which is frame 27 and x = 32. The longest case reaches 0.65 s,
        // still inside the first loop, so x has not gone back to 5.
        EXPECT_GT(lenz->getPosition().x, 20) << "the timeline moves it";
        // For two of the name: the one inside the group comes first depth-first, so the one
        // directly below the girl must stay at 0.
        for (auto& other : girl.getChildren()) {
            if (other.get() != lenz && other->getName() == "lenz") {
                EXPECT_EQ(other->getPosition().x, 0);
            }
        }
        // The trace is not cleared between the cases, so the count grows by one with each new
        // timeline.
        EXPECT_EQ(countOf("missing", "name", "girlSkeleton.csb:lenz"), ++reported) << "recorded once a timeline";
        girl.removeFromParent();
    }
}

TEST_F(TimelineTest, TimelineStoppedWithItsNodeStaysSafeToCall) {
    // The test holds the timeline itself, so it outlives both the stop and the removal of its
    // node.
    auto tl = CSLoader::createTimeline("scene.csb");
    rootNode->runAction(tl);
    rootNode->stopAllActions();
    const std::size_t before = Trace::instance().events().size();
    tl->play("handAnim", true);
    tl->gotoFrameAndPause(0);
    seconds(0.2);
    rootNode->removeFromParent();
    tl->play("handAnim", false);
    // The search starts at the event count taken before the calls, so earlier events do not
    // matter. Both plays are recorded as missing instead, one after the stop and one after the
    // node has left.
    EXPECT_EQ(Trace::instance().find("timeline", {}, before), Trace::npos) << "a stopped timeline never says it plays";
    EXPECT_EQ(countOf("missing", "kind", "timeline"), 2);
    EXPECT_EQ(countOf("missing", "name", "scene.csb:handAnim"), 2);
    EXPECT_FALSE(tl->isPlaying());

    // Run again on its node, it plays as before.
    auto again = Node::create();
    layer->addChild(again);
    again->runAction(tl);
    tl->play("handAnim", false);
    EXPECT_EQ(countOf("timeline", "anim", "handAnim"), 1);
    EXPECT_TRUE(tl->isPlaying());
}

TEST_F(TimelineTest, BrokenOrMissingSceneFilesGiveEmptyNodes) {
    // The text breaks off inside the root object. The loader still returns a node, without
    // children, so callers need not check for null.
    writeData("scenes/broken.csb", "{\"root\": {\"type\": \"Sprite\", ");
    auto broken = CSLoader::createNode("broken.csb");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->getChildren().empty());
    auto none = CSLoader::createNode("nothing.csb");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(countOf("missing", "name", "nothing.csb"), 1);
    std::string deep;
    // 5000 objects, each with an open array, nest 10,000 levels deep and are never closed; a
    // reader that recursed without a limit could run out of stack.
    for (int i = 0; i < 5000; ++i) deep += "{\"children\":[";
    writeData("scenes/deep.csb", "{\"root\":" + deep);
    EXPECT_NE(CSLoader::createNode("deep.csb"), nullptr);
}
