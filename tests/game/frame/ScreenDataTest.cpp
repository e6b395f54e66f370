// Every screen that exists, entered and run for a while on the real game data, finds
// every node, picture, sound and animation it asks for: a renamed node in the data
// fails here rather than in the player's hands.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/base/Trace.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "game/app/SceneFactory.h"
#include "game/settings/SettingsKeys.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

class ScreenDataTest : public EngineFixture {};

TEST_F(ScreenDataTest, EveryScreenFindsAllItsData) {
    useGameData();
    // The snapshot screen shows the photograph chapter 10 takes: as if one had been taken.
    std::ofstream(FileUtils::instance().writablePath() + "GalleryImageName.png", std::ios::binary)
        << testing_support::pngHeader(960, 640);
    for (const std::string& name : sceneClassNames()) {
        SCOPED_TRACE(name);
        Director::instance().reset();
        Trace::instance().clear();
        SettingsStore::instance().setBool(key::soundState, true);
        SettingsStore::instance().setBool(key::effectState, true);
        auto scene = createSceneByName(name);
        ASSERT_NE(scene, nullptr);
        Director::instance().runWithScene(scene);
        seconds(4);
        std::set<std::string> missing;  // a picture asked for every frame is one fault
        for (auto& e : eventsOf("missing")) missing.insert(e.text("kind") + " " + e.text("name"));
        for (auto& m : missing) ADD_FAILURE() << "missing " << m;
    }
}
