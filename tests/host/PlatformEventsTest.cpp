// The phone's events through the platform layer: fingers by id into the engine's
// touches through the window's stretch, the back key, and the app going away and
// coming back (the delegate's two calls, the sound device, input that waits).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "game/app/AppDelegate.h"
#include "hosts/sdl/DisplayStretch.h"
#include "hosts/sdl/Fingers.h"
#include "hosts/sdl/GameInput.h"
#include "hosts/sdl/Lifecycle.h"
#include "hosts/sdl/PlatformEvents.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event ofType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

std::string point(Vec2 p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

// "1 480,320": the touch's id and where it is.
std::string described(const Touch& t) { return std::to_string(t.id) + " " + point(t.location); }

// Every touch the game's one-by-one listener hears, as "began 1 480,320".
class PlatformEventsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Node* layer = runEmptyLayer();
        TouchListener t;
        t.swallow = true;  // as the game's screens do
        t.onBegan = [this](Touch& touch) {
            heard.push_back("began " + std::to_string(touch.id) + " " + point(touch.location));
            return true;
        };
        t.onMoved = [this](Touch& touch) { heard.push_back("moved " + described(touch)); };
        t.onEnded = [this](Touch& touch) { heard.push_back("ended " + described(touch)); };
        t.onCancelled = [this](Touch& touch) {
            heard.push_back("cancelled " + std::to_string(touch.id) + " " + point(touch.location));
        };
        EventDispatcher::instance().addTouch(t, layer);
        KeyListener k;
        k.onKeyReleased = [this](KeyCode key) { heard.push_back(key == KeyCode::Back ? "back" : "other key"); };
        EventDispatcher::instance().addKey(k, layer);
        Lifecycle::Hooks hooks;
        hooks.sound = [this](bool paused) { heard.push_back(paused ? "sound paused" : "sound resumed"); };
        lifecycle.setHooks(std::move(hooks));
    }
    /// Hands every waiting input to the game, one a frame, as the loop does.
    void deliverAll() {
        while (input.waiting()) {
            input.deliverNext();
            frames(1);
        }
    }

    std::vector<std::string> heard;
    GameInput input;
    Lifecycle lifecycle;
    double wall = 100;
    PlatformEvents platform{input, lifecycle, [this] { return wall; }};
};

}  // namespace

TEST(DisplayStretchTest, MousePixelsAndFingerSharesLandAlike) {
    // A 1280 x 720 phone: the design screen stretched over it in x and y.
    const DisplayStretch s({1280, 720}, {960, 640});
    struct Case {
        const char* what;
        Vec2 got, want;
    } cases[] = {
        {"upper left pixel", s.atPixel(0, 0), {0.375f, 639.555542f}},
        {"centre by share", s.at(0.5f, 0.5f), {480, 320}},
        {"lower right by share", s.at(1, 1), {960, 0}},
        {"pixel centre equals its share", s.atPixel(639, 359), s.at(639.5f / 1280, 359.5f / 720)},
        {"left of the glass", s.at(-0.2f, 0.5f), {0, 320}},
        {"below the glass", s.at(0.25f, 1.7f), {240, 0}},
        {"not a number", s.at(std::nanf(""), 0.5f), {0, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.got.x, c.want.x, 1e-3);
        EXPECT_NEAR(c.got.y, c.want.y, 1e-3);
    }
}

TEST_F(PlatformEventsTest, SeveralFingersAreTouchesOfTheirOwn) {
    // Below the screen's listener, one that hears what it is not offered: the listener
    // holding the first finger is not offered the second.
    TouchListener below;
    below.onBegan = [this](Touch& touch) {
        heard.push_back("below began " + std::to_string(touch.id) + " " + point(touch.location));
        return true;
    };
    below.onEnded = [this](Touch& touch) { heard.push_back("below ended " + std::to_string(touch.id)); };
    EventDispatcher::instance().addTouchFixed(below, 1);
    // SDL's finger ids are large and arbitrary; the engine's are small and reused. A
    // frame passes between the events.
    const SDL_Event events[] = {
        fingerEvent(SDL_FINGERDOWN, 7001, 0.25f, 0.5f),   fingerEvent(SDL_FINGERMOTION, 7001, 0.5f, 0.5f),
        fingerEvent(SDL_FINGERDOWN, 42, 0.75f, 0.25f),    // a second finger during the drag
        fingerEvent(SDL_FINGERMOTION, 7001, 0.625f, 0.5f), fingerEvent(SDL_FINGERUP, 42, 0.75f, 0.25f),
        fingerEvent(SDL_FINGERUP, 7001, 0.625f, 0.5f),
        fingerEvent(SDL_FINGERDOWN, 9, 0.1f, 0.9f),       // the lowest id is free again
    };
    for (const SDL_Event& e : events) {
        platform.handle(e);
        deliverAll();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"began 1 240,320", "moved 1 480,320", "below began 2 720,480",
                                               "moved 1 600,320", "below ended 2", "ended 1 600,320",
                                               "began 1 96,64"}));
}

TEST_F(PlatformEventsTest, TwoFingersMovingFastLeaveOneMoveEachWaiting) {
    platform.handle(fingerEvent(SDL_FINGERDOWN, 1, 0.1f, 0.5f));
    platform.handle(fingerEvent(SDL_FINGERDOWN, 2, 0.9f, 0.5f));
    // A second of a 240 Hz glass between two of the game's frames.
    for (int i = 1; i <= 240; ++i) {
        platform.handle(fingerEvent(SDL_FINGERMOTION, 1, 0.1f + 0.001f * static_cast<float>(i), 0.5f));
        platform.handle(fingerEvent(SDL_FINGERMOTION, 2, 0.9f - 0.001f * static_cast<float>(i), 0.5f));
    }
    deliverAll();
    // The second finger goes past the listener holding the first, to nobody.
    EXPECT_EQ(heard, (std::vector<std::string>{"began 1 96,320", "moved 1 326,320"}));
}

TEST_F(PlatformEventsTest, StrayFingersChangeNothing) {
    // A lift never seen going down, a move of it, and the mouse's own stand-in finger.
    EXPECT_TRUE(platform.handle(fingerEvent(SDL_FINGERUP, 5, 0.5f, 0.5f)));
    EXPECT_TRUE(platform.handle(fingerEvent(SDL_FINGERMOTION, 5, 0.5f, 0.5f)));
    EXPECT_FALSE(platform.handle(fingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
    EXPECT_FALSE(input.waiting());
    EXPECT_EQ(countOf("log", "text", "finger 5 lifted without having touched; nothing to end"), 1);
    // Outside the display: held at its edge, still the same touch.
    platform.handle(fingerEvent(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
    platform.handle(fingerEvent(SDL_FINGERMOTION, 8, 1.4f, -0.3f));
    platform.handle(fingerEvent(SDL_FINGERUP, 8, 1.4f, -0.3f));
    deliverAll();
    EXPECT_EQ(heard, (std::vector<std::string>{"began 1 480,320", "moved 1 960,640", "ended 1 960,640"}));
}

TEST_F(PlatformEventsTest, OneFingerMoreThanTheTableIsNotFollowed) {
    for (int i = 0; i <= Fingers::kMost; ++i)
        platform.handle(fingerEvent(SDL_FINGERDOWN, 100 + i, 0.5f, 0.5f));
    EXPECT_EQ(platform.fingers().held(), Fingers::kMost);
    EXPECT_EQ(countOf("log", "text", "finger 110 is one more than 10 held at once; it is not followed"), 1);
    platform.handle(fingerEvent(SDL_FINGERUP, 110, 0.5f, 0.5f));  // its lift is a stray one
    platform.handle(fingerEvent(SDL_FINGERUP, 100, 0.5f, 0.5f));
    EXPECT_EQ(platform.fingers().held(), Fingers::kMost - 1);
}

TEST_F(PlatformEventsTest, TheBackKeyIsAndroidsAcBack) {
    SDL_Event key = ofType(SDL_KEYUP);
    key.key.keysym.sym = SDLK_AC_BACK;
    EXPECT_TRUE(platform.handle(key));
    key.key.keysym.sym = SDLK_ESCAPE;  // the desktop host's own key, not the platform's
    EXPECT_FALSE(platform.handle(key));
    deliverAll();
    EXPECT_EQ(heard, (std::vector<std::string>{"back"}));
}

TEST_F(PlatformEventsTest, AwayTheLoopStopsTheSoundPausesAndInputWaits) {
    braidoraNativeEntry();
    auto& director = Director::instance();
    ASSERT_TRUE(director.isAnimating());
    platform.handle(fingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    input.deliverNext();
    // A phone says it is going twice: the delegate hears it once, the held finger ends.
    platform.handle(ofType(SDL_APP_WILLENTERBACKGROUND));
    platform.handle(ofType(SDL_APP_DIDENTERBACKGROUND));
    EXPECT_TRUE(lifecycle.away());
    EXPECT_FALSE(director.isAnimating());
    // Touches and keys while away are kept, not handed to a game that does not run.
    platform.handle(fingerEvent(SDL_FINGERUP, 3, 0.5f, 0.5f));  // its touch already ended: a stray lift
    platform.handle(fingerEvent(SDL_FINGERDOWN, 4, 0.25f, 0.25f));
    SDL_Event key = ofType(SDL_KEYUP);
    key.key.keysym.sym = SDLK_AC_BACK;
    platform.handle(key);
    EXPECT_EQ(heard, (std::vector<std::string>{"began 1 480,320", "cancelled 1 480,320", "sound paused"}));
    wall += 12.5;
    platform.handle(ofType(SDL_APP_WILLENTERFOREGROUND));
    platform.handle(ofType(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_FALSE(lifecycle.away());
    EXPECT_TRUE(director.isAnimating()) << "the same scene runs on";
    deliverAll();
    EXPECT_EQ(heard, (std::vector<std::string>{"began 1 480,320", "cancelled 1 480,320", "sound paused",
                                               "sound resumed", "began 1 240,480", "back"}));
    const auto changes = eventsOf("lifecycle");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].text("event"), "background");
    EXPECT_EQ(changes[1].text("event"), "foreground");
    EXPECT_EQ(changes[1].text("away"), "12.5");
}

TEST_F(PlatformEventsTest, ComingBackWithoutHavingGoneChangesNothing) {
    braidoraNativeEntry();
    Director::instance().stopAnimation();  // the inspector's pause, say: not the platform's to undo
    platform.handle(ofType(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_FALSE(Director::instance().isAnimating());
    EXPECT_TRUE(eventsOf("lifecycle").empty());
    EXPECT_TRUE(heard.empty());
}
