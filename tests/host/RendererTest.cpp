/*
 * Draws small scenes of known colours through the SDL renderer and reads pixels back to check draw
 * order, opacity, picture parts, fading, cutting to the frame, and which pictures are decoded,
 * kept or refused. SetUp writes the pictures, builds a scene with one layer and opens a 960 x 640
 * canvas; a test then adds sprites, draws, and compares colours as "r,g,b" text. frame() draws the
 * fixture's scene directly, while the tests of screen changes and low memory go through Director
 * and drawFrame(). Log lines and decode counters show what pixels cannot, such as a picture being
 * tried twice.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <memory>

#include "engine/base/Trace.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TextureCache.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Director.h"
#include "host/PixelProbe.h"
#include "hosts/sdl/FrameWriter.h"
#include "hosts/desktop/OffscreenCanvas.h"
#include "hosts/sdl/Renderer.h"
#include "support/EngineFixture.h"
#include "support/ScreenChange.h"
#include "support/SpriteScreen.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};
// Tints multiply the picture, so on white.png a tint comes out as exactly its own colour.
constexpr Color3B kTintRed{255, 0, 0}, kTintBlue{0, 0, 255};

}  // namespace

// Every case on both paths: the GL ES one a phone draws with and the software one.
class RendererTest : public EngineFixture, public testing::WithParamInterface<RenderPath> {
protected:
    // The base SetUp comes first because the pictures go under the fixture's directory. The canvas
    // must be created before the Renderer, which is built on the canvas's SDL renderer.
    void SetUp() override {
        EngineFixture::SetUp();
        picture("white.png", kWhite, kWhite);
        picture("split.png", kRed, kBlue);  // upper half red, lower half blue
        scene = Scene::create();
        auto l = std::make_shared<Layer>();
        l->init();
        // A plain pointer: the scene's child list is what keeps the layer alive, so a test that
        // replaces the scene must point layer at the new one before calling sprite().
        layer = l.get();
        scene->addChild(l);
        std::string why;
        ASSERT_TRUE(canvas.create(960, 640, GetParam(), why)) << why;
        renderer = std::make_unique<Renderer>(canvas.renderer());
    }

    // Writes a 40 x 40 picture, 6400 bytes once decoded, the size the budget tests count with. The
    // root is set again after each write so that the new file is indexed too.
    void picture(const std::string& name, SDL_Color top, SDL_Color bottom) {
        ASSERT_TRUE(PixelProbe::writePng((dir / "data" / name).string(), 40, 40, top, bottom, 20));
        FileUtils::instance().setDefaultRoot((dir / "data").string());
    }

    // Adds a centred sprite and returns a plain pointer that is good only while its parent holds
    // it. With no parent given it goes under the layer. The default tint leaves the picture's
    // colours as they are.
    Sprite* sprite(const std::string& pic, Vec2 pos, Color3B tint = {}, Node* parent = nullptr, int z = 0) {
        auto s = Sprite::create(pic);
        s->setPosition(pos);
        s->setColor(tint);
        Sprite* raw = s.get();
        (parent ? parent : layer)->addChild(s, z);
        return raw;
    }

    /// The scene drawn on the 960 x 640 frame, where design points are pixels (y flipped).
    PixelProbe frame(int fade = 0) {
        renderer->draw(scene.get(), fade);
        return PixelProbe(FrameWriter::read(canvas.renderer()));
    }
    // Takes design coordinates and flips y into a pixel row: (300, 310) reads row 330. y must be
    // above 0, since 0 would give row 640, one past the last.
    static std::string at(const PixelProbe& p, float x, float y) {
        return p.at(static_cast<int>(x), static_cast<int>(640 - y));
    }

    ScenePtr scene;
    Layer* layer = nullptr;
    // Declared before the renderer so that it is destroyed after it: members go in reverse order,
    // and the Renderer draws on this canvas.
    OffscreenCanvas canvas;
    std::unique_ptr<Renderer> renderer;
};

TEST_P(RendererTest, ScreenshotHasTheFrameSizeAndShowsTheSceneStretched) {
    sprite("white.png", {240, 160}, kTintRed);  // lower-left quarter of the design
    struct Case {
        int w, h;
    };
    // The design size, half of it, and a size of another shape. At 300 x 500 the sprite's centre
    // (240, 160) lands on column 240 x 300 / 960 = 75 and row 480 x 500 / 640 = 375, which is what
    // w / 4 and h x 3 / 4 give.
    for (Case c : {Case{960, 640}, Case{480, 320}, Case{300, 500}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        OffscreenCanvas target;
        std::string why;
        ASSERT_TRUE(target.create(c.w, c.h, GetParam(), why)) << why;
        Renderer r(target.renderer());
        r.draw(scene.get(), 0);
        // Size and path are both in the name, so one case does not overwrite another's screenshot.
        std::string file = std::string(HOST_TEST_OUTPUT) + "/renderer-" + std::to_string(c.w) + "x" +
                           std::to_string(c.h) + "-" + renderPathName(GetParam()) + ".png";
        ASSERT_TRUE(FrameWriter::write(target.renderer(), file, why)) << why;

        PixelProbe shot = PixelProbe::load(file);
        ASSERT_TRUE(shot.valid());
        EXPECT_EQ(shot.width(), c.w);
        EXPECT_EQ(shot.height(), c.h);
        EXPECT_EQ(shot.at(c.w / 4, c.h * 3 / 4), "255,0,0") << "design (240, 160) is a quarter in, a quarter up";
        EXPECT_EQ(shot.at(c.w / 4, c.h / 4), "0,0,0") << "design y runs upwards";
        EXPECT_EQ(shot.at(c.w * 3 / 4, c.h * 3 / 4), "0,0,0");
        // 40 design points of sprite, stretched in each direction on its own.
        EXPECT_NEAR(shot.lit(), 40.0 * c.w / 960 * 40.0 * c.h / 640, 40.0 * c.w / 960 * 2 + 40.0 * c.h / 640 * 2 + 4);
    }
}

// Two sprites cover the same spot, red added first, so the colour in the middle tells which was
// drawn last. In the "global z beats local z" row red has local 5 and blue local 0, yet blue's
// global 1 puts it on top.
TEST_P(RendererTest, GlobalZOrderWinsOverLocalZOrderWhichWinsOverTreeOrder) {
    struct Case {
        const char* name;
        int redLocal;
        float redGlobal;
        int blueLocal;
        float blueGlobal;
        const char* onTop;
    };
    const Case cases[] = {
        {"later sibling on top", 0, 0, 0, 0, "0,0,255"},
        {"higher local z on top", 1, 0, 0, 0, "255,0,0"},
        {"higher global z on top", 0, 1, 0, 0, "255,0,0"},
        {"global z beats local z", 5, 0, 0, 1, "0,0,255"},
        {"negative global z under", 0, 0, 0, -1, "255,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous pair, so that just this case's two sprites compete for the spot.
        layer->removeAllChildren();
        Sprite* red = sprite("white.png", {480, 320}, kTintRed, nullptr, c.redLocal);
        Sprite* blue = sprite("white.png", {480, 320}, kTintBlue, nullptr, c.blueLocal);
        red->setGlobalZOrder(c.redGlobal);
        blue->setGlobalZOrder(c.blueGlobal);
        EXPECT_EQ(at(frame(), 480, 320), c.onTop);
    }
}

TEST_P(RendererTest, ChildrenBelowZeroDrawUnderTheirParentTheRestOver) {
    Sprite* parent = sprite("white.png", {480, 320}, kTintBlue);
    auto under = Sprite::create("white.png");
    under->setColor(kTintRed);
    under->setPosition({20, 20});  // the parent's centre, in its own space
    parent->addChild(under, -1);
    EXPECT_EQ(at(frame(), 480, 320), "0,0,255");
    // Zero already counts as over the parent. The order is changed on a child that was drawn once
    // before, so the next frame must pick up the new order.
    under->setLocalZOrder(0);
    EXPECT_EQ(at(frame(), 480, 320), "255,0,0");
}

TEST_P(RendererTest, HiddenNodeHidesItsWholeSubtree) {
    auto group = Node::create();
    layer->addChild(group);
    // The group stays at the origin, so the child's position in it is also its design position.
    sprite("white.png", {300, 300}, kTintRed, group.get());
    sprite("white.png", {600, 300}, kTintBlue);
    group->setVisible(false);
    PixelProbe p = frame();
    EXPECT_EQ(at(p, 300, 300), "0,0,0");
    EXPECT_EQ(at(p, 600, 300), "0,0,255");
}

// The parent's space starts at its lower left corner, (280, 280), so the child at (320, 20) lands
// on (600, 300). Its own opacity is full, and it shows at 128 only through its parent; had the
// tint come down as well, it would be blue.
TEST_P(RendererTest, OpacityCascadesToChildrenButTintDoesNot) {
    Sprite* parent = sprite("white.png", {300, 300}, kTintBlue);
    parent->setOpacity(128);
    auto child = Sprite::create("white.png");
    child->setPosition({320, 20});  // far right of the parent, at design (600, 300)
    parent->addChild(child);
    PixelProbe p = frame();
    EXPECT_EQ(at(p, 300, 300), "0,0,128");
    EXPECT_EQ(at(p, 600, 300), "128,128,128") << "half transparent white over black, not blue";
}

// The whole picture spans y 280 to 320, with red above 300. The part is 20 tall and still centred
// on 300, so it spans 290 to 310: 305 and 295 are both blue, and 315 lies outside.
TEST_P(RendererTest, PictureRowsRunDownwardsAndTheTextureRectPicksAPart) {
    sprite("split.png", {300, 300});
    Sprite* part = sprite("split.png", {600, 300});
    part->setTextureRect(Rect(0, 20, 40, 20));  // the lower half, counted from the top-left corner
    PixelProbe p = frame();
    EXPECT_EQ(at(p, 300, 310), "255,0,0") << "the picture's top row is the sprite's top";
    EXPECT_EQ(at(p, 300, 290), "0,0,255");
    EXPECT_EQ(at(p, 600, 305), "0,0,255");
    EXPECT_EQ(at(p, 600, 295), "0,0,255");
    EXPECT_EQ(at(p, 600, 315), "0,0,0") << "the sprite is as tall as its rect";
}

// At scale 2 the sprite reaches 40 points from its centre, to x = 520, between the samples at 515
// and 525. At scale (1, 3) with a quarter turn it is 120 wide and 40 high, reaching x = 540 but
// only y = 340.
TEST_P(RendererTest, SpriteFollowsScaleAndRotationOfItsNodes) {
    Sprite* s = sprite("white.png", {480, 320}, kTintRed);
    s->setScale(2);
    PixelProbe big = frame();
    EXPECT_EQ(at(big, 515, 320), "255,0,0");
    EXPECT_EQ(at(big, 525, 320), "0,0,0");
    s->setScale(1, 3);
    s->setRotation(90);  // clockwise: the tall sprite now lies flat
    PixelProbe turned = frame();
    EXPECT_EQ(at(turned, 535, 320), "255,0,0");
    EXPECT_EQ(at(turned, 480, 350), "0,0,0");
}

TEST_P(RendererTest, FadeDarkensEverything) {
    sprite("white.png", {480, 320}, kTintRed);
    EXPECT_EQ(at(frame(255), 480, 320), "0,0,0");
    EXPECT_EQ(at(frame(0), 480, 320), "255,0,0");
    // A fade of 128 leaves 255 - 128 = 127 of full red.
    std::string half = at(frame(128), 480, 320);
    EXPECT_EQ(half, "127,0,0");
}

TEST_P(RendererTest, UndecodablePictureIsLoggedOnceAndDrawsNothing) {
    writeData("broken.png", testing_support::pngHeader(40, 40));  // the engine reads its size, nothing more
    Sprite* broken = sprite("broken.png", {300, 300});
    ASSERT_NE(broken->getTexture(), nullptr);
    sprite("white.png", {600, 300}, kTintBlue);
    sprite("missing.png", {450, 300});
    // Three frames are drawn in all, so a line logged per frame would be counted three times
    // below.
    PixelProbe p = frame();
    frame();
    frame();
    EXPECT_EQ(at(p, 300, 300), "0,0,0");
    EXPECT_EQ(at(p, 600, 300), "0,0,255") << "the rest of the screen still draws";
    int logged = 0;
    for (auto& e : eventsOf("log")) logged += e.text("text").find("broken.png cannot be decoded") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

TEST_P(RendererTest, PictureWrittenAgainIsShownAfreshOnceTheEngineDropsIt) {
    picture("photo.png", kRed, kRed);
    Sprite* s = sprite("photo.png", {480, 320});
    EXPECT_EQ(at(frame(), 480, 320), "255,0,0");
    // The order matters: the new file is written, the engine's texture dropped, and only then is
    // the picture set again. The path is the same throughout, so the renderer cannot go by path
    // alone when it looks for pixels it has decoded.
    picture("photo.png", kBlue, kBlue);
    TextureCache::instance().removeTexture("photo.png");
    s->setTexture("photo.png");
    EXPECT_EQ(at(frame(), 480, 320), "0,0,255");
}

TEST_P(RendererTest, ParticlesAreDrawnAroundTheirEmitter) {
    writeData("puff.plist",
              R"({"maxParticles": 40, "emissionRate": 200, "life": 5, "lifeVar": 0, "speed": 0, "speedVar": 0,
                  "startSize": 12, "endSize": 12, "gravity": [0, 0], "posVarX": 20, "posVarY": 20,
                  "startColor": [0, 255, 0, 255], "endColor": [0, 255, 0, 255]})");
    auto ps = ParticleSystem::create("puff.plist");
    ps->setPosition({200, 200});
    layer->addChild(ps);
    // Ten steps make a third of a second, time for about 66 particles at 200 a second, so the
    // limit of 40 applies. With a life of 5 seconds none has died yet.
    for (int i = 0; i < 10; ++i) ps->update(1.0 / 30);
    ASSERT_FALSE(ps->particles().empty());
    PixelProbe p = frame();
    int near = 0, far = 0;
    for (int y = 0; y < 640; y += 2)
        for (int x = 0; x < 960; x += 2) {
            bool green = p.at(x, y) != "0,0,0";
            // The particles do not move, so they stay within the 20 points of spread plus half
            // their size, 6. That is 26 points, well inside this box of 40; y is flipped to design
            // space first.
            bool close = std::abs(x - 200) <= 40 && std::abs((640 - y) - 200) <= 40;
            (close ? near : far) += green;
        }
    EXPECT_GT(near, 0);
    EXPECT_EQ(far, 0);
}

// Sizes grow step by step: cut to the frame, cut when the whole would not fit in memory, then
// refused. Each large sprite is hidden before the next is drawn, or it would cover the samples.
TEST_P(RendererTest, OversizedSpritesAreCutToTheFrameAndAbsurdOnesLeftOut) {
    // 40 x 40 scaled 200 times: 8000 points a side, its upper half red, its lower half blue.
    Sprite* big = sprite("split.png", {480, 320});
    big->setScale(200);
    big->setRotation(10);
    // The samples tell whether the cut kept the turn. For (5, 630), 475 left of and 310 above the
    // centre, undoing the 10 degrees gives a height of -475 x 0.174 + 310 x 0.985, about 223 above
    // the middle, so red. (955, 5) comes out about 228 below, so blue.
    PixelProbe p = frame();
    EXPECT_EQ(at(p, 480, 600), "255,0,0");
    EXPECT_EQ(at(p, 480, 40), "0,0,255");
    EXPECT_EQ(at(p, 5, 630), "255,0,0");
    EXPECT_EQ(at(p, 955, 5), "0,0,255");
    // 80000 points a side: whole, its box would be 25 GB of pixels.
    big->setVisible(false);
    Sprite* huge = sprite("white.png", {480, 320}, kTintBlue);
    huge->setScale(2000);
    PixelProbe h = frame();
    EXPECT_EQ(at(h, 480, 320), "0,0,255");
    EXPECT_EQ(at(h, 5, 5), "0,0,255");
    EXPECT_EQ(at(h, 955, 635), "0,0,255");
    huge->setVisible(false);
    // Only a corner on the frame: the part that shows is the picture's right place.
    Sprite* corner = sprite("white.png", {-3990, -3990}, kTintRed);  // upper right corner at (10, 10)
    // Makes the position the sprite's lower left corner: 40 x 100 = 4000 points from -3990 ends at
    // 10, between the samples at 5 and 15.
    corner->setAnchorPoint({0, 0});
    corner->setScale(100);
    PixelProbe c = frame();
    EXPECT_EQ(at(c, 5, 5), "255,0,0");
    EXPECT_EQ(at(c, 15, 15), "0,0,0");

    Sprite* absurd = sprite("white.png", {480, 320}, kTintBlue);
    absurd->setScale(1e30f);
    // A first frame before the one that is judged: the log line must still be there just once
    // after both.
    frame();
    PixelProbe a = frame();
    EXPECT_EQ(at(a, 480, 320), "0,0,0");
    EXPECT_EQ(countOf("log", "text", "picture " + (dir / "data" / "white.png").string() +
                                         " is scaled beyond any screen; it is not drawn"),
              1);
}

TEST_P(RendererTest, AParticleLargerThanTheFrameCoversItWithoutCrashing) {
    writeData("huge.plist",
              R"({"maxParticles": 1, "emissionRate": 100, "life": 5, "lifeVar": 0, "speed": 0, "speedVar": 0,
                  "startSize": 1e5, "endSize": 1e5, "gravity": [0, 0],
                  "startColor": [0, 255, 0, 255], "endColor": [0, 255, 0, 255]})");
    auto ps = ParticleSystem::create("huge.plist");
    ps->setPosition({480, 320});
    layer->addChild(ps);
    // One step would emit about three particles at 100 a second, but maxParticles holds it to one.
    ps->update(1.0 / 30);
    ASSERT_EQ(ps->particles().size(), 1u);
    PixelProbe p = frame();
    EXPECT_NE(at(p, 480, 320), "0,0,0");
    EXPECT_NE(at(p, 5, 5), "0,0,0");
    EXPECT_NE(at(p, 955, 635), "0,0,0");
}

// What the renderer leaves out must not show: drawing those quads at alpha 0 by hand,
// as every quad used to be drawn, leaves the frame byte for byte as it was.
TEST_P(RendererTest, TransparentSubtreesAreLeftOutWithoutChangingAByte) {
    sprite("split.png", {480, 320}, {})->setScale(24, 16);  // the whole frame, two colours
    auto clear = Node::create();
    clear->setOpacity(0);
    layer->addChild(clear);
    Sprite* under = sprite("white.png", {300, 300}, kTintRed, clear.get());
    under->setOpacity(255);  // own opacity full, displayed 0 through its parent
    // Two levels below the clear node: opacity 0 must carry through a sprite whose own opacity is
    // 255 to that sprite's children.
    sprite("split.png", {500, 300}, {}, under)->setScale(3);
    Sprite* faint = sprite("white.png", {700, 300}, kTintBlue);
    faint->setOpacity(1);
    auto faintChild = Sprite::create("white.png");  // displayed 1 x 100 / 255: rounds to 0
    faintChild->setOpacity(100);
    faint->addChild(faintChild);
    Sprite* shown = sprite("white.png", {700, 500}, kTintBlue);
    shown->setOpacity(2);  // the faintest that still shows: drawn

    // Nothing clears the canvas between this draw and the second read, so the second image is this
    // frame plus the quads drawn by hand.
    renderer->draw(scene.get(), 0);
    SDL_Surface* skipped = FrameWriter::read(canvas.renderer());
    ASSERT_NE(skipped, nullptr);

    SDL_Surface* pic = IMG_Load((dir / "data" / "split.png").string().c_str());
    ASSERT_NE(pic, nullptr);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(canvas.renderer(), pic);
    SDL_FreeSurface(pic);
    ASSERT_NE(tex, nullptr);
    // With blending, alpha 0 gives source x 0 + frame x 1, which is the frame itself. Without it
    // the quads would overwrite the pixels and the comparison would mean nothing.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    struct Quad {
        float x0, y0, x1, y1;
        Uint8 r, g, b;
    };
    // These are pixel coordinates, y downwards. The first quad covers the frame and the second
    // much of it; the third lies where the faint sprite at design (700, 300) is, on rows 320 to
    // 360.
    for (Quad q : {Quad{0, 0, 960, 640, 255, 255, 255}, Quad{100, 50, 700, 600, 255, 0, 0},
                   Quad{680, 320, 720, 360, 0, 0, 255}}) {
        const SDL_Color c{q.r, q.g, q.b, 0};
        SDL_Vertex v[4] = {{{q.x0, q.y1}, c, {0, 1}}, {{q.x1, q.y1}, c, {1, 1}},
                           {{q.x0, q.y0}, c, {0, 0}}, {{q.x1, q.y0}, c, {1, 0}}};
        // The corners run lower left, lower right, upper left, upper right; the two triangles
        // share the diagonal from lower right to upper left.
        const int idx[6] = {0, 1, 2, 1, 3, 2};
        ASSERT_EQ(SDL_RenderGeometry(canvas.renderer(), tex, v, 4, idx, 6), 0);
    }
    SDL_DestroyTexture(tex);
    SDL_Surface* drawn = FrameWriter::read(canvas.renderer());
    ASSERT_NE(drawn, nullptr);
    // memcmp reads this many bytes from both images, so their sizes must agree first.
    ASSERT_EQ(skipped->h * skipped->pitch, drawn->h * drawn->pitch);
    EXPECT_EQ(std::memcmp(skipped->pixels, drawn->pixels, static_cast<std::size_t>(skipped->h * skipped->pitch)), 0);
    SDL_FreeSurface(skipped);
    SDL_FreeSurface(drawn);

    // Both points lie over the red upper half of the backdrop, but only y = 500 is inside the
    // sprite, which ends at 520. Blue at 2 / 255 changes red by about two steps, enough to differ.
    EXPECT_NE(at(frame(), 700, 500), at(frame(), 700, 560)) << "opacity 2 still shows";
}

// A screen change empties the engine's pictures; decoded pixels stay for any later
// screen that shows them, a new screen's are decoded while the fade still shows the old
// one, and going back decodes nothing. Past the budget, the picture drawn longest ago
// goes first.
TEST_P(RendererTest, PicturesAreDecodedOncePerRunAcrossScreensWithinTheBudget) {
    picture("a.png", kRed, kRed);
    picture("b.png", kBlue, kBlue);
    picture("c.png", kWhite, kWhite);
    auto screen = spriteScreen;
    auto& director = Director::instance();
    // The counts checked in this test are totals since the renderer was made, not per screen: two
    // for the first screen, three once c is added.
    auto changeTo = [&](ScenePtr next) { return decodesWhenShown(*renderer, std::move(next)); };
    director.runWithScene(screen({"a.png", "b.png"}));
    renderer->drawFrame();
    EXPECT_EQ(renderer->decodes(), 2u);

    EXPECT_EQ(changeTo(screen({"b.png", "c.png"})), 3u) << "c decoded during the fade, b not again";
    EXPECT_EQ(renderer->decodedCount(), 3u) << "a stays for a screen that shows it again";
    PixelProbe p = PixelProbe(FrameWriter::read(canvas.renderer()));
    EXPECT_EQ(at(p, 300, 320), "0,0,255");
    EXPECT_EQ(at(p, 500, 320), "255,255,255");

    changeTo(screen({"a.png", "b.png"}));
    EXPECT_EQ(renderer->decodes(), 3u) << "back to the first screen: nothing decoded again";
    EXPECT_EQ(at(PixelProbe(FrameWriter::read(canvas.renderer())), 300, 320), "255,0,0");

    // Room for two 40 x 40 pictures (6400 bytes each): the one drawn longest ago makes way.
    renderer->setPictureBudget(2 * 6400);
    picture("d.png", kRed, kBlue);
    changeTo(screen({"b.png", "d.png"}));
    EXPECT_EQ(renderer->decodes(), 4u);
    EXPECT_EQ(renderer->decodedCount(), 2u) << "a and c, not on screen, made way for d";
    // Showing d alone leaves b as the picture drawn longest ago. So when a needs room b goes, d
    // comes back without a decode, and b costs the sixth.
    changeTo(screen({"d.png"}));
    changeTo(screen({"a.png"}));
    EXPECT_EQ(renderer->decodes(), 5u);
    changeTo(screen({"d.png"}));
    EXPECT_EQ(renderer->decodes(), 5u) << "b, drawn longer ago than d, made way for a";
    changeTo(screen({"b.png"}));
    EXPECT_EQ(renderer->decodes(), 6u);
}

// Letting go of unshown pictures keeps what is on screen; remaking textures keeps nothing. The
// counts follow that: three held (a, white, b), two after dropUnshown(), none after
// remakeTextures().
TEST_P(RendererTest, LowMemoryLetsGoOfWhatNothingShowsAndALostContextRemakesEverything) {
    picture("a.png", kRed, kRed);
    picture("b.png", kBlue, kBlue);
    auto& director = Director::instance();
    // drawFrame() is not handed a scene as draw() is, so the fixture's scene has to be the running
    // one.
    director.runWithScene(scene);
    Sprite* s = sprite("a.png", {300, 320});
    sprite("white.png", {600, 320});
    renderer->drawFrame();
    // The same screen changes a picture: the old one is still held.
    s->setTexture("b.png");
    renderer->drawFrame();
    ASSERT_EQ(renderer->decodedCount(), 3u);
    renderer->dropUnshown();
    EXPECT_EQ(renderer->decodedCount(), 2u) << "a.png went, what the screen shows stayed";
    // Taken before the next drawFrame(), so the "+ 2" further down also proves that the frame
    // after dropUnshown() decoded nothing; the two are b.png and white.png, made again after the
    // loss.
    const std::size_t decodes = renderer->decodes();
    renderer->drawFrame();
    const PixelProbe before(FrameWriter::read(canvas.renderer()));
    // The context is lost: nothing of it is drawn with again, all is made afresh.
    renderer->remakeTextures();
    EXPECT_EQ(renderer->decodedCount(), 0u);
    renderer->drawFrame();
    EXPECT_EQ(renderer->decodes(), decodes + 2);
    const PixelProbe after(FrameWriter::read(canvas.renderer()));
    EXPECT_EQ(at(after, 300, 320), "0,0,255");
    EXPECT_EQ(at(after, 600, 320), at(before, 600, 320));
}

TEST_P(RendererTest, DecodedPicturesStayWithinTheirBudget) {
    // Each 40 x 40 picture is 6400 bytes decoded; the budget holds one of them. The one
    // drawn first keeps its room: the other waits, and nothing is decoded twice.
    renderer->setPictureBudget(8000);
    Sprite* first = sprite("white.png", {300, 300}, kTintBlue);
    sprite("split.png", {600, 300});
    for (int i = 0; i < 3; ++i) {
        PixelProbe p = frame();
        EXPECT_EQ(at(p, 300, 300), "0,0,255");
        EXPECT_EQ(at(p, 600, 310), "0,0,0") << "no room while the other is on screen";
        frames(1);
    }
    EXPECT_EQ(renderer->decodes(), 1u);
    const std::string split = (dir / "data" / "split.png").string();
    // 8000 bytes are 7.8 KiB, written as 7. The line must come once, though the waiting picture
    // was left out of three frames.
    EXPECT_EQ(countOf("log", "text",
                      "decoded pictures would pass 7 KiB; " + split +
                          " and any other that does not fit is not drawn while the pictures on screen need the room"),
              1);
    // Off the screen, the first picture gives its room to the one waiting.
    first->removeFromParent();
    frames(1);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(at(frame(), 600, 310), "255,0,0");
    // One decode for each picture in the whole test so far: the waiting one was decoded when room
    // came, and the first was let go, so one is held.
    EXPECT_EQ(renderer->decodes(), 2u);
    EXPECT_EQ(renderer->decodedCount(), 1u);

    // 6400 bytes can never fit in 4000, so the picture is refused as too large instead of waiting
    // for room, whatever else is on screen.
    renderer->setPictureBudget(4000);  // less than one picture: none is decoded
    TextureCache::instance().removeAllTextures();
    Sprite* s = sprite("white.png", {480, 500}, kTintRed);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(at(frame(), 480, 500), "0,0,0");
    EXPECT_EQ(countOf("log", "text", "picture " + (dir / "data" / "white.png").string() + " is too large to draw (40 x 40)"),
              1);
}

// A promotion server's pictures of 8192 x 8192 (256 MiB each decoded) together passed
// the budget, and every frame dropped and decoded them again: each is refused by its
// size alone, before anything is decoded.
TEST_P(RendererTest, APictureLargerThanTheLargestIsRefusedUndecoded) {
    // The near misses pass 4096 x 4096 = 16777216 pixels by little: 4097 x 4096 has 4096 more and
    // 2048 x 8193 has 2048 more. edge.png is exactly at the limit and must be let through, so the
    // limit itself is allowed.
    struct Case {
        const char* name;
        int w, h;
        bool refused;
    } cases[] = {{"big1.png", 8192, 8192, true}, {"big2.png", 8192, 8192, true}, {"big3.png", 8192, 8192, true},
                 {"wide.png", 4097, 4096, true},  {"tall.png", 2048, 8193, true}, {"edge.png", 4096, 4096, false}};
    for (const Case& c : cases) {
        writePicture(c.name, c.w, c.h);
        sprite(c.name, {480, 320});
    }
    // Several frames, because a refusal that was forgotten would be logged again, and a failed
    // decode tried again, on the next one.
    for (int i = 0; i < 3; ++i) {
        frame();
        frames(1);
    }
    for (const Case& c : cases) {
        const std::string path = (dir / "data" / c.name).string();
        EXPECT_EQ(countOf("log", "text",
                          "picture " + path + " is too large to draw (" + std::to_string(c.w) + " x " +
                              std::to_string(c.h) + ")"),
                  c.refused ? 1 : 0)
            << c.name;
    }
    // decodes() counts tries, failed ones too. edge.png fails on its first try and must not be
    // tried again in the later frames.
    EXPECT_EQ(renderer->decodes(), 1u) << "only the one within the limit was tried (its file is only a header)";
}

// Pictures and sprites no frame can draw: each is left out with one log line naming
// it, and the rest of the frame is drawn, frame after frame.
TEST_P(RendererTest, BadPicturesAndSpritesAreLeftOutWithALineAndTheFrameGoesOn) {
    const std::string data = (dir / "data").string();
    writeData("text.png", "this is not a picture");
    {
        std::ifstream in(data + "/white.png", std::ios::binary);
        std::string png{std::istreambuf_iterator<char>(in), {}};
        // The first half keeps the header, so the size can still be read and the failure comes
        // only at decoding. That is why its line differs from that of text.png, which has no
        // header at all.
        writeData("truncated.png", png.substr(0, png.size() / 2));
    }
    writeData("huge.png", testing_support::pngHeader(16384, 16384));
    {
        // 4097 x 40 is few pixels, far below the limit that refuses huge.png, but one side is
        // longer than the 4096 set as largest texture further down. That is a separate check with
        // its own line.
        SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 4097, 40, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(wide, nullptr, 0xffffffff);
        ASSERT_EQ(IMG_SavePNG(wide, (data + "/wide.png").c_str()), 0);
        SDL_FreeSurface(wide);
        FileUtils::instance().setDefaultRoot(data);  // the game data is indexed again
    }
    struct Case {
        const char* picture;
        float scale;
        std::string line;  // "" : drawn
    };
    // Comparisons with NaN are false, so a test of the form "scale > limit" would let it pass; it
    // needs a case of its own beside 1e30.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"text.png", 1, "text.png is not a readable PNG"},
        {"truncated.png", 1, "truncated.png cannot be decoded"},
        {"white.png", 1, ""},
        {"huge.png", 1, "huge.png is too large to draw (16384 x 16384)"},
        {"white.png", nan, "white.png is scaled beyond any screen"},
        {"white.png", 1e30f, "white.png is scaled beyond any screen"},
        {"wide.png", 1, "wide.png is 4097 x 40, larger than the renderer's largest texture (4096 x 4096)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " at scale " + std::to_string(c.scale));
        // Each case starts with a new scene, texture cache and renderer and an empty log. Two
        // cases expect the same line about white.png, and a renderer that had already logged it
        // for one could stay silent for the other.
        scene = Scene::create();
        auto l = std::make_shared<Layer>();
        l->init();
        layer = l.get();
        scene->addChild(l);
        TextureCache::instance().removeAllTextures();
        renderer = std::make_unique<Renderer>(canvas.renderer());
        renderer->setLargestTexture(4096);  // as many a phone's GPU
        // Cleared before the sprite is made, so that lines logged while its picture is loaded are
        // counted as well.
        Trace::instance().clear();
        Sprite* bad = sprite(c.picture, {300, 320}, kTintRed);
        bad->setScale(c.scale);
        sprite("white.png", {700, 320}, kTintBlue);
        // Drawn once before the frame that is judged, so a line repeated per frame would make the
        // count two.
        frame();
        PixelProbe p = frame();
        EXPECT_EQ(at(p, 700, 320), "0,0,255") << "the rest of the frame is drawn";
        int lines = 0;
        for (auto& e : eventsOf("log")) lines += !c.line.empty() && e.text("text").find(c.line) != std::string::npos;
        if (c.line.empty()) {
            EXPECT_EQ(at(p, 300, 320), "255,0,0") << "a picture the renderer can take is drawn";
        } else {
            EXPECT_EQ(at(p, 300, 320), "0,0,0");
            std::string all;
            for (auto& e : eventsOf("log")) all += e.text("text") + "\n";
            EXPECT_EQ(lines, 1) << "one line: " << c.line << "\nlogged:\n" << all;
        }
    }
    // One texel is a picture too.
    SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(one, nullptr, 0xffffffff);
    ASSERT_EQ(IMG_SavePNG(one, (data + "/dot.png").c_str()), 0);
    SDL_FreeSurface(one);
    FileUtils::instance().setDefaultRoot(data);
    TextureCache::instance().removeAllTextures();
    scene = Scene::create();
    auto l = std::make_shared<Layer>();
    l->init();
    layer = l.get();
    scene->addChild(l);
    // The renderer is still the last case's. One texel at scale 30 covers 15 points each way from
    // the centre, so the sample is well inside it.
    sprite("dot.png", {480, 320}, kTintRed)->setScale(30);
    EXPECT_EQ(at(frame(), 480, 320), "255,0,0");
}

// Each test runs once for each path that checkedPaths() gives, with the path's name at the end of
// the test's name, so a failure tells which renderer it came from.
INSTANTIATE_TEST_SUITE_P(BothPaths, RendererTest, testing::ValuesIn(checkedPaths()),
                         [](const testing::TestParamInfo<RenderPath>& info) { return renderPathName(info.param); });
