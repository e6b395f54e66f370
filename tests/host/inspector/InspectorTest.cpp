// The window's inspector: what its keys do to the game clock, what it says of the
// node under the pointer, and what it draws over the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "host/PixelProbe.h"
#include "hosts/desktop/OffscreenCanvas.h"
#include "hosts/desktop/inspector/Inspector.h"
#include "hosts/desktop/inspector/NodeReport.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

TEST(FrameGateTest, PausedTheGameRunsOnlyTheFramesSteppedForward) {
    // One run of key presses on a fresh inspector, followed by four requests for a frame.
    struct Case {
        const char* what;
        std::vector<SDL_Keycode> keys;  // pressed before the frames are asked for
        const char* frames;            // 4 frames: 'r' runs, '.' held back
    };
    // With two steps, F2 pauses and each F3 grants one frame, so the first two requests pass and
    // the last two are held back. Steps pressed before resuming must not linger.
    const Case cases[] = {
        {"running", {}, "rrrr"},
        {"paused", {SDLK_F2}, "...."},
        {"paused, two steps", {SDLK_F2, SDLK_F3, SDLK_F3}, "rr.."},
        {"a step while running changes nothing", {SDLK_F3}, "rrrr"},
        {"resumed: steps asked for are forgotten", {SDLK_F2, SDLK_F3, SDLK_F2}, "rrrr"},
        {"the overlay's key leaves the clock alone", {SDLK_F1}, "rrrr"},
    };
    for (const Case& c : cases) {
        Inspector inspector;
        // The return value says whether the inspector took the key. F3 is taken even while the
        // game runs, although it then changes nothing.
        for (SDL_Keycode k : c.keys) EXPECT_TRUE(inspector.key(k)) << c.what;
        std::string frames;
        for (int i = 0; i < 4; ++i) frames += inspector.gate().takeFrame() ? 'r' : '.';
        EXPECT_EQ(frames, c.frames) << c.what;
    }
    Inspector inspector;
    EXPECT_FALSE(inspector.key(SDLK_ESCAPE)) << "the back key stays the game's";
}

// Builds layer, panel, a nameless node and the button, each inside the one before, so a path has
// to mix names with child indexes. The raw pointers own nothing; the running scene's tree keeps
// the nodes alive after SetUp returns.
class InspectorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runEmptyLayer();
        auto panel = Node::create();
        panel->setName("panel");
        layer->addChild(panel, 2);
        auto unnamed = Node::create();
        panel->addChild(unnamed);
        auto s = Sprite::create();
        s->setName("button");
        s->setContentSize({100, 50});
        s->setAnchorPoint({0.5f, 0.5f});
        s->setPosition({480, 320});
        s->setOpacity(200);
        s->setGlobalZOrder(3);
        button = s.get();
        unnamed->addChild(s);
    }
    Node* layer = nullptr;
    Node* button = nullptr;
};

TEST_F(InspectorTest, ItSaysWhereTheNodeUnderThePointerIsAndHowAScriptFindsIt) {
    const Node* scene = Director::instance().getRunningScene();
    EXPECT_EQ(Inspector::nodeAt(scene, {480, 320}), button);
    // This point lies outside the button, and the answer is null rather than the layer or panel
    // around it.
    EXPECT_EQ(Inspector::nodeAt(scene, {10, 10}), nullptr);
    EXPECT_EQ(NodeReport::treePath(scene, button), "#0/panel/#0/button");
    // With its anchor in the middle, the 100 x 50 button at 480, 320 starts at 480 - 50 = 430 and
    // 320 - 25 = 295. The path leaves out the scene itself and begins with the layer as #0.
    const std::vector<std::string> want = {
        "node    #0/panel/#0/button",
        "script  @button",
        "picture (none)",
        "position 480.0, 320.0 in its parent",
        "screen  430.0, 295.0 size 100.0 x 50.0",
        "opacity 200 (shown 200)",
        "z-order local 0, global 3",
    };
    EXPECT_EQ(NodeReport::lines(scene, button), want);
}

TEST_F(InspectorTest, ItDrawsNothingUntilAskedThenBoxesAndTheHighlightedNode) {
    OffscreenCanvas canvas;
    ASSERT_TRUE(canvas.create(960, 640)) << SDL_GetError();
    SDL_Renderer* r = canvas.renderer();
    const Node* scene = Director::instance().getRunningScene();
    // Clears to black before each draw; otherwise pixels of the previous drawing would still count
    // as lit.
    auto frame = [&] {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    };
    // Reads the rendered pixels back into a surface, whose size must match the canvas created
    // above.
    auto probe = [&] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
        return PixelProbe(s);
    };
    Inspector inspector;
    frame();
    inspector.draw(r, 960, 640, scene, {480, 320});
    EXPECT_EQ(probe().lit(), 0) << "hidden, it draws nothing";

    inspector.key(SDLK_F1);
    frame();
    inspector.draw(r, 960, 640, scene, {480, 320});
    // The button's box is 430..530 x 295..345 in design points: its top edge is at
    // pixel row 640 - 345 = 295, highlighted.
    EXPECT_EQ(probe().at(480, 295), "255,235,0");

    // The second F1 hides the overlay again and F2 pauses, so whatever is lit now comes from the
    // pause notice alone.
    inspector.key(SDLK_F1);
    inspector.key(SDLK_F2);
    frame();
    inspector.draw(r, 960, 640, scene, {480, 320});
    const PixelProbe paused = probe();
    EXPECT_GT(paused.lit(), 0) << "paused, it says so";
    EXPECT_EQ(paused.at(480, 295), "0,0,0") << "but the boxes are gone with the overlay";
}
