// Pictures drawn from the game data's atlas pages: the same pixels as from their own
// files, on both paths and with the window's linear filtering; a file that is not the
// one packed is drawn from itself; an index or a page that cannot be used leaves
// every picture to its own file, with one line saying so.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
#include "tools/assetgen/AtlasWriter.h"

using namespace eng;
using testing_support::EngineFixture;
namespace fs = std::filesystem;

namespace {

constexpr SDL_Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Every texel its own colour, so a picture read a texel off or a neighbour bled in shows.
bool writeGradient(const std::string& path, int w, int h) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<Uint8>(x * 255 / (w - 1));
            p[1] = static_cast<Uint8>(y * 255 / (h - 1));
            p[2] = static_cast<Uint8>((x + y) % 2 * 200);
            p[3] = 255;
        }
    return IMG_SavePNG(s.get(), path.c_str()) == 0;
}

// The largest difference of one channel between the two frames, and how many pixels differ at all.
struct Difference {
    int largest = 0, pixels = 0;
};
Difference compare(SDL_Surface* a, SDL_Surface* b) {
    Difference d;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const auto* p = static_cast<const Uint8*>(a->pixels) + y * a->pitch + x * 4;
            const auto* q = static_cast<const Uint8*>(b->pixels) + y * b->pitch + x * 4;
            int worst = 0;
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(p[k] - q[k]));
            d.largest = std::max(d.largest, worst);
            d.pixels += worst > 0;
        }
    return d;
}

}  // namespace

class AtlasRendererTest : public EngineFixture, public testing::WithParamInterface<RenderPath> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The window's filtering: a page without its borders would bleed under it.
        const char* before = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        scaleQuality_ = before ? before : "";
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        data = (dir / "data").string();
        ASSERT_TRUE(writeGradient(data + "/gradient.png", 24, 16));
        ASSERT_TRUE(PixelProbe::writePng(data + "/split.png", 40, 40, kRed, kBlue, 20));
        ASSERT_TRUE(PixelProbe::writePng(data + "/white.png", 40, 40, kWhite, kWhite, 0));
        ASSERT_TRUE(PixelProbe::writePng(data + "/green.png", 30, 30, kGreen, kGreen, 0));
        reindex();
        std::string why;
        ASSERT_TRUE(canvas.create(960, 640, GetParam(), why)) << why;
        newScene();
    }
    void TearDown() override {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaleQuality_.c_str());
        EngineFixture::TearDown();
    }

    void reindex() { FileUtils::instance().setDefaultRoot(data); }
    void pack(const std::vector<assetgen::AtlasWriter::Group>& groups) {
        std::vector<std::string> errors;
        ASSERT_TRUE(assetgen::AtlasWriter::write(data, groups, errors)) << (errors.empty() ? "" : errors[0]);
        reindex();
    }
    void packAll() { pack({{"shapes", {"gradient.png", "split.png", "white.png", "green.png"}}}); }
    std::unique_ptr<Renderer> renderer(bool atlases) {
        auto r = std::make_unique<Renderer>(canvas.renderer());
        if (atlases) r->useAtlases(data);
        return r;
    }
    void newScene() {
        scene = Scene::create();
        auto l = std::make_shared<Layer>();
        l->init();
        layer = l.get();
        scene->addChild(l);
    }
    Sprite* sprite(const std::string& pic, Vec2 pos, float scale = 1, float rotation = 0) {
        auto s = Sprite::create(pic);
        s->setPosition(pos);
        s->setScale(scale);
        s->setRotation(rotation);
        Sprite* raw = s.get();
        layer->addChild(s);
        return raw;
    }
    SDL_Surface* draw(Renderer& r) {
        r.draw(scene.get(), 0);
        return FrameWriter::read(canvas.renderer());
    }
    static std::string at(const PixelProbe& p, float x, float y) {
        return p.at(static_cast<int>(x), static_cast<int>(640 - y));
    }
    int lines(const std::string& text) {
        int n = 0;
        for (auto& e : eventsOf("log")) n += e.text("text").find(text) != std::string::npos;
        return n;
    }

    std::string data;
    ScenePtr scene;
    Layer* layer = nullptr;
    OffscreenCanvas canvas;
    std::string scaleQuality_;
};

TEST_P(AtlasRendererTest, PackedPicturesLookAsDrawnFromTheirFilesInOneCall) {
    packAll();
    sprite("gradient.png", {120, 500}, 3);  // upright, magnified: each texel where it was
    sprite("gradient.png", {330, 500}, 2.5f, 30);
    sprite("split.png", {560, 500}, 1.7f)->setTextureRect(Rect(0, 10, 40, 20));  // a part across the split
    sprite("white.png", {800, 500}, 2.2f)->setColor({255, 128, 0});
    sprite("green.png", {10, 200}, 4);       // half off the left edge: cut to the frame
    sprite("gradient.png", {480, 200}, -3);  // flipped both ways
    sprite("split.png", {950, 640}, 3, 90);  // off two edges, turned
    sprite("green.png", {700, 200}, 0.4f);   // shrunk

    auto packed = renderer(true);
    SDL_Surface* fromPages = draw(*packed);
    EXPECT_EQ(packed->drawCalls(), 1) << "every sprite from the one page";
    auto own = renderer(false);
    SDL_Surface* fromFiles = draw(*own);
    EXPECT_EQ(own->drawCalls(), 7) << "the two gradients in a row share one";
    ASSERT_TRUE(fromPages && fromFiles);
    // The same texels at the same places; filtering may round a little differently
    // between a small texture and a large one, nothing a neighbour's colour could do.
    const Difference d = compare(fromPages, fromFiles);
    EXPECT_LE(d.largest, 3) << d.pixels << " pixels differ";
    PixelProbe p(fromPages);
    EXPECT_EQ(at(p, 5, 200), "0,255,0");
    SDL_FreeSurface(fromFiles);
}

TEST_P(AtlasRendererTest, ParticlesWithAPackedPictureAreDrawnFromItsPart) {
    pack({{"shapes", {"white.png", "green.png"}}});
    writeData("puff.plist",
              R"({"maxParticles": 1, "emissionRate": 100, "life": 5, "lifeVar": 0, "speed": 0, "speedVar": 0,
                  "startSize": 120, "endSize": 120, "gravity": [0, 0], "texture": "green.png",
                  "startColor": [255, 255, 255, 255], "endColor": [255, 255, 255, 255]})");
    reindex();
    auto ps = ParticleSystem::create("puff.plist");
    ps->setPosition({480, 320});
    layer->addChild(ps);
    ps->update(1.0 / 30);
    ASSERT_EQ(ps->particles().size(), 1u);
    auto packed = renderer(true);
    SDL_Surface* fromPages = draw(*packed);
    auto own = renderer(false);
    SDL_Surface* fromFiles = draw(*own);
    ASSERT_TRUE(fromPages && fromFiles);
    EXPECT_LE(compare(fromPages, fromFiles).largest, 3);
    PixelProbe p(fromPages);
    EXPECT_EQ(at(p, 480, 320), "0,255,0");
    EXPECT_EQ(at(p, 480 + 55, 320 + 55), "0,255,0") << "the whole picture, none of its neighbour";
    SDL_FreeSurface(fromFiles);
}

// A file replaced, truncated or broken since it was packed is drawn from itself (or
// not drawn) with the lines it has without atlases.
TEST_P(AtlasRendererTest, AFileChangedSincePackingIsDrawnFromItself) {
    packAll();
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> change;
        const char* shows;  // at the sprite's centre
        const char* line;   // "" : none
    };
    const std::string file = data + "/white.png";
    std::string png;
    {
        std::ifstream in(file, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    const Case cases[] = {
        {"as packed", [](const std::string&) {}, "255,255,255", ""},
        {"replaced", [](const std::string& f) { PixelProbe::writePng(f, 40, 40, kBlue, kRed, 30); }, "0,0,255", ""},
        {"truncated", [&](const std::string& f) { std::ofstream(f, std::ios::binary) << png.substr(0, png.size() / 2); },
         "0,0,0", "white.png cannot be decoded"},
        {"not a picture", [](const std::string& f) { std::ofstream(f, std::ios::binary) << "nothing like a picture"; },
         "0,0,0", "white.png is not a readable PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(file, std::ios::binary) << png; }
        c.change(file);
        TextureCache::instance().removeAllTextures();
        Trace::instance().clear();
        newScene();
        sprite("white.png", {300, 320});
        sprite("green.png", {600, 320});
        auto r = renderer(true);
        r->draw(scene.get(), 0);  // the first frame decodes, the second is looked at
        PixelProbe p(draw(*r));
        EXPECT_EQ(at(p, 300, 320), c.shows);
        EXPECT_EQ(at(p, 600, 320), "0,255,0") << "the rest still from the page";
        if (*c.line) {
            EXPECT_EQ(lines(c.line), 1);
        }
        EXPECT_EQ(lines("atlas"), 0);
    }
}

// A capture writes a file the screen shows while the game runs: even at the very
// size it was packed at, the new file is what is drawn once the engine drops the
// picture, whether it was told of the file or finds it changed on a screen change.
TEST_P(AtlasRendererTest, AFileWrittenAgainWhileShownIsDrawnAfresh) {
    for (bool told : {false, true}) {  // the engine remembers what it was told: that case last
        SCOPED_TRACE(told ? "the engine told" : "found on a screen change");
        ASSERT_TRUE(PixelProbe::writePng(data + "/photo.png", 40, 40, kRed, kRed, 0));
        pack({{"shapes", {"photo.png", "green.png"}}});
        TextureCache::instance().removeAllTextures();
        newScene();
        Sprite* s = sprite("photo.png", {480, 320});
        auto r = renderer(true);
        PixelProbe before(draw(*r));
        EXPECT_EQ(at(before, 480, 320), "255,0,0");
        const auto packedSize = fs::file_size(data + "/photo.png");
        ASSERT_TRUE(PixelProbe::writePng(data + "/photo.png", 40, 40, kBlue, kBlue, 0));
        ASSERT_EQ(fs::file_size(data + "/photo.png"), packedSize) << "the case needs a file of the packed size";
        if (told)
            TextureCache::instance().removeTexture("photo.png");
        else
            TextureCache::instance().removeAllTextures();
        s->setTexture("photo.png");
        PixelProbe after(draw(*r));
        EXPECT_EQ(at(after, 480, 320), "0,0,255");
        PixelProbe again(draw(*r));
        EXPECT_EQ(at(again, 480, 320), "0,0,255");
    }
}

// An index or a page that cannot be used: one line, and every picture from its file.
TEST_P(AtlasRendererTest, AnIndexOrPageThatCannotBeUsedLeavesEachPictureToItsFile) {
    const std::string index = data + "/atlases/index.txt";
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string line;
        std::size_t budget = std::size_t{512} << 20;
    };
    auto rewrite = [&](const std::string& from, const std::string& to) {
        std::ifstream in(index, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(index, std::ios::binary | std::ios::trunc) << text;
    };
    const Case cases[] = {
        {"no index", [&] { fs::remove_all(data + "/atlases"); },
         "atlas index " + data + "/atlases/index.txt cannot be read; every picture is drawn from its own file"},
        {"not an index", [&] { std::ofstream(index, std::ios::trunc) << "\x89PNG garbage\n"; },
         "atlas index " + data + "/atlases/index.txt line 1: not an atlas index"},
        {"a picture off its page", [&] { rewrite(" 30 30 ", " 3000 30 "); }, "the picture is not on its page"},
        {"a page that is not there", [&] { rewrite("picture 0", "picture 7"); }, "line 3: no such page"},
        {"an unknown record", [&] { rewrite("page ", "pages "); }, "line 2: unknown record 'pages'"},
        {"a page file missing", [&] { fs::remove(data + "/atlases/shapes.png"); },
         "atlas page " + data + "/atlases/shapes.png cannot be decoded"},
        {"a page of another size", [&] { PixelProbe::writePng(data + "/atlases/shapes.png", 64, 64, kRed, kRed, 0); },
         "is 64 x 64, not the size its index gives; its pictures are drawn from their own files"},
        {"a page beyond the budget", [] {}, "atlas page " + data + "/atlases/shapes.png is too large to draw", 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pack({{"shapes", {"green.png", "split.png"}}});
        c.spoil();
        TextureCache::instance().removeAllTextures();
        Trace::instance().clear();
        newScene();
        sprite("split.png", {300, 320});
        sprite("green.png", {600, 320});
        auto r = renderer(true);
        r->setPictureBudget(c.budget);
        r->draw(scene.get(), 0);  // the first frame decodes, the second is looked at
        PixelProbe p(draw(*r));
        EXPECT_EQ(at(p, 300, 330), "255,0,0");
        EXPECT_EQ(at(p, 300, 310), "0,0,255");
        EXPECT_EQ(at(p, 600, 320), "0,255,0");
        EXPECT_EQ(r->drawCalls(), 2) << "each from its own file";
        EXPECT_EQ(lines(c.line), 1);
        EXPECT_EQ(lines("atlas"), 1) << "one line for the index or the page, none a picture";
    }
}

// A page is held like a picture: decoded while the fade still shows the screen before,
// counted in the budget by its bytes, kept across screens, and let go as room is needed.
TEST_P(AtlasRendererTest, PagesAreDecodedAheadAndGoWithTheScreenThatShowsThem) {
    // a.png covers enough of page one to be drawn from it alone, b.png does not.
    ASSERT_TRUE(PixelProbe::writePng(data + "/a.png", 60, 60, kRed, kRed, 0));
    ASSERT_TRUE(PixelProbe::writePng(data + "/b.png", 40, 40, kBlue, kBlue, 0));
    ASSERT_TRUE(PixelProbe::writePng(data + "/c.png", 40, 40, kWhite, kWhite, 0));
    pack({{"one", {"a.png", "b.png"}}, {"two", {"c.png"}}});
    auto screen = spriteScreen;
    auto r = renderer(true);
    auto& director = Director::instance();
    director.runWithScene(screen({"a.png", "b.png"}));
    r->drawFrame();
    EXPECT_EQ(r->decodes(), 1u) << "one page for both pictures";

    auto change = [&](ScenePtr next) { return decodesWhenShown(*r, std::move(next)); };
    EXPECT_EQ(change(screen({"c.png"})), 2u) << "page two decoded during the fade";
    PixelProbe p(FrameWriter::read(canvas.renderer()));
    EXPECT_EQ(at(p, 300, 320), "255,255,255");
    EXPECT_EQ(change(screen({"b.png"})), 2u) << "page one kept across screens: not decoded again";
    EXPECT_EQ(r->decodedCount(), 2u);

    // Pages of 32 KiB and 16 KiB decoded, room for one: while the screen draws from
    // the first, a picture of the second is drawn from its own file, and the frame is whole.
    r->setPictureBudget(40000);
    change(screen({"a.png", "c.png"}));
    PixelProbe q(FrameWriter::read(canvas.renderer()));
    EXPECT_EQ(at(q, 300, 320), "255,0,0");
    EXPECT_EQ(at(q, 500, 320), "255,255,255");
    EXPECT_EQ(r->drawCalls(), 2);
    EXPECT_EQ(lines("atlas"), 0);

    // A page no sprite drew from in the frame before makes room for another.
    auto fresh = renderer(true);
    fresh->setPictureBudget(40000);
    const auto& sprites = director.getRunningScene()->getChildren().front()->getChildren();
    ASSERT_EQ(sprites.size(), 2u);
    Node* a = sprites[0].get();
    Node* c = sprites[1].get();
    struct Step {
        bool aShown, cShown;
        std::size_t decodes;
    };
    for (Step step : {Step{true, false, 1}, Step{false, true, 2}, Step{true, false, 3}}) {
        SCOPED_TRACE(step.decodes);
        a->setVisible(step.aShown);
        c->setVisible(step.cShown);
        director.step();
        fresh->drawFrame();
        PixelProbe f(FrameWriter::read(canvas.renderer()));
        EXPECT_EQ(at(f, 300, 320), step.aShown ? "255,0,0" : "0,0,0");
        EXPECT_EQ(at(f, 500, 320), step.cShown ? "255,255,255" : "0,0,0");
        EXPECT_EQ(fresh->decodes(), step.decodes) << "each page in turn, the other let go";
    }
}

// Low memory keeps the pages the screens on show draw from, and a lost context makes
// them again from their files, as it does every picture.
TEST_P(AtlasRendererTest, ShortMemoryKeepsThePagesOnShowAndALostContextRemakesThem) {
    ASSERT_TRUE(PixelProbe::writePng(data + "/a.png", 60, 60, kRed, kRed, 0));
    ASSERT_TRUE(PixelProbe::writePng(data + "/c.png", 40, 40, kWhite, kWhite, 0));
    pack({{"one", {"a.png"}}, {"two", {"c.png"}}});
    auto& director = Director::instance();
    auto r = renderer(true);
    auto show = [&](const char* pic) {
        newScene();
        sprite(pic, {300, 320});
        TextureCache::instance().removeAllTextures();
        director.replaceScene(scene);
        for (int i = 0; i < 40; ++i) {
            director.step();
            r->drawFrame();
        }
        return PixelProbe(FrameWriter::read(canvas.renderer()));
    };
    director.runWithScene(Scene::create());
    EXPECT_EQ(at(show("a.png"), 300, 320), "255,0,0");
    EXPECT_EQ(at(show("c.png"), 300, 320), "255,255,255");
    ASSERT_EQ(r->decodes(), 2u);
    ASSERT_EQ(r->decodedCount(), 2u) << "page one kept across screens";
    r->dropUnshown();
    EXPECT_EQ(r->decodedCount(), 1u) << "page one went, the page on show stayed";
    r->drawFrame();
    EXPECT_EQ(r->decodes(), 2u);
    EXPECT_EQ(at(PixelProbe(FrameWriter::read(canvas.renderer())), 300, 320), "255,255,255");
    r->remakeTextures();
    EXPECT_EQ(r->decodedCount(), 0u);
    r->drawFrame();
    EXPECT_EQ(r->decodes(), 3u) << "the page decoded again, once";
    EXPECT_EQ(r->drawCalls(), 1);
    EXPECT_EQ(at(PixelProbe(FrameWriter::read(canvas.renderer())), 300, 320), "255,255,255");
    EXPECT_EQ(lines("atlas"), 0);
}

// A page costs all its pixels: a screen whose pictures cover a small part of it draws
// them from their own files, which cost only theirs. What the screen holds counts,
// hidden or not, since it may show it any moment.
TEST_P(AtlasRendererTest, APageIsDecodedOnlyForAScreenThatHoldsEnoughOfIt) {
    std::vector<std::string> group;
    for (int i = 0; i < 6; ++i) {
        group.push_back("big" + std::to_string(i) + ".png");
        ASSERT_TRUE(PixelProbe::writePng(data + "/" + group.back(), 120, 120, kWhite, kWhite, 0));
    }
    group.insert(group.end(), {"split.png", "green.png"});  // 40 x 40 and 30 x 30 of a 512 x 256 page
    pack({{"shapes", group}});
    struct Case {
        const char* name;
        std::vector<std::string> shown, hidden;
        int calls;
        std::size_t decodes;
    };
    const Case cases[] = {
        {"two small pictures of a large page", {"split.png", "green.png"}, {}, 2, 2},
        {"a third of the page", {"split.png", "green.png", "big0.png", "big1.png", "big2.png"}, {}, 1, 1},
        {"the rest hidden, to show later", {"split.png", "green.png"}, {"big0.png", "big1.png", "big2.png"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureCache::instance().removeAllTextures();
        Trace::instance().clear();
        newScene();
        float x = 0;
        for (const std::string& pic : c.shown) sprite(pic, {x += 150, 320});
        for (const std::string& pic : c.hidden) sprite(pic, {x += 150, 320})->setVisible(false);
        auto r = renderer(true);
        PixelProbe p(draw(*r));
        EXPECT_EQ(at(p, 150, 330), "255,0,0");
        EXPECT_EQ(at(p, 150, 310), "0,0,255");
        EXPECT_EQ(at(p, 300, 320), "0,255,0");
        EXPECT_EQ(r->drawCalls(), c.calls);
        EXPECT_EQ(r->decodes(), c.decodes) << "the page, or each picture's own file";
        EXPECT_EQ(lines("atlas"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, AtlasRendererTest, testing::ValuesIn(checkedPaths()),
                         [](const testing::TestParamInfo<RenderPath>& info) { return renderPathName(info.param); });
