// The transform rules as drawn, on both paths, against pixels worked out here from the
// rules themselves, never by either renderer: a node turns clockwise about its anchor
// by its rotation, scales about it (a negative scale flips), sits at its position in
// its parent, and its opacity multiplies down the tree; a sprite's tint multiplies its
// picture, whose rows run downwards, and a particle is blended over what lies below.
// Pixels on a colour edge of the expected frame are not judged: the two paths round
// edges differently, by up to a pixel. NOTE: SDL's software renderer samples a turned or
// flipped picture (drawn as triangles) up to about half a texel off, so on that path
// the edges of such a picture are given a texel as drawn; a picture turned, flipped or
// moved by more than that still fails.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "hosts/sdl/FrameWriter.h"
#include "hosts/desktop/OffscreenCanvas.h"
#include "hosts/sdl/Renderer.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

struct Colour {
    double r = 0, g = 0, b = 0;
};

// A picture in four blocks, each its own colour, so a turn or a flip shows.
struct Blocks {
    int w, h;
    Colour upperLeft{255, 0, 0}, upperRight{0, 255, 0}, lowerLeft{0, 0, 255}, lowerRight{255, 255, 0};
    // Row 0 is the top row, as in the file.
    Colour at(int col, int row) const {
        const bool left = col < w / 2, upper = row < h / 2;
        return upper ? (left ? upperLeft : upperRight) : (left ? lowerLeft : lowerRight);
    }
};

// One node's place in its parent, as the rules give it.
struct Place {
    double x = 0, y = 0;
    double anchorX = 0.5, anchorY = 0.5;
    double rotation = 0;  // degrees, clockwise
    double scaleX = 1, scaleY = 1;
    int opacity = 255;
};

// What a case draws, bottom first: sprites of the block picture (through a chain of
// plain parents) and square particles of one colour.
struct Drawn {
    std::vector<Place> chain;  // outermost parent first, the sprite (or emitter) last
    std::optional<std::array<int, 4>> part;  // the picture's rectangle x, y (top row), w, h
    Color3B tint{255, 255, 255};
    bool particle = false;  // a square of `size` in the emitter's middle, of `colour` at `alpha`
    double size = 0;
    Colour colour;
    int alpha = 255;
};

struct Case {
    const char* name;
    Blocks picture;
    std::vector<Drawn> drawn;
};

// Design point to node point through one place: the rule run backwards.
void intoNode(const Place& p, double width, double height, double& x, double& y) {
    const double rad = p.rotation * std::numbers::pi / 180;
    const double dx = x - p.x, dy = y - p.y;
    // Undo the clockwise turn, then the scale, then the anchor.
    const double ux = dx * std::cos(rad) - dy * std::sin(rad);
    const double uy = dx * std::sin(rad) + dy * std::cos(rad);
    x = ux / p.scaleX + p.anchorX * width;
    y = uy / p.scaleY + p.anchorY * height;
}

// The colour the frame should show at design point (x, y).
Colour expected(const Case& c, double x, double y) {
    Colour out;  // the frame is cleared to black
    for (const Drawn& d : c.drawn) {
        double px = x, py = y, opacity = 1;
        const int w = d.part ? (*d.part)[2] : c.picture.w, h = d.part ? (*d.part)[3] : c.picture.h;
        for (std::size_t i = 0; i < d.chain.size(); ++i) {
            const bool last = i + 1 == d.chain.size();
            intoNode(d.chain[i], last && !d.particle ? w : 0, last && !d.particle ? h : 0, px, py);
            opacity *= d.chain[i].opacity / 255.0;
        }
        if (d.particle) {
            if (std::fabs(px) >= d.size / 2 || std::fabs(py) >= d.size / 2) continue;
            const double a = d.alpha / 255.0 * opacity;
            out = {out.r * (1 - a) + d.colour.r * a, out.g * (1 - a) + d.colour.g * a, out.b * (1 - a) + d.colour.b * a};
            continue;
        }
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        const int col = static_cast<int>(std::floor(px)) + (d.part ? (*d.part)[0] : 0);
        const int row = static_cast<int>(std::floor(h - py)) + (d.part ? (*d.part)[1] : 0);
        Colour t = c.picture.at(col, row);
        t = {t.r * d.tint.r / 255, t.g * d.tint.g / 255, t.b * d.tint.b / 255};
        out = {out.r * (1 - opacity) + t.r * opacity, out.g * (1 - opacity) + t.g * opacity,
               out.b * (1 - opacity) + t.b * opacity};
    }
    return out;
}

bool same(const Colour& a, const Colour& b, double within) {
    return std::fabs(a.r - b.r) <= within && std::fabs(a.g - b.g) <= within && std::fabs(a.b - b.b) <= within;
}

Place at(double x, double y) { return Place{x, y}; }
Place turned(double x, double y, double degrees, double sx = 1, double sy = 1) {
    Place p{x, y};
    p.rotation = degrees;
    p.scaleX = sx;
    p.scaleY = sy;
    return p;
}
Place anchored(double x, double y, double ax, double ay, double s) {
    Place p{x, y, ax, ay};
    p.scaleX = p.scaleY = s;
    return p;
}
Place faded(double x, double y, int opacity) {
    Place p{x, y};
    p.opacity = opacity;
    return p;
}
Drawn sprite(std::vector<Place> chain) {
    Drawn d;
    d.chain = std::move(chain);
    return d;
}
Drawn tinted(std::vector<Place> chain, Color3B tint) {
    Drawn d = sprite(std::move(chain));
    d.tint = tint;
    return d;
}
Drawn partOf(std::vector<Place> chain, std::array<int, 4> part) {
    Drawn d = sprite(std::move(chain));
    d.part = part;
    return d;
}
Drawn particle(Place emitter, double size, Colour colour, int alpha) {
    Drawn d = sprite({emitter});
    d.particle = true;
    d.size = size;
    d.colour = colour;
    d.alpha = alpha;
    return d;
}

const Blocks kSmall{40, 20};
const Blocks kTower{960, 1100};  // as tall as chapter 2's tower, cut above and below

const Case kCases[] = {
    {"turned30", kSmall, {sprite({turned(480, 320, 30, 6, 6)})}},
    {"turned90", kSmall, {sprite({turned(480, 320, 90, 6, 6)})}},
    {"turned180", kSmall, {sprite({turned(480, 320, 180, 6, 6)})}},
    {"flippedAcross", kSmall, {sprite({turned(480, 320, 0, -6, 6)})}},
    {"flippedUpsideDown", kSmall, {sprite({turned(480, 320, 0, 6, -6)})}},
    {"anchoredAtCorners", kSmall, {sprite({anchored(100, 100, 0, 0, 4)}), sprite({anchored(900, 600, 1, 1, 3)})}},
    {"nestedScaleAndTurn",
     kSmall,
     {sprite({turned(300, 250, 30, 2, 2), turned(60, 30, -45, 1.5, 3)})}},
    {"opacityMultipliesDown", kSmall, {sprite({faded(480, 320, 128), Place{0, 0, 0.5, 0.5, 0, 8, 8, 128}})}},
    {"tinted", kSmall, {tinted({turned(480, 320, 0, 8, 8)}, Color3B{255, 128, 0})}},
    {"muchLargerThanTheFrame", kTower, {sprite({at(480, 300)})}},
    {"muchLargerAndOffToOneSide", kTower, {sprite({at(700, 250)})}},
    {"halfOffEveryEdge",
     kSmall,
     {sprite({turned(0, 320, 0, 5, 5)}), sprite({turned(960, 320, 0, 5, 5)}), sprite({turned(480, 0, 0, 5, 5)}),
      sprite({turned(480, 640, 0, 5, 5)}), sprite({turned(0, 0, 20, 5, 5)}), sprite({turned(960, 640, -20, 5, 5)})}},
    {"turnedMagnifiedAndCut", kSmall, {sprite({turned(480, 320, 10, 60, 60)})}},
    {"partOfThePicture", kSmall, {partOf({turned(480, 320, 0, 10, 10)}, {10, 0, 20, 10})}},
    {"particleBlendedOverASprite",
     kSmall,
     {sprite({turned(480, 320, 0, 10, 10)}),
      particle(at(480, 320), 60, Colour{255, 255, 255}, 128)}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class RenderTransformTest : public testing_support::EngineFixture,
                            public testing::WithParamInterface<std::tuple<RenderPath, Case>> {
protected:
    void writeBlocks(const Blocks& b, const std::string& name) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, b.w, b.h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int row = 0; row < b.h; ++row)
            for (int col = 0; col < b.w; ++col) {
                auto* p = static_cast<Uint8*>(s->pixels) + row * s->pitch + col * 4;
                const Colour c = b.at(col, row);
                p[0] = static_cast<Uint8>(c.r), p[1] = static_cast<Uint8>(c.g), p[2] = static_cast<Uint8>(c.b), p[3] = 255;
            }
        ASSERT_EQ(IMG_SavePNG(s, (dir / "data" / name).string().c_str()), 0);
        SDL_FreeSurface(s);
    }
};

TEST_P(RenderTransformTest, FrameShowsWhatTheRulesSay) {
    const auto& [path, c] = GetParam();
    std::filesystem::create_directories(dir / "data");
    writeBlocks(c.picture, "blocks.png");
    writeData("square.png", "");  // replaced below: particles draw a plain white square
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, 0xffffffff);
        ASSERT_EQ(IMG_SavePNG(s, (dir / "data" / "square.png").string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    FileUtils::instance().setDefaultRoot((dir / "data").string());

    auto scene = Scene::create();
    auto layer = std::make_shared<Layer>();
    layer->init();
    scene->addChild(layer);
    for (const Drawn& d : c.drawn) {
        Node* parent = layer.get();
        for (std::size_t i = 0; i < d.chain.size(); ++i) {
            const Place& p = d.chain[i];
            std::shared_ptr<Node> n;
            const bool last = i + 1 == d.chain.size();
            if (last && d.particle) {
                writeData("dot.plist", R"({"maxParticles": 1, "emissionRate": 100, "life": 100, "lifeVar": 0,
                    "speed": 0, "speedVar": 0, "startSize": )" + std::to_string(d.size) + R"(, "endSize": )" +
                                           std::to_string(d.size) + R"(, "gravity": [0, 0], "texture": "square.png",
                    "startColor": [)" + std::to_string(d.colour.r) + "," + std::to_string(d.colour.g) + "," +
                                           std::to_string(d.colour.b) + "," + std::to_string(d.alpha) +
                                           R"(], "endColor": [)" + std::to_string(d.colour.r) + "," +
                                           std::to_string(d.colour.g) + "," + std::to_string(d.colour.b) + "," +
                                           std::to_string(d.alpha) + "]}");
                auto ps = ParticleSystem::create("dot.plist");
                ps->update(1.0 / 30);
                ASSERT_EQ(ps->particles().size(), 1u);
                n = ps;
            } else if (last) {
                auto s = Sprite::create("blocks.png");
                if (d.part) s->setTextureRect(Rect((*d.part)[0], (*d.part)[1], (*d.part)[2], (*d.part)[3]));
                s->setColor(d.tint);
                n = s;
            } else {
                n = Node::create();
                n->setAnchorPoint({0, 0});
            }
            n->setPosition({static_cast<float>(p.x), static_cast<float>(p.y)});
            if (last && !d.particle) n->setAnchorPoint({static_cast<float>(p.anchorX), static_cast<float>(p.anchorY)});
            n->setRotation(static_cast<float>(p.rotation));
            n->setScale(static_cast<float>(p.scaleX), static_cast<float>(p.scaleY));
            n->setOpacity(static_cast<std::uint8_t>(p.opacity));
            Node* raw = n.get();
            parent->addChild(n);
            parent = raw;
        }
    }

    OffscreenCanvas canvas;
    std::string why;
    ASSERT_TRUE(canvas.create(960, 640, path, why)) << why;
    Renderer renderer(canvas.renderer());
    renderer.draw(scene.get(), 0);
    SDL_Surface* raw = FrameWriter::read(canvas.renderer());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);

    double margin = 1.5;
    if (path == RenderPath::software)
        for (const Drawn& d : c.drawn) {
            double texel = 1;
            bool turned = false;
            for (const Place& p : d.chain) {
                texel *= std::max(std::fabs(p.scaleX), std::fabs(p.scaleY));
                turned = turned || p.rotation != 0 || p.scaleX < 0 || p.scaleY < 0;
            }
            if (turned) margin = std::max(margin, texel + 0.5);
        }
    int judged = 0, lit = 0, wrong = 0;
    std::string firstWrong;
    for (int py = 0; py < 640; ++py)
        for (int px = 0; px < 960; ++px) {
            // Design points are pixels here, y upwards.
            const double x = px + 0.5, y = 640 - (py + 0.5);
            const Colour want = expected(c, x, y);
            bool edge = false;
            for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}})
                edge = edge || !same(expected(c, x + dx * margin, y + dy * margin), want, 0.5);
            if (edge) continue;
            ++judged;
            lit += want.r + want.g + want.b > 0;
            const auto* p = static_cast<const Uint8*>(frame->pixels) + py * frame->pitch + px * 4;
            const Colour got{double(p[0]), double(p[1]), double(p[2])};
            if (!same(got, want, 6)) {
                if (!wrong++)
                    firstWrong = "pixel (" + std::to_string(px) + ", " + std::to_string(py) + ") is " +
                                 std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) +
                                 ", the rules say " + std::to_string(int(want.r)) + "," + std::to_string(int(want.g)) +
                                 "," + std::to_string(int(want.b));
            }
        }
    SDL_FreeSurface(frame);
    EXPECT_GT(lit, 2000) << "the case must draw something to judge";
    EXPECT_EQ(wrong, 0) << wrong << " of " << judged << " judged pixels are wrong; the first: " << firstWrong;
}

INSTANTIATE_TEST_SUITE_P(Rules, RenderTransformTest,
                         testing::Combine(testing::ValuesIn(checkedPaths()),
                                          testing::ValuesIn(kCases)),
                         [](const testing::TestParamInfo<std::tuple<RenderPath, Case>>& info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    renderPathName(std::get<0>(info.param));
                         });
