// Numbers beyond an int's range in game data load as the nearest end, on every
// processor: a plain float-to-int cast gave INT_MIN on x86 (an opacity of 1e10 hid
// the node, a z of 1e10 drew it underneath) and the nearest end on ARM.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"
#include "engine/particles/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

// The text in fields is pasted into the sprite's JSON object, so it can set one property or both.
// A property it leaves out is expected at its default, 255 for opacity and 0 for z.
struct NodeCase {
    const char* name;
    const char* fields;  // of the one sprite in the scene file
    int opacity;
    int z;
};

// 4294967296 is 2 to the power 32, whose low 32 bits are all zero: cut to that width it would hide
// the sprite instead of giving 255. -12.7 must give -12, cut towards zero, where rounding down
// would give -13.
const NodeCase kNodeCases[] = {
    {"OpacityFarAbove", R"("opacity": 1e10)", 255, 0},
    {"OpacityFarBelow", R"("opacity": -1e10)", 0, 0},
    {"OpacityJustAbove", R"("opacity": 300)", 255, 0},
    {"OpacityPastUnsigned", R"("opacity": 4294967296)", 255, 0},
    {"ZFarAbove", R"("z": 1e10)", 255, INT_MAX},
    {"ZFarBelow", R"("z": -1e10)", 255, INT_MIN},
    {"ZPastInt", R"("z": 3e9)", 255, INT_MAX},
    {"ZFraction", R"("z": -12.7)", 255, -12},
    {"Huge", R"("opacity": 1e300, "z": 1e300)", 255, INT_MAX},
};

class OutOfRangeNumbersTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        writePicture("dot.png", 4, 4);
        // Lets the tests write scenes/NAME.csb and load it as plain NAME.csb.
        FileUtils::instance().addSearchPath("scenes");
    }
};

TEST_F(OutOfRangeNumbersTest, SceneFileOpacityAndZAreHeldAtTheNearestEnd) {
    for (const NodeCase& c : kNodeCases) {
        SCOPED_TRACE(c.name);
        // A file name for each case, so that no case can be answered by a scene loaded for an
        // earlier one.
        const std::string file = std::string(c.name) + ".csb";
        writeData("scenes/" + file, std::string(R"({"root": {"type": "Node", "name": "root", "children": [)") +
                                        R"({"type": "Sprite", "name": "dot", "picture": "dot.png", )" + c.fields +
                                        "}]}}");
        NodePtr root = CSLoader::createNode(file);
        ASSERT_NE(root, nullptr);
        Node* dot = root->child("dot");
        ASSERT_NE(dot, nullptr);
        // The braces allow no narrowing, and a failure prints a number instead of a character.
        EXPECT_EQ(int{dot->getOpacity()}, c.opacity);
        EXPECT_EQ(dot->getLocalZOrder(), c.z);
    }
}

TEST_F(OutOfRangeNumbersTest, TimelineOpacityKeysAreHeldWithinAByte) {
    // Keys beyond 32 bits: std::lround's long cannot hold them on 32-bit ARM.
    const struct {
        // Timeline keys are rounded, unlike the opacity of a node in the scene file, which is
        // truncated: 127.5 gives 128 here, and 0.4 gives 0.
        const char* key;
        int opacity;
    } cases[] = {{"1e10", 255}, {"-1e10", 0}, {"3e9", 255}, {"-3e9", 0}, {"127.5", 128}, {"0.4", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The distance from the start of the array is the case's index, giving fade0.csb to
        // fade5.csb. It needs c to be a reference into cases, not a copy.
        const std::string file = std::string("fade") + std::to_string(&c - cases) + ".csb";
        // The sprite starts at 77, a value no case expects, so a timeline that changed nothing
        // would fail every case.
        writeData("scenes/" + file,
                  std::string(R"({"root": {"type": "Node", "name": "root", "children": [)"
                              R"({"type": "Sprite", "name": "dot", "picture": "dot.png", "opacity": 77}]},)"
                              R"("animations": [{"name": "fade", "from": 0, "to": 10, "tracks": [)"
                              R"({"node": "dot", "prop": "opacity", "keys": [[0, )") +
                      c.key + "]]}]}]}");
        NodePtr root = CSLoader::createNode(file);
        runEmptyLayer()->addChild(root);
        auto tl = CSLoader::createTimeline(file);
        root->runAction(tl);
        tl->play("fade", false);
        // With a single key there is nothing to move towards, so the value must still stand after
        // the timeline has been stepped.
        frames(2);
        EXPECT_EQ(int{root->child("dot")->getOpacity()}, c.opacity);
    }
}

TEST_F(OutOfRangeNumbersTest, ParticleCountIsHeldWithinItsLimit) {
    // 1000 lies below the limit and must pass unchanged; 12.9 is cut to 12, not rounded to 13.
    const struct {
        const char* value;
        int maxParticles;
    } cases[] = {{"1e30", 2000}, {"-1e30", 0}, {"3e9", 2000}, {"1000", 1000}, {"12.9", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ParticleConfig config;
        std::string error;
        ASSERT_TRUE(ParticleSystem::parse(std::string(R"({"maxParticles": )") + c.value + "}", config, error)) << error;
        EXPECT_EQ(config.maxParticles, c.maxParticles);
    }
}

}  // namespace
