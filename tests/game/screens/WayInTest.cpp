// The whole way in, from launch, against the timings of each screen: consent, splash,
// main menu, play, the map, chapter 1 and back home.
#include <gtest/gtest.h>

#include "engine/io/SettingsStore.h"
#include "game/app/AppDelegate.h"
#include "game/chapters/ChapterList.h"
#include "game/screens/GamePlaySceneSelection.h"
#include "game/screens/MainMenu.h"
#include "game/screens/ScreenFixture.h"
#include "game/settings/SettingsKeys.h"

using namespace eng;

namespace {
// Every delay here is a whole number of frames, so each step lands exactly on its moment.
constexpr double kExact = 1e-6;
}  // namespace

class WayInTest : public ScreenFixture {
protected:
    /// Plays frames until the event comes (false after `limit` seconds); its time in `at`.
    bool until(const std::string& type, const std::string& name, double& at, double limit = 30) {
        const std::size_t from = Trace::instance().events().size();
        for (int i = 0; i < limit * 30; ++i) {
            frames(1);
            if ((at = timeOf(type, "name", name, from)) >= 0) return true;
        }
        return false;
    }
    double at(const std::string& type, const std::string& key, const std::string& value, std::size_t from = 0) {
        double t = timeOf(type, key, value, from);
        EXPECT_GE(t, 0) << "no " << type << " " << key << "=" << value;
        return t;
    }
    Node* marker(const std::string& name) {
        auto* map = layer<GamePlaySceneSelection>();
        return map ? map->map()->getChildByName(name) : nullptr;
    }
};

TEST_F(WayInTest, FromLaunchThroughTheMapIntoChapterOneAndBackHome) {
    AppDelegate app;
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    double mainMenuIn = 0;
    ASSERT_TRUE(until("entered", "MainMenu", mainMenuIn, 10));
    const double consentIn = at("entered", "name", "Policy");
    const double splashMade = at("scene", "name", "Splash");
    const double splashIn = at("entered", "name", "Splash");
    EXPECT_NEAR(splashMade - consentIn, 0.4, kExact) << "consent waits 0.4 s";
    EXPECT_NEAR(splashIn - splashMade, 0.5, kExact) << "then fades";
    EXPECT_NEAR(at("effect", "path", "allPubSounds/quill-studio.mp3") - splashIn, 1.0, kExact)
        << "the jingle, after the logo's first second";
    EXPECT_NEAR(at("scene", "name", "MainMenu") - splashMade, 5.0 + 1.0, kExact);

    seconds(1.5);
    EXPECT_NEAR(at("effect", "path", "sounds/welcome.mp3") - mainMenuIn, 1.0, kExact);

    auto* menu = layer<MainMenu>();
    ASSERT_NE(menu, nullptr);
    const double pressed = Trace::instance().now();  // the moment of the press: a tap takes a frame each way
    tap(menu->playButton());
    double mapMade = 0;
    ASSERT_TRUE(until("scene", "GamePlaySceneSelection", mapMade, 3));
    EXPECT_NEAR(mapMade - pressed, 1.0, kExact);

    double mapIn = 0;
    ASSERT_TRUE(until("entered", "GamePlaySceneSelection", mapIn, 2));
    seconds(2.5);
    ASSERT_NE(marker("hand1"), nullptr);
    EXPECT_TRUE(marker("hand1")->isVisible()) << "after the main menu the hand marks chapter 1";

    Node* first = layer<GamePlaySceneSelection>()->map()->getChildByName("Button_0");
    ASSERT_NE(first, nullptr);
    tap(first);
    double chapterIn = 0;
    ASSERT_TRUE(until("entered", "GamePlaySceneFirst", chapterIn, 3));

    // The chapter's intro may hold the touch gate closed for a while: press home until it answers.
    const std::size_t inChapter = Trace::instance().events().size();
    for (int i = 0; i < 60 && timeOf("entered", "name", "GamePlaySceneSelection", inChapter) < 0; ++i) {
        tap(frameValues(1).home);
        seconds(1);
    }
    ASSERT_GE(timeOf("entered", "name", "GamePlaySceneSelection", inChapter), 0)
        << "the chapter's home button leads to the map";
    EXPECT_EQ(SettingsStore::instance().getInt(key::currScene), 1);
    seconds(2.5);
    ASSERT_NE(marker("hand2"), nullptr);
    EXPECT_TRUE(marker("hand2")->isVisible()) << "after chapter 1 the hand marks chapter 2";

    tap(layer<GamePlaySceneSelection>()->homeButton());
    double homeAgain = 0;
    ASSERT_TRUE(until("entered", "MainMenu", homeAgain, 3)) << "the map's home item leads to the main menu";
}
