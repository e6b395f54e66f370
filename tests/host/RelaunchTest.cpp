// The game launched again in the same process after a quit, and what a run must find
// afterwards: the consent scene, the launch block, and every other key as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

#include "engine/base/Clock.h"
#include "engine/io/SettingsStore.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "game/app/AppDelegate.h"
#include "game/app/StartScreen.h"
#include "game/settings/SettingsKeys.h"
#include "hosts/desktop/Relaunch.h"
#include "support/EngineFixture.h"

using testing_support::EngineFixture;

namespace {

// An application whose launch routine is the test's.
class FakeApplication : public eng::Application {
public:
    explicit FakeApplication(std::function<bool()> launch) : launch_(std::move(launch)) {}
    bool applicationDidFinishLaunching() override { return launch_(); }

private:
    std::function<bool()> launch_;
};

}  // namespace

class RelaunchTest : public EngineFixture {
protected:
    // The first launch, then play that writes keys the launch leaves alone and some it rewrites.
    void playAWhile(eng::Application& app) {
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        seconds(8);  // past the splash, which writes the promotion caches
        auto& store = eng::SettingsStore::instance();
        store.setBool(key::soundState, false);
        store.setBool(key::touchState, false);
        store.setInt(key::currScene, 4);
        store.setInt(key::colorVal, 2);
        store.setString(key::rulesMetaResponce, "on|off|2|5|1");
    }
};

TEST_F(RelaunchTest, TheConsentSceneComesBackWithTheLaunchBlockAndEveryOtherKeyKept) {
    AppDelegate app;
    startOnScreen("MainMenu");  // where the first launch went; a player's second goes to the splash
    playAWhile(app);
    const double before = eng::Clock::now();

    Relaunch relaunch;
    std::string kind, detail;
    ASSERT_TRUE(relaunch.run(kind, detail)) << kind << ": " << detail;
    EXPECT_EQ(relaunch.count(), 1);
    EXPECT_EQ(eng::Director::instance().getRunningScene()->mainLayerName(), "Policy");
    EXPECT_FALSE(eng::Director::instance().quitRequested());
    EXPECT_DOUBLE_EQ(eng::Clock::now(), before) << "game time runs on";

    auto& store = eng::SettingsStore::instance();
    EXPECT_TRUE(store.getBool(key::soundState));
    EXPECT_TRUE(store.getBool(key::touchState));
    EXPECT_EQ(store.getInt(key::currScene), 4);
    EXPECT_EQ(store.getInt(key::colorVal), 2);
    EXPECT_EQ(store.getString(key::rulesMetaResponce), "on|off|2|5|1") << "written by the splash, not at launch";
    ASSERT_EQ(eventsOf("relaunch").size(), 1u);
    EXPECT_EQ(eventsOf("relaunch")[0].text("count"), "1");

    seconds(1);
    const auto scenes = textsOf("scene", "name");
    EXPECT_EQ(scenes.back(), "Splash");
    startOnScreen("");
}

TEST_F(RelaunchTest, AStoreThatLostAKeyIsALostSettingsFault) {
    AppDelegate app;
    playAWhile(app);
    // Behind the store's back its file loses a row, as a store that never saved it would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(eng::SettingsStore::instance().path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM settings WHERE key = 'colorVal'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    Relaunch relaunch;
    std::string kind, detail;
    EXPECT_FALSE(relaunch.run(kind, detail));
    EXPECT_EQ(kind, "lost-settings");
    EXPECT_NE(detail.find("\"colorVal\" (2) is gone"), std::string::npos) << detail;
}

TEST_F(RelaunchTest, ALaunchUnlikeAPlayersIsARelaunchFault) {
    struct Case {
        const char* name;
        std::function<bool()> launch;
        const char* says;
    };
    auto block = [] {
        AppDelegate real;
        return real.applicationDidFinishLaunching();
    };
    const Case cases[] = {
        {"fails", [] { return false; }, "the launch routine failed"},
        {"another first screen",
         [] {
             auto scene = eng::Scene::create();
             auto layer = eng::Layer::create();
             scene->addChild(layer);
             eng::Director::instance().runWithScene(scene);
             return true;
         },
         "not Policy"},
        {"the block left unwritten",
         [block] {
             const bool ok = block();
             eng::SettingsStore::instance().setBool(key::soundState, false);
             return ok;
         },
         "\"soundState\" is false, not true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AppDelegate first;
            playAWhile(first);
        }
        FakeApplication app(c.launch);
        Relaunch relaunch;
        std::string kind, detail;
        EXPECT_FALSE(relaunch.run(kind, detail));
        EXPECT_EQ(kind, "relaunch");
        EXPECT_NE(detail.find(c.says), std::string::npos) << detail;
        EXPECT_EQ(detail.rfind("launch 2: ", 0), 0u) << detail;
    }
}
