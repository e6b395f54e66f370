/*
 * Plays the main menu with real touches and checks play, the eyes, the store button and the hair
 * colours. SetUp starts the menu and lets 1.5 seconds pass, so every test begins that long after
 * entry. Taps go through the fixture, while gestures that need separate press, move and release
 * steps call the event dispatcher themselves. Most outcomes are read from the trace, from an index
 * taken just before the step in question.
 */
#include "game/screens/MainMenu.h"

#include <optional>

#include "engine/io/SettingsStore.h"
#include "engine/platform/Application.h"
#include "game/screens/ScreenFixture.h"
#include "game/settings/SettingsKeys.h"

using namespace eng;

namespace {
// Stands in for the application delegate, so the open-URL service exists.
struct StoreApp : Application {
    bool applicationDidFinishLaunching() override { return true; }
};
}  // namespace

class MainMenuTest : public ScreenFixture {
protected:
    // Borrowed: the running scene owns the layer, so the pointer is good only while the main menu
    // is up.
    MainMenu* menu = nullptr;
    void SetUp() override {
        ScreenFixture::SetUp();
        menu = start<MainMenu>(MainMenu::createScene());
        ASSERT_NE(menu, nullptr);
        seconds(1.5);
    }
    // Compares exactly, with no tolerance: a release has to put back the stored rest positions,
    // not come close to them.
    bool eyesAtRest() const {
        for (int i = 0; i < 3; ++i)
            if (menu->eye(i)->getPosition() != menu->eyeRest(i)) return false;
        return true;
    }
};

TEST_F(MainMenuTest, NoTouchIsAnsweredAfterPlayIsPressed) {
    // With an application present the open-URL service exists, so the missing "url" event below is
    // due to the closed touch gate and not to a missing service.
    StoreApp app;
    const double pressed = Trace::instance().now();  // the moment of the press: a tap takes a frame each way
    tap(menu->playButton());
    ASSERT_NE(menu->findDescendant("Particle_1"), nullptr);
    EXPECT_TRUE(menu->findDescendant("Particle_1")->isVisible());
    EXPECT_FALSE(menu->isSceneTouchEnable());

    // Taken after the press, so that only events caused by the three later taps are searched.
    const std::size_t after = Trace::instance().events().size();
    tap(menu->moreGamesButton());
    tap(Vec2(150, 450));
    tap(Vec2(920, 28));  // the sound button
    const auto& events = Trace::instance().events();
    for (std::size_t i = after; i < events.size(); ++i)
        EXPECT_FALSE(events[i].type == "log" && events[i].text("text").starts_with("touchX")) << "a touch was answered";
    EXPECT_EQ(Trace::instance().find("url", {}, after), Trace::npos);
    EXPECT_EQ(Trace::instance().find("setting", {{"key", "soundState"}}, after), Trace::npos);
    EXPECT_FALSE(menu->touchSparkle()->isActive());

    seconds(1.2);
    EXPECT_NEAR(timeOf("scene", "name", "GamePlaySceneSelection") - pressed, 1.0, 1e-6);
    EXPECT_NE(timeOf("send", "name", "showAd", after), -1);
    // The fallback is true, so false can only come from a value that leaving the menu has stored.
    EXPECT_FALSE(SettingsStore::instance().getBool(key::isOnMain, true));
}

TEST_F(MainMenuTest, EyesAreBackAtRestOnRelease) {
    // One touch from press to end: a drag over two points, a cancelled drag, a press without
    // moves, and twenty moves to one and the same point.
    struct Gesture {
        Vec2 down;
        std::vector<Vec2> moves;
        bool cancelled;
    } gestures[] = {
        {{900, 600}, {{50, 50}, {60, 600}}, false},
        {{10, 10}, {{700, 500}}, true},
        {{470, 80}, {}, false},
        {{300, 300}, std::vector<Vec2>(20, Vec2(940, 620)), false},  // a long drag never adds up
    };
    auto& events = EventDispatcher::instance();
    for (auto& g : gestures) {
        events.touchBegan(0, g.down);
        EXPECT_FALSE(eyesAtRest()) << "the eyes look at the finger";
        std::vector<Vec2> seen;
        for (Vec2 m : g.moves) {
            events.touchMoved(0, m);
            seen.push_back(menu->eye(0)->getPosition());
        }
        // Every move starts again from the rest position: holding still never adds up.
        for (std::size_t i = 1; i < seen.size(); ++i) {
            // Only neighbouring moves to the same point are compared. The twenty equal points give
            // 19 comparisons, and the other gestures give none.
            if (g.moves[i] != g.moves[i - 1]) continue;
            EXPECT_NEAR(seen[i].x, seen[i - 1].x, 0.05f);
            EXPECT_NEAR(seen[i].y, seen[i - 1].y, 0.05f);
        }
        // Cancel and release must both bring the eyes home. The touch ends at its last point, or
        // where it went down when there were no moves.
        if (g.cancelled)
            events.touchCancelled(0, g.moves.empty() ? g.down : g.moves.back());
        else
            events.touchEnded(0, g.moves.empty() ? g.down : g.moves.back());
        EXPECT_TRUE(eyesAtRest());
        EXPECT_FALSE(menu->touchSparkle()->isActive());
        frames(2);
    }
}

TEST_F(MainMenuTest, MoreGamesOpensTheStorePageAndTheTouchGoesOn) {
    for (bool withApp : {true, false}) {
        // The application lives for one pass only, so the second pass runs with none and the store
        // address cannot be opened, though the touch and its sound must go on as before.
        std::optional<StoreApp> app;
        if (withApp) app.emplace();
        const std::size_t from = Trace::instance().events().size();
        EventDispatcher::instance().touchBegan(0, centreOf(menu->moreGamesButton()));
        EXPECT_TRUE(menu->touchSparkle()->isActive()) << "the touch is taken like any other";
        EventDispatcher::instance().touchEnded(0, centreOf(menu->moreGamesButton()));
        auto url = Trace::instance().find("url", {{"url", MainMenu::kStoreAddress}}, from);
        EXPECT_EQ(url != Trace::npos, withApp);
        EXPECT_NE(Trace::instance().find("effect", {{"path", "sounds/selection.mp3"}}, from), Trace::npos);
    }
    seconds(2);
    EXPECT_EQ(runningScreen(), "MainMenu");
    EXPECT_TRUE(menu->isSceneTouchEnable());
}

TEST_F(MainMenuTest, HairColoursRunDownTheHairSegmentBySegment) {
    std::vector<Color3B> before;
    for (int k = 1; k <= MainMenu::kHairSegments; ++k) {
        ASSERT_FALSE(menu->hairSegment(k)->isStandIn()) << "logHair" << k;
        before.push_back(menu->hairSegment(k)->getColor());
    }
    // The cycle began on entry: 6 s, the storm's 0.67 s, then a segment every 0.15 s.
    seconds(6.67 + 7 * 0.15 + 0.05 - 1.5);
    for (int k = 1; k <= MainMenu::kHairSegments; ++k)
        EXPECT_EQ(menu->hairSegment(k)->getColor() != before[k - 1], k <= 8) << "segment " << k;
    // Another 1.2 s brings the clock to 8.97, past segment 16, which is due at 8.92.
    seconds(8 * 0.15);
    for (int k = 1; k <= MainMenu::kHairSegments; ++k)
        EXPECT_NE(menu->hairSegment(k)->getColor(), before[k - 1]) << "segment " << k;
}
