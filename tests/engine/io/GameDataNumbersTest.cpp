// Numbers in game data may be anything JSON can write; on load they are held to what
// the game can use, never cast out of range (the float-cast sanitizer build checks).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/actions/Timeline.h"
#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Layer.h"
#include "engine/particles/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

class GameDataNumbersTest : public EngineFixture {};

TEST_F(GameDataNumbersTest, OpacityAndZOrderAreHeldToTheirRange) {
    writeData("huge.csb", R"({"root": {"type": "Node", "name": "root", "children": [
        {"name": "a", "opacity": 1e30, "z": 2e63},
        {"name": "b", "opacity": -1e30, "z": -1e30},
        {"name": "c", "opacity": 300, "z": 3.6},
        {"name": "d", "opacity": 127.6, "z": -2},
        {"name": "e", "scale": 1e300, "pos": [1e300, -1e300]}]},
      "animations": [{"name": "glow", "from": 0, "to": 10, "tracks": [
        {"node": "c", "prop": "opacity", "keys": [[0, 1e30], [10, 1e30]]},
        {"node": "d", "prop": "color", "keys": [[0, -1e30, 1e30, 20]]}]}]})");
    auto root = CSLoader::createNode("huge.csb");
    // Opacity is held to 0..255 and z to the range of an int, and within the range a fraction is
    // cut towards zero: 127.6 gives 127 and 3.6 gives 3. Casting a number that the target type
    // cannot hold is undefined, so the limits have to be applied before the cast.
    struct Case {
        const char* name;
        int opacity, z;
    } cases[] = {{"a", 255, INT_MAX}, {"b", 0, INT_MIN}, {"c", 255, 3}, {"d", 127, -2}};  // fractions truncated, as ever
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = root->getChildByName(c.name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getOpacity(), c.opacity);
        EXPECT_EQ(n->getLocalZOrder(), c.z);
    }
    // 1e300 is finite as a double but far above the largest float, about 3.4e38, so narrowing it
    // unheld would give infinity.
    EXPECT_TRUE(std::isfinite(root->getChildByName("e")->getScaleX()));
    EXPECT_TRUE(std::isfinite(root->getChildByName("e")->getPosition().x));

    auto layer = runEmptyLayer();
    layer->addChild(root);
    auto tl = CSLoader::createTimeline("huge.csb");
    root->runAction(tl);
    // No frame runs between play and the checks, so play itself has to apply the keys at 0. The
    // colour key -1e30, 1e30, 20 comes out as 0, 255, 20.
    tl->play("glow", false);
    EXPECT_EQ(root->getChildByName("c")->getOpacity(), 255);
    EXPECT_EQ(root->getChildByName("d")->getColor(), (Color3B{0, 255, 20}));
}

TEST_F(GameDataNumbersTest, ParticleCountsRatesAndSizesAreHeldToTheirRange) {
    // A count ends at 0 or 2000 and a rate at 0 or 10000, while a size may be negative, down to
    // -4096. Fields left out of the JSON show the defaults: a rate of 60 and a size of 16.
    struct Case {
        const char* json;
        int maxParticles;
        double emissionRate, startSize;
    } cases[] = {
        {R"({"maxParticles": 1e30, "emissionRate": 1e30, "startSize": 1e5})", 2000, 10000, 4096},
        {R"({"maxParticles": 2e63, "emissionRate": -5, "startSize": -1e300})", 2000, 0, -4096},
        {R"({"maxParticles": -1e30, "startSize": 24})", 0, 60, 24},
        {R"({"maxParticles": 12.7})", 12, 60, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ParticleConfig config;
        std::string error;
        ASSERT_TRUE(ParticleSystem::parse(c.json, config, error)) << error;
        EXPECT_EQ(config.maxParticles, c.maxParticles);
        // Exact comparison works here because the expected numbers are whole and small enough for
        // a float or a double to hold exactly.
        EXPECT_EQ(config.emissionRate, c.emissionRate);
        EXPECT_EQ(config.startSize, c.startSize);
    }
}
