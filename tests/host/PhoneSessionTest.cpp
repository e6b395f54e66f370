// A phone's session played on this machine: the game on the platform layer alone
// (PlatformApp) in a window of SDL's offscreen driver drawn with GL ES (in memory by
// SDL's software renderer under the sanitizers, as every headless path), fed the events
// a phone sends through SDL's own queue (SDL_PushEvent), with presents at 60 Hz on a
// made-up wall clock. Fingers walk from the consent scene through the menu and the
// map into chapter 1; a second finger comes during a drag, the back key opens the
// exit panel, the app goes away in the middle of a timed step, the GL ES context is
// lost, memory runs short and the display changes size, and the trace is checked at
// each point.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Trace.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "game/promo/NDKHelper.h"
#include "hosts/desktop/NodePath.h"
#include "hosts/sdl/FrameWriter.h"
#include "hosts/sdl/PlatformApp.h"
#include "hosts/sdl/RenderPath.h"
#include "hosts/sdl/Renderer.h"
#include "support/EngineFixture.h"
#include "support/ShotComparison.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

constexpr std::uint64_t kTicks = 1'000'000'000;
constexpr double kFrame = 1.0 / 30;
using Fields = std::vector<std::pair<std::string, std::string>>;

class PhoneSessionTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Nothing here may need a display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        PlatformApp::Setup setup;
        setup.gameData = BRAIDORA_ASSETS;
        setup.writable = (dir / "writable").string();
        setup.width = 1280;
        setup.height = 720;
        setup.sound = false;
        // Under the sanitizers, which run no display driver, SDL's software renderer.
        setup.software = headlessDefaultPath() == RenderPath::software;
        setup.ticks = [this] { return wall; };
        setup.ticksPerSecond = kTicks;
        app = std::make_unique<PlatformApp>(std::move(setup));
        if (app->launch() != 0) GTEST_SKIP() << "no GL ES context on the offscreen driver: " << SDL_GetError();
    }
    void TearDown() override {
        app.reset();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        EngineFixture::TearDown();
    }

    /// One present of a 60 Hz display.
    void present() {
        wall += kTicks / 60;
        ASSERT_TRUE(app->frame());
    }
    void play(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) present();
    }
    /// Presents until the trace holds the event (looking from `from`); its number.
    std::size_t until(const std::string& type, const Fields& fields, double timeout, std::size_t from = 0) {
        const auto& trace = Trace::instance();
        for (double t = 0; t < timeout; t += 1.0 / 60) {
            if (auto i = trace.find(type, fields, from); i != Trace::npos) return i;
            present();
            if (HasFatalFailure()) return Trace::npos;
        }
        const std::size_t i = trace.find(type, fields, from);
        EXPECT_NE(i, Trace::npos) << "no " << type << " event within " << timeout << " s";
        return i;
    }
    static double timeOf(std::size_t i) { return Trace::instance().events()[i - Trace::instance().firstKept()].t; }
    static std::size_t now() { return Trace::instance().recorded(); }

    /// Where the node named by `path` shows, as shares of the display (from the upper left).
    SDL_FPoint shareOf(const std::string& path) {
        NodePath way;
        std::string why;
        EXPECT_TRUE(NodePath::parse(path, way, why)) << why;
        const Node* node = way.find(Director::instance().getDrawnScene());
        EXPECT_NE(node, nullptr) << "no node " << path;
        if (!node) return {0.5f, 0.5f};
        const Size s = node->getContentSize();
        const Rect box = node->getNodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
        const Size design = Director::instance().getVisibleSize();
        return {box.midX() / design.width, 1 - box.midY() / design.height};
    }
    static void finger(Uint32 type, SDL_FingerID id, SDL_FPoint at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x;
        e.tfinger.y = at.y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void tap(const std::string& path, SDL_FingerID id = 11) {
        const SDL_FPoint at = shareOf(path);
        finger(SDL_FINGERDOWN, id, at);
        play(kFrame);
        finger(SDL_FINGERUP, id, at);
        play(kFrame);
    }
    void backKey() {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = SDLK_AC_BACK;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        play(kFrame);
    }
    std::string shot(const std::string& name) {
        const std::string file = (dir / name).string();
        std::string why;
        EXPECT_TRUE(FrameWriter::write(app->target(), file, why)) << why;
        return file;
    }

    std::uint64_t wall = 5 * kTicks;
    std::unique_ptr<PlatformApp> app;
};

}  // namespace

TEST_F(PhoneSessionTest, FingersThroughTheMenuIntoChapterOneAndThePhonesLife) {
    // The way in: consent, splash, the main menu, play, the map, chapter 1.
    ASSERT_NE(until("entered", {{"name", "MainMenu"}}, 10), Trace::npos);
    play(2);
    tap("playBtn");
    ASSERT_NE(until("entered", {{"name", "GamePlaySceneSelection"}}, 4), Trace::npos);
    until("timeline", {{"anim", "textAndHouse"}}, 5);
    play(1);
    tap("Button_0");
    const std::size_t entered = until("entered", {{"name", "GamePlaySceneFirst"}}, 4);
    ASSERT_NE(entered, Trace::npos);

    // The Java side answers the interstitial from its own thread; the reply waits for
    // a frame of the game's.
    until("send", {{"name", "loadAdMobInterstitial"}}, 4, entered);
    std::thread java([] { NDKHelper::ReceiveTextOnAnyThread(R"({"calling_method_name":"onCloseReturn"})"); });
    java.join();
    EXPECT_EQ(Trace::instance().find("receive", {{"name", "onCloseReturn"}}, entered), Trace::npos)
        << "handled on the game's thread, not the Java one";
    ASSERT_NE(until("receive", {{"name", "onCloseReturn"}}, 1, entered), Trace::npos);

    // The back key opens the exit panel and closes it again.
    const std::size_t beforeBack = now();
    backKey();
    const std::size_t in = until("timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}}, 1, beforeBack);
    ASSERT_NE(in, Trace::npos);
    play(0.6);
    backKey();
    ASSERT_NE(until("timeline", {{"file", "exitMenu.csb"}, {"anim", "exitOut"}}, 1, in), Trace::npos);
    play(1);

    // The first blanket dragged onto the front bed; a second finger taps the floor
    // half-way and lifts, and the drag goes on as the first finger's.
    const std::size_t hint = until("timeline", {{"anim", "handAnim"}}, 15, in);
    ASSERT_NE(hint, Trace::npos);
    const SDL_FPoint from = shareOf("workingBlanket"), to = shareOf("blanket0");
    const std::size_t beforeDrag = now();
    finger(SDL_FINGERDOWN, 501, from);
    play(kFrame);
    for (int i = 1; i <= 12; ++i) {
        const float k = static_cast<float>(i) / 12;
        finger(SDL_FINGERMOTION, 501, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        play(kFrame);
        if (i == 6) {
            finger(SDL_FINGERDOWN, 502, {0.02f, 0.97f});
            play(kFrame);
            finger(SDL_FINGERUP, 502, {0.02f, 0.97f});
            play(kFrame);
        }
    }
    finger(SDL_FINGERUP, 501, to);
    // It lands as soon as it meets the bed.
    const std::size_t laid =
        until("effect", {{"path", "sounds/sleeping-scene/drag-items-on-place.mp3"}}, 1, beforeDrag);
    ASSERT_NE(laid, Trace::npos) << "the blanket was laid by the first finger";
    EXPECT_NE(Trace::instance().find("timeline", {{"anim", "blanketAnim"}}, beforeDrag), Trace::npos);
    const double laidAt = timeOf(laid);

    // The girl walks in 2 s after the drop and waits for her tap 3 s after it. A second
    // in, the app goes away for five seconds of wall time.
    play(1);
    const std::uint64_t wentWall = wall;
    push(SDL_APP_WILLENTERBACKGROUND);
    push(SDL_APP_DIDENTERBACKGROUND);
    const std::uint64_t stepsBefore = app->steps();
    const double gameBefore = Clock::now();
    play(5);
    EXPECT_TRUE(app->lifecycle().away());
    EXPECT_EQ(app->steps(), stepsBefore) << "no step while away";
    EXPECT_EQ(Clock::now(), gameBefore) << "no game time while away";
    push(SDL_APP_WILLENTERFOREGROUND);
    push(SDL_APP_DIDENTERFOREGROUND);
    const std::size_t waits = until("timeline", {{"anim", "girlHandAnim"}}, 4, laid);
    ASSERT_NE(waits, Trace::npos);
    EXPECT_NEAR(timeOf(waits) - laidAt, 3.0, kFrame / 2) << "the step keeps its delay in played time";
    // By the wall it came 5 s later than played time says.
    EXPECT_NEAR(static_cast<double>(wall - wentWall) / kTicks - (timeOf(waits) - gameBefore), 5.0, 2 * kFrame);
    const auto changes = eventsOf("lifecycle");
    ASSERT_EQ(changes.size(), 2u) << "background and foreground once each, though the phone said both twice";
    EXPECT_EQ(changes[0].text("event"), "background");
    EXPECT_EQ(changes[1].text("event"), "foreground");
    EXPECT_NEAR(std::stod(changes[1].text("away")), 5.0, 2.0 / 60);
    EXPECT_EQ(Trace::instance().find("scene", {}, laid), Trace::npos) << "the scene was not started again";

    // The GL ES context is lost: every picture is made again for the next frame, which
    // draws as the one before did.
    play(0.5);
    const std::string before = shot("before-reset.png");
    const std::size_t decodes = app->renderer().decodes();
    push(SDL_RENDER_DEVICE_RESET);
    ASSERT_TRUE(app->frame());  // no step due: the frame is drawn again all the same
    EXPECT_GT(app->renderer().decodes(), decodes) << "the textures were made again";
    const std::string after = shot("after-reset.png");
    const auto same =
        ShotComparison::compareFrames(before, after, (dir / "reset-difference.png").string(), {});
    EXPECT_TRUE(same.same) << same.why;

    // Memory runs short: pictures nothing shows go, the screen's stay, the game plays on.
    push(SDL_APP_LOWMEMORY);
    present();
    EXPECT_LE(app->renderer().decodedCount(), decodes + 1);
    EXPECT_EQ(countOf("lifecycle", "event", "low-memory"), 1);

    // The display turns from one landscape size to another: fingers still land on
    // what they touch, through the new stretch.
    // SDL's window says so itself, as a phone's does; drawn in memory, the test says it.
    if (SDL_Window* window = app->window()) {
        SDL_SetWindowSize(window, 1600, 720);
    } else {
        SDL_Event resized{};
        resized.type = SDL_WINDOWEVENT;
        resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        resized.window.data1 = 1600;
        resized.window.data2 = 720;
        ASSERT_EQ(SDL_PushEvent(&resized), 1);
    }
    present();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(app->target(), &w, &h);
    const Size frame = Director::instance().getOpenGLView()->getFrameSize();
    EXPECT_EQ(frame.width, static_cast<float>(w));
    EXPECT_EQ(frame.height, static_cast<float>(h));
    EXPECT_EQ(countOf("lifecycle", "event", "display"), 1);
    const std::size_t beforeTap = now();
    tap("girl1", 601);
    const std::size_t inBed = until("timeline", {{"anim", "hand2Anim"}}, 2, beforeTap);
    ASSERT_NE(inBed, Trace::npos) << "the tap on the girl answered";
    EXPECT_EQ(Trace::instance().find("scene", {}, entered + 1), Trace::npos) << "still chapter 1";
}
