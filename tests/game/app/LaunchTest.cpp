/*
 * Launches the game through its AppDelegate and checks, from the event trace and the shared
 * settings store, which settings the launch writes, in what order, and which scenes follow.
 * Launching starts by resetting the Director and clearing the trace, so event positions and counts
 * belong to the latest launch. The settings store is not touched by that reset, which lets a test
 * change values between two launches. Scene changes take time, so tests that look past the consent
 * scene step the clock first.
 */
#include <gtest/gtest.h>

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "game/app/AppDelegate.h"
#include "game/app/StartScreen.h"
#include "game/settings/SettingsKeys.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

class LaunchTest : public EngineFixture {
protected:
    // The delegate is a local and is gone when this returns; the scene it started is then stepped
    // without it. A failed ASSERT leaves just this helper, not the test that called it.
    void launch() {
        Director::instance().reset();
        Trace::instance().clear();
        AppDelegate app;
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }
    // The keys of the "setting" events, in order, with their values as text.
    static std::vector<std::string> writes() {
        // Joining key and value lets one vector comparison check the order and the values
        // together.
        std::vector<std::string> out;
        for (auto& e : eventsOf("setting")) out.push_back(e.text("key") + "=" + e.text("value"));
        return out;
    }
};

TEST_F(LaunchTest, WritesTheLaunchBlockInItsOrderThenRunsTheConsentScene) {
    launch();
    // touchState comes twice: once from the constructor of the consent layer and once from the
    // launch block itself.
    const std::vector<std::string> want = {
        "touchState=true",  // the consent layer's construction opens the gate
        "scaleY=false",      "adData=0",          "totalCoins=20",     "currentLevel=0",   "soundState=true",
        "effectState=true",  "firstStart=true",   "touchState=true",   "bannerAllowed=false", "scene_0=true",
        "scene_1=true",      "scene_2=true",      "scene_3=false",     "scene_4=false",    "scene_5=false",
        "scene_6=false",     "scene_7=false",     "scene_8=false",     "scene_9=false",    "useCase=2",
        "load=5",            "show=1",            "isAdLoaded=false",  "isHandAppear=true"};
    EXPECT_EQ(writes(), want);
    // Entry 2 is adData=0. As text, an integer 0 and the string "0" look the same, so the kind of
    // value held is checked too.
    EXPECT_EQ(eventsOf("setting")[2].field("value")->index(), 1u) << "integers are written as integers";

    auto& e = Trace::instance().events();
    auto logAt = Trace::instance().find("log", {{"text", "policy Call"}});
    auto sceneAt = Trace::instance().find("scene", {{"name", "Policy"}});
    // A search without a match gives npos, which is no position, so both are ruled out before the
    // order is compared.
    ASSERT_NE(logAt, Trace::npos);
    ASSERT_NE(sceneAt, Trace::npos);
    EXPECT_LT(logAt, sceneAt) << "the log line comes before the consent scene runs";
    EXPECT_EQ(e.back().type, "entered");

    auto* view = Director::instance().getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->name(), "thisGame");
    EXPECT_EQ(view->getDesignResolutionSize(), Size(960, 640));
    EXPECT_DOUBLE_EQ(Director::instance().getAnimationInterval(), 1.0 / 30);
    EXPECT_FALSE(Director::instance().isDisplayStats());
    const auto& a = GLView::contextAttributes();
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(LaunchTest, SecondLaunchRestoresWhatTheFirstRunChanged) {
    launch();
    auto& store = SettingsStore::instance();
    // These values differ from what the launch writes, so a key that the second launch skipped
    // would show up below. currScene is the exception that must survive.
    store.setBool(key::soundState, false);
    store.setBool(key::touchState, false);
    store.setBool(key::scaleY, true);
    store.setInt(key::adData, 90);
    store.setBool(key::bannerAllowed, true);
    store.setInt(key::useCase, 3);
    store.setInt(key::currScene, 4);
    launch();
    EXPECT_TRUE(store.getBool(key::soundState));
    EXPECT_TRUE(store.getBool(key::touchState));
    // The fallback is the opposite of the expected value here, and -1 for adData, so a missing key
    // fails instead of passing by its default.
    EXPECT_FALSE(store.getBool(key::scaleY, true));
    EXPECT_EQ(store.getInt(key::adData, -1), 0);
    EXPECT_FALSE(store.getBool(key::bannerAllowed, true));
    EXPECT_EQ(store.getInt(key::useCase), 2);
    EXPECT_EQ(store.getInt(key::currScene), 4) << "not part of the launch block";
}

TEST_F(LaunchTest, ALaunchAgainInTheSameProcessSearchesEachFolderOnce) {
    launch();
    // A copy, not a reference, so the later launches cannot change what they are compared with.
    const std::vector<std::string> first = FileUtils::instance().searchPaths();
    launch();
    launch();
    EXPECT_EQ(FileUtils::instance().searchPaths(), first);
}

TEST_F(LaunchTest, ExistingViewIsReused) {
    // launch() is not used here: the host's view has to be set after the Director's reset and
    // before the delegate runs.
    Director::instance().reset();
    Director::instance().setOpenGLView(GLView::create("hostView"));
    AppDelegate app;
    app.applicationDidFinishLaunching();
    EXPECT_EQ(Director::instance().getOpenGLView()->name(), "hostView");
}

TEST_F(LaunchTest, ConsentSceneHandsOverToTheSplashAfterItsPause) {
    launch();
    seconds(2);
    auto scenes = eventsOf("scene");
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].text("name"), "Splash");
    // At 30 frames a second 0.4 s is 12 frames and the 0.5 s fade is 15, so both end on a frame.
    // The scene event marks the start of the change and "entered" its end, 0.9 s after the consent
    // scene was entered and well inside the 2 s stepped.
    EXPECT_NEAR(scenes[1].t - eventsOf("entered")[0].t, 0.4, 1e-6);
    auto entered = eventsOf("entered");
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_NEAR(entered[1].t - scenes[1].t, 0.5, 1e-6) << "the fade over black";
}

TEST_F(LaunchTest, HostCanStartOnOneScreenAfterTheConsentScene) {
    struct Case {
        const char* asked;
        const char* follows;
    };
    // A known name replaces the splash as the second scene; an unknown or empty one falls back to
    // it.
    for (const Case c : {Case{"MainMenu", "MainMenu"}, Case{"NoSuchScreen", "Splash"}, Case{"", "Splash"}}) {
        SCOPED_TRACE(c.asked);
        startOnScreen(c.asked);
        launch();
        seconds(1);
        auto scenes = eventsOf("scene");
        ASSERT_GE(scenes.size(), 2u);
        EXPECT_EQ(scenes[0].text("name"), "Policy") << "the launch block is still written first";
        EXPECT_EQ(scenes[1].text("name"), c.follows);
    }
    // The request outlives a launch, so it is put back to the empty name, which asks for nothing.
    startOnScreen("");
}

TEST_F(LaunchTest, BackgroundStopsTheLoopForegroundRestartsIt) {
    launch();
    // A second delegate, not the one that launched: pausing and resuming act on the shared
    // Director, so any instance will do.
    AppDelegate app;
    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::instance().isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Director::instance().isAnimating());
    EXPECT_EQ(eventsOf("scene").size(), 1u) << "the current scene is not restarted";
}
