// The Android stand-in in process: what it answers, when, through the bridge; what
// it draws over the game; and what it takes of the touches.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "game/base/loadBanner.h"
#include "game/promo/NDKHelper.h"
#include "game/settings/SettingsKeys.h"
#include "host/PixelProbe.h"
#include "hosts/desktop/AndroidSide.h"
#include "hosts/sdl/FrameWriter.h"
#include "hosts/desktop/OffscreenCanvas.h"
#include "hosts/sdl/Renderer.h"
#include "hosts/desktop/ScriptPlayer.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace fs = std::filesystem;

namespace {

// The game's own pixels: any pixel of this colour is the game showing through.
constexpr SDL_Color kGame{0, 200, 0, 255};
// PixelProbe::at gives a pixel as "r,g,b" text, and the tests compare that text exactly, so this
// has to stay in step with kGame.
const std::string kGamePixel = "0,200,0";
const std::string kBannerPixel = "16,40,120";
const std::string kCardPixel = "70,24,96";
const std::string kCloseBoxPixel = "230,230,230";

// This message puts the card up at once, while the request below only gets it ready; the tests
// send one or the other to tell the two apart.
const std::string kLoadInterstitial =
    R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";
const std::string kRequestInterstitial =
    R"({"calling_method_name":"requestAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";
const std::string kShowAd = R"({"calling_method_name":"showAd"})";
const std::string kHideAd = R"({"calling_method_name":"hideAd"})";

// Tolerance in seconds for event times, far shorter than a frame, so an answer that comes one
// frame early or late fails.
constexpr double kTime = 1e-6;

}  // namespace

class AndroidSideTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        NDKHelper::Reset();
        frameSize(960, 640);
        ASSERT_TRUE(PixelProbe::writePng((dir / "data" / "game.png").string(), 40, 40, kGame, kGame, 20));
        FileUtils::instance().setDefaultRoot((dir / "data").string());
        auto l = std::make_shared<loadBanner>();
        l->init();
        // A plain pointer: the local shared pointer ends with SetUp, so the layer lives on only
        // through the scene that is run with it.
        screen = l.get();
        // The game's picture over the whole design, so whatever covers it shows.
        auto picture = Sprite::create("game.png");
        // With the anchor in its corner, the 40 x 40 picture scaled by 24 and 16 covers exactly
        // 960 x 640 from the origin.
        picture->setAnchorPoint({0, 0});
        picture->setScale(24, 16);
        screen->addChild(picture);
        runScene(l);
    }
    void TearDown() override {
        NDKHelper::SetNativeSide(nullptr);
        NDKHelper::Reset();
        EngineFixture::TearDown();
    }

    /// The window the game believes it has (the banner's default height comes from it).
    static void frameSize(int w, int h) {
        auto view = GLView::create("test");
        // The design size stays fixed while the window varies, so a case can change the banner's
        // default height without moving anything in the design.
        view->setDesignResolutionSize({960, 640});
        view->setFrameSize({static_cast<float>(w), static_cast<float>(h)});
        Director::instance().setOpenGLView(std::move(view));
    }

    /// A fresh stand-in, plugged into the bridge as the host plugs it.
    AndroidSide& install(AndroidSide::Setup setup) {
        side = std::make_unique<AndroidSide>(setup);
        AndroidSide* s = side.get();
        NDKHelper::SetNativeSide([s](const std::string& text) { s->onMessage(text); });
        hooks.native = [](const std::string& text) { NDKHelper::ReceiveText(text); };
        hooks.pointer = [s](int x, int y, int w, int h) { return s->press(x, y, w, h); };
        return *side;
    }

    /// Frames as the host plays them: the replies due, then the game's frame.
    void play(double s) {
        // Rounded, not cut, because a whole number of frames may come out of the division slightly
        // too small and lose its last frame.
        for (long i = std::lround(s / Clock::kFrame); i > 0; --i) {
            // The tick comes before the step, so an answer already due is given before the clock
            // moves on: an interstitial of 0 seconds closes at the very time it was asked for.
            side->tick();
            Director::instance().step();
        }
    }

    /// The frame as a screenshot sees it: the game, then the views over it.
    PixelProbe shot(int w, int h, const std::string& file = "") {
        OffscreenCanvas canvas;
        EXPECT_TRUE(canvas.create(w, h));
        Renderer renderer(canvas.renderer());
        renderer.setOverlay([this](SDL_Renderer* r, int fw, int fh) { side->draw(r, fw, fh); });
        renderer.drawFrame();
        renderer.drawOverlay();
        if (!file.empty()) {
            fs::create_directories(fs::path(HOST_TEST_OUTPUT) / "AndroidSide");
            std::string why;
            EXPECT_TRUE(FrameWriter::write(canvas.renderer(), (fs::path(HOST_TEST_OUTPUT) / "AndroidSide" / file).string(),
                                           why))
                << why;
        }
        return PixelProbe(FrameWriter::read(canvas.renderer()));
    }

    /// The first event of `type` named `name`, or nullptr.
    static const TraceEvent* first(const std::string& type, const std::string& name, std::size_t* index = nullptr) {
        // The result points into the trace's own list, so it must not be used after Trace::clear.
        // The index, when asked for, lets a test compare the order of two events.
        const auto& events = Trace::instance().events();
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i].type == type && events[i].text("name") == name) {
                if (index) *index = i;
                return &events[i];
            }
        return nullptr;
    }

    // Counts the pixels of exactly this colour; x1 and y1 are outside the area, so the full window
    // is 0, 0, w, h and no edge pixel is read beyond it.
    static int count(const PixelProbe& p, const std::string& colour, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += p.at(x, y) == colour;
        return n;
    }

    SettingsStore& store = SettingsStore::instance();
    loadBanner* screen = nullptr;
    // Empty until install is called, so play and shot need an install before them.
    std::unique_ptr<AndroidSide> side;
    HostHooks hooks;
};

TEST_F(AndroidSideTest, BannerRequestIsAnsweredHalfASecondLaterThroughTheBridge) {
    struct Case {
        const char* name;
        std::optional<int> banner;
        int frameHeight;
        const char* height;  // nullptr: no answer
        const char* scale;
    };
    // The scale is one less the banner's share of the window: 645 / 10 = 64.5 is answered as 65,
    // and 1 - 65 / 645 = 0.899225; a banner of 90 in 640 gives 1 - 90 / 640 = 0.859375.
    const Case cases[] = {
        {"a tenth of the window", std::nullopt, 640, "64", "scale of scene 0.900000"},
        {"a tenth of a taller window", std::nullopt, 1000, "100", "scale of scene 0.900000"},
        {"rounded", std::nullopt, 645, "65", "scale of scene 0.899225"},
        {"--banner 90", 90, 640, "90", "scale of scene 0.859375"},
        {"--banner 0", 0, 640, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trace::instance().clear();
        NDKHelper::Reset();
        // The answer to the case before left both settings set; without this reset the checks
        // below could pass on old values.
        store.setBool(key::scaleY, false);
        store.setInt(key::adData, 0);
        frameSize(960, c.frameHeight);
        install({c.banner, 2, true});

        screen->setScale();
        const TraceEvent* request = first("send", "loadAdMobBanner");
        ASSERT_NE(request, nullptr);
        // The time is copied before playing on, since the frames add events to the list that the
        // pointer looks into.
        const double asked = request->t;
        // Six times the delay of the answer, so a second answer, or one where none is wanted,
        // would have come by now.
        play(3);

        std::size_t replyAt = 0, hideAt = 0;
        const TraceEvent* reply = first("receive", "returnFromBanner", &replyAt);
        // A banner of height 0 stands for no banner at all: the request goes unanswered, so the
        // scale setting stays off and there is nothing to hide.
        if (!c.height) {
            EXPECT_EQ(reply, nullptr);
            EXPECT_FALSE(store.getBool(key::scaleY, false));
            EXPECT_EQ(first("send", "hideAd"), nullptr);
            continue;
        }
        ASSERT_NE(reply, nullptr);
        EXPECT_NEAR(reply->t, asked + 0.5, kTime) << "game time, to the frame";
        EXPECT_EQ(reply->text("params"), std::string(R"({"bundleid":")") + c.height + "\"}");
        EXPECT_EQ(countOf("receive", "name", "returnFromBanner"), 1) << "one answer a request";
        EXPECT_EQ(store.getInt(key::adData, 0), std::stoi(c.height));
        EXPECT_TRUE(store.getBool(key::scaleY, false));
        ASSERT_NE(first("send", "hideAd", &hideAt), nullptr) << "the bridge hides the banner on its height";
        EXPECT_GT(hideAt, replyAt);
        EXPECT_EQ(countOf("log", "text", c.scale), 1);
        EXPECT_FALSE(side->bannerShown()) << "hidden by the bridge's hideAd";
    }
}

// The steps build on each other, so their order matters. A showAd before the banner is loaded is
// not made up for later: the banner stays hidden after its answer until the next showAd, which
// setSceneScale sends.
TEST_F(AndroidSideTest, BannerShowsOnlyOnceLoadedAndBetweenShowAndHide) {
    AndroidSide& android = install({std::nullopt, 2, true});
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    const Step steps[] = {
        {"showAd before any banner", [&] { android.onMessage(kShowAd); }, false},
        {"request, then its answer", [&] { screen->setScale(); play(1); }, false},
        {"the next screen squeezes itself", [&] { screen->setSceneScale(screen); }, true},
        {"hideAd", [&] { android.onMessage(kHideAd); }, false},
        {"showAd", [&] { android.onMessage(kShowAd); }, true},
        {"the interstitial is only asked for", [&] { android.onMessage(kRequestInterstitial); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(android.bannerShown(), s.shown);
        EXPECT_FALSE(android.interstitialShown());
    }
}

TEST_F(AndroidSideTest, BannerStripFillsTheBandTheSqueezeFrees) {
    struct Case {
        int w, h;
        int band;  // a tenth of the height
    };
    for (Case c : {Case{960, 640, 64}, Case{480, 1000, 100}}) {
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        SCOPED_TRACE(size);
        Trace::instance().clear();
        NDKHelper::Reset();
        store.setBool(key::scaleY, false);
        // Both cases use the same screen, and the first leaves it squeezed, so the second has to
        // start from full height.
        screen->setScaleY(1);
        frameSize(c.w, c.h);
        AndroidSide& android = install({std::nullopt, 2, true});
        screen->setScale();
        play(1);
        screen->setSceneScale(screen);  // showAd, and the squeeze under it
        ASSERT_TRUE(android.bannerShown());

        PixelProbe p = shot(c.w, c.h, "banner-" + size + ".png");
        ASSERT_TRUE(p.valid());
        EXPECT_EQ(p.at(1, 1), kBannerPixel);
        EXPECT_EQ(p.at(c.w - 2, c.band - 1), kBannerPixel) << "the strip reaches the bottom of the band";
        EXPECT_EQ(p.at(1, c.band), kGamePixel) << "and the squeezed game starts right below it";
        EXPECT_EQ(count(p, kGamePixel, 0, 0, c.w, c.band), 0) << "nothing of the game shows in the band";
        EXPECT_GT(count(p, "255,255,255", 0, 0, c.w, c.band), 0) << "the label is drawn";
        // In the 960 x 640 window this is 960 x 576 = 552960 pixels, so a single one covered by
        // the strip or left empty fails.
        EXPECT_EQ(count(p, kGamePixel, 0, c.band, c.w, c.h), c.w * (c.h - c.band)) << "the game below is untouched";

        android.onMessage(kHideAd);
        PixelProbe hidden = shot(c.w, c.h);
        EXPECT_EQ(count(hidden, kBannerPixel, 0, 0, c.w, c.h), 0);
        EXPECT_EQ(hidden.at(1, 1), "0,0,0") << "the squeeze's free band stays empty without the banner";
    }
}

TEST_F(AndroidSideTest, HeadlessInterstitialClosesAfterItsSecondsWithOnCloseReturn) {
    struct Case {
        double seconds;
        double closesAfter;  // < 0: never shown
    };
    // A close falls on the first frame at or after its time.
    for (Case c : {Case{2, 2}, Case{0.5, 0.5}, Case{0.45, 14 / 30.0}, Case{0, 0}, Case{-1, -1}}) {
        SCOPED_TRACE(c.seconds);
        Trace::instance().clear();
        NDKHelper::Reset();
        AndroidSide& android = install({std::nullopt, c.seconds, true});
        const double asked = Clock::now();
        android.onMessage(kRequestInterstitial);
        EXPECT_FALSE(android.interstitialShown()) << "asking only gets it ready";
        android.onMessage(kLoadInterstitial);
        EXPECT_EQ(android.interstitialShown(), c.closesAfter >= 0);
        // Longer than the longest case, so a second close would be recorded too.
        play(5);
        EXPECT_FALSE(android.interstitialShown());
        const TraceEvent* closed = first("receive", "onCloseReturn");
        if (c.closesAfter < 0) {
            EXPECT_EQ(closed, nullptr);
            continue;
        }
        ASSERT_NE(closed, nullptr);
        EXPECT_NEAR(closed->t, asked + c.closesAfter, kTime);
        EXPECT_EQ(closed->field("params"), nullptr) << "the close has no parameters";
        EXPECT_EQ(countOf("receive", "name", "onCloseReturn"), 1);
    }
}

TEST_F(AndroidSideTest, ClosingByHandLeavesTheNextInterstitialItsWholeTime) {
    AndroidSide& android = install({std::nullopt, 2, true});
    android.onMessage(kLoadInterstitial);
    play(1);
    ASSERT_TRUE(android.press(900, 50, 960, 640));
    ASSERT_FALSE(android.interstitialShown());
    android.onMessage(kLoadInterstitial);
    play(1.5);
    EXPECT_TRUE(android.interstitialShown()) << "the first card's time is not the second's";
    play(1);
    EXPECT_FALSE(android.interstitialShown());
    EXPECT_EQ(countOf("receive", "name", "onCloseReturn"), 2);
}

TEST_F(AndroidSideTest, InterstitialCardCoversTheWholeWindowWithItsCloseButton) {
    AndroidSide& android = install({std::nullopt, 2, true});
    android.onMessage(kShowAd);
    // The banner is loaded and shown first, so that the card has both the game and the strip to
    // cover.
    screen->setScale();
    play(1);
    screen->setSceneScale(screen);
    android.onMessage(kLoadInterstitial);

    PixelProbe p = shot(960, 640, "interstitial.png");
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(count(p, kGamePixel, 0, 0, 960, 640), 0) << "nothing of the game shows";
    EXPECT_EQ(count(p, kBannerPixel, 0, 0, 960, 640), 0) << "nor of the banner under it";
    for (auto [x, y] : {std::pair{0, 0}, {959, 639}, {0, 639}, {480, 630}})
        EXPECT_EQ(p.at(x, y), kCardPixel) << x << "," << y;
    EXPECT_EQ(p.at(866, 21), kCloseBoxPixel) << "the close button at the top right";
    EXPECT_GT(count(p, "255,255,255", 0, 160, 960, 480), 0) << "the label is drawn";
    // The area is the close button's own square, 77 pixels a side, so dark pixels elsewhere cannot
    // pass for the X.
    EXPECT_GT(count(p, "24,24,24", 864, 19, 941, 96), 0) << "the close button has its X";
}

TEST_F(AndroidSideTest, InAWindowOnlyTheCloseButtonClosesTheInterstitial) {
    AndroidSide& android = install({std::nullopt, 2, false});
    EXPECT_FALSE(android.press(900, 50, 960, 640)) << "no card: the game has the press";
    android.onMessage(kLoadInterstitial);
    // Five times the seconds given in the setup, which close the card only when the last setup
    // value is true.
    play(10);
    EXPECT_TRUE(android.interstitialShown()) << "nobody waits it out in a window";

    struct Press {
        int x, y, w, h;
        bool closes;
    };
    // In a 960 x 640 window the button spans 864 to 940 across and 19 to 95 down, so 860 and 100
    // just miss it. It scales with the window: 450,25 of 480 x 320 is the same place as 900,50 of
    // 960 x 640.
    const Press presses[] = {
        {480, 320, 960, 640, false},  // on the card
        {860, 50, 960, 640, false},   // just left of the button
        {900, 100, 960, 640, false},  // just below it
        {450, 25, 480, 320, true},    // the button of a smaller window
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        // The first three presses leave the card up, so this also asks for a card that is already
        // there; the single close counted at the end shows that asking again adds none.
        android.onMessage(kLoadInterstitial);
        EXPECT_TRUE(android.press(p.x, p.y, p.w, p.h)) << "the card takes every press";
        EXPECT_EQ(android.interstitialShown(), !p.closes);
    }
    EXPECT_EQ(countOf("receive", "name", "onCloseReturn"), 1);
    EXPECT_FALSE(android.press(450, 25, 480, 320));
}

// A touch belongs to whoever took its start. The press on the X closes the card, yet the move and
// the release of that same touch still stay away from the game, which sees only the last tap.
TEST_F(AndroidSideTest, ScriptTouchesGoToTheCardWhileItIsUp) {
    std::vector<std::string> seen;
    TouchListener t;
    // Returning true claims the touch; without that its end would not be reported to this
    // listener.
    t.onBegan = [&](Touch& touch) {
        seen.push_back("began " + std::to_string(static_cast<int>(touch.location.x)));
        return true;
    };
    t.onEnded = [&](Touch& touch) { seen.push_back("ended " + std::to_string(static_cast<int>(touch.location.x))); };
    EventDispatcher::instance().addTouch(t, screen);

    AndroidSide& android = install({std::nullopt, 2, false});
    android.onMessage(kLoadInterstitial);
    InputScript script;
    // Script points count y from the bottom: 930,600 is 40 pixels below the top of a 640 high
    // window, which is inside the close button.
    std::string error;
    // On the card, then its X (top right, in design points), then the game again.
    ASSERT_TRUE(InputScript::parse("tap 100 100\ndown 930 600\nmove 100 100\nup 100 100\ntap 200 100\n", "t.script",
                                   script, error))
        << error;
    ScriptPlayer player(script, hooks, nullptr);
    while (player.feed() == ScriptPlayer::Status::Running) play(Clock::kFrame);

    EXPECT_EQ(seen, (std::vector<std::string>{"began 200", "ended 200"}));
    EXPECT_FALSE(android.interstitialShown());
    EXPECT_EQ(countOf("receive", "name", "onCloseReturn"), 1);
    EXPECT_EQ(countOf("log", "text", "script touch at (100.0, 100.0) went to the Android view over the game, not to "
                                     "the game"),
              1);
    EXPECT_EQ(countOf("log", "text", "script touch at (930.0, 600.0) went to the Android view over the game, not to "
                                     "the game"),
              1);
}

TEST_F(AndroidSideTest, NativeScriptLinesReachTheBridgeLikeJavaTexts) {
    install({0, 2, true});
    screen->setScale();  // a banner is awaited, and never answered
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse(
        "native {\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":\"50\"}}\n"
        "native not json\nwait 0.2\n",
        "t.script", script, error))
        << error;
    ScriptPlayer player(script, hooks, nullptr);
    // The error for the unreadable text goes to stderr, which is captured only while the script
    // plays, so that the checks after it print normally.
    testing::internal::CaptureStderr();
    ScriptPlayer::Status status;
    while ((status = player.feed()) == ScriptPlayer::Status::Running) play(Clock::kFrame);
    const std::string err = testing::internal::GetCapturedStderr();

    // The unreadable text is reported but does not stop the script, which runs on through its wait
    // to the end.
    EXPECT_EQ(status, ScriptPlayer::Status::Finished);
    EXPECT_EQ(countOf("setting", "key", "adData"), 1);
    EXPECT_EQ(store.getInt(key::adData, 0), 50);
    EXPECT_NE(err.find("error: on line 1: "), std::string::npos) << err;
    EXPECT_EQ(countOf("receive"), 2) << "both texts are recorded as received";
}

TEST_F(AndroidSideTest, MessagesItCannotReadAreLoggedAndChangeNothing) {
    struct Case {
        const char* envelope;
        const char* log;
    };
    const Case cases[] = {
        {"", "android side: a message without a name is dropped: "},
        {"not json", "android side: a message without a name is dropped: not json"},
        {"[\"showAd\"]", "android side: a message without a name is dropped: [\"showAd\"]"},
        {"{\"calling_method_name\":5}", "android side: a message without a name is dropped: {\"calling_method_name\":5}"},
        {"{\"calling_method_name\":\"playVideo\"}", "android side: no answer to \"playVideo\""},
    };
    AndroidSide& android = install({std::nullopt, 2, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.envelope);
        Trace::instance().clear();
        android.onMessage(c.envelope);
        // Longer than the banner's half second and the card's 2 seconds, so a late answer to a bad
        // message would be caught as well.
        play(3);
        EXPECT_EQ(countOf("log", "text", c.log), 1);
        EXPECT_EQ(countOf("receive"), 0);
        EXPECT_FALSE(android.bannerShown());
        EXPECT_FALSE(android.interstitialShown());
    }
}
