// Each screen in its busiest state: the game logic of one frame, the frame drawn by
// the host's renderer against a plain SDL loop drawing only the visible pictures at
// the same places, and a shot; and each screen's build and first frames from a cold
// start, coming in through the fade as the game brings it.
//
// A new screen is one entry of kScreens (the play that reaches its state); every
// screen class the game has is built and brought in by itself.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Figures.h"
#include "GameSession.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Director.h"
#include "game/app/SceneFactory.h"
#include "hosts/sdl/FrameWriter.h"
#include "hosts/desktop/NodePath.h"
#include "hosts/desktop/OffscreenCanvas.h"
#include "hosts/sdl/Renderer.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

eng::Vec2 centreOf(const std::string& path) {
    NodePath way;
    std::string why;
    if (!NodePath::parse(path, way, why)) return {};
    const eng::Node* n = way.find(eng::Director::instance().getRunningScene());
    if (!n) return {};
    const eng::Size s = n->getContentSize();
    const eng::Rect box = n->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
    return {box.midX(), box.midY()};
}

// A finger as the script gives it: one event a frame.
void touch(void (eng::EventDispatcher::*phase)(int, eng::Vec2), eng::Vec2 at) {
    (eng::EventDispatcher::instance().*phase)(0, at);
    eng::Director::instance().step();
}

// The brush down on the girl halfway through painting her hair, the finger still on it.
void midRub(const std::string& tool, const std::string& target, int moves) {
    const eng::Vec2 from = centreOf(tool), to = centreOf(target);
    auto& d = eng::EventDispatcher::instance();
    touch(&eng::EventDispatcher::touchBegan, from);
    for (int i = 1; i <= 4; ++i) touch(&eng::EventDispatcher::touchMoved, from + (to - from) * (i / 4.f));
    for (int i = 0; i < moves; ++i) touch(&eng::EventDispatcher::touchMoved, to + eng::Vec2(i % 2 * 2.f, i % 2 * 2.f));
    (void)d;
}

struct Screen {
    const char* name;
    const char* scene;   // after the consent scene ("" the splash)
    const char* script;  // playthrough script
    const char* cut;     // the script up to the first line starting so
    std::function<void()> then = nullptr;
};

const Screen kScreens[] = {
    {"main menu", "", "way_in.script", "down 620 430"},
    {"map", "", "way_in.script", "tap @Button_0"},
    {"chapter 1 mid-painting", "GamePlaySceneFirst", "chapter1.script", "rub @redBrush",
     [] { midRub("redBrush", "girl1Style", 60); }},
    {"chapter 2 at the contract", "GamePlaySceneSecond", "chapter2.script", "# The seated prince"},
    {"chapter 3 gathering", "GamePlaySceneThird", "chapter3.script", "drag @item3"},
    {"chapter 4 mid-rubbing", "GamePlaySceneFourth", "chapter4.script", "rub @brush1 @dummyRect 120",
     [] { midRub("brush1", "dummyRect", 60); }},
    {"chapter 5 before the dryer", "GamePlaySceneFifth", "chapter5.script", "# 5. The dryer."},
    {"chapter 6 before the comb", "GamePlaySceneSixth", "chapter6.script", "# 8. The comb"},
    {"chapter 7 between turns", "GamePlaySceneSeventh", "chapter7.script", "# Turn 2"},
    {"chapter 8 mid-makeup", "GamePlaySceneEight", "chapter8.script", "# Girl 2 to the front"},
    {"chapter 9 mid-dress-up", "GamePlaySceneNinth", "chapter9.script", "# Girl 2 onto the stage"},
    {"chapter 10 with its pulses", "GamePlaySceneTenth", "chapter10.script", "# The party popper"},
};
constexpr int kScreenCount = static_cast<int>(std::size(kScreens));
constexpr int kShotScreen = 2;  // chapter 1 mid-painting

// Plays to the screen; when the play does not get there the benchmark is skipped with
// `why`, so no figure is taken of the wrong screen.
bool reach(benchmark::State& state, GameSession& session, const Screen& s,
           const char* why = "the play did not reach the screen") {
    if (session.play({s.scene, GameSession::scriptText(s.script, s.cut)})) {
        if (s.then) s.then();
        if (eng::Director::instance().getRunningScene() != nullptr) return true;
    }
    state.SkipWithError(why);
    return false;
}

// An offscreen frame to draw into, or the benchmark skipped.
bool offscreen(benchmark::State& state, OffscreenCanvas& canvas) {
    if (canvas.create(960, 640)) return true;
    state.SkipWithError("no offscreen frame");
    return false;
}

// -- frame logic ---------------------------------------------------------------------

void BM_ScreenLogic(benchmark::State& state) {
    const Screen& s = kScreens[state.range(0)];
    GameSession session;
    if (!reach(state, session, s)) return;
    auto& director = eng::Director::instance();
    std::int64_t n = 0;
    auto t0 = Clock::now();
    for (auto _ : state) {
        director.step();
        ++n;
    }
    const double us = msSince(t0) * 1000 / static_cast<double>(std::max<std::int64_t>(n, 1));
    Figures::value(std::string("frame logic, ") + s.name, us, "us", Figures::Goal::AtMost, 10);
}
// 10 s of game time from the state on: the screen stays busy the whole while.
BENCHMARK(BM_ScreenLogic)->DenseRange(0, kScreenCount - 1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// -- rendering against plain SDL -------------------------------------------------------

// The visible pictures of a frame as plain SDL draws them: decoded once, their
// corners worked out once, one geometry call each.
class PlainFrame {
public:
    PlainFrame(SDL_Renderer* target, const eng::Node* root) : target_(target) {
        SDL_GetRendererOutputSize(target, &w_, &h_);
        collect(root, eng::Transform{}, 255.f);
        std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
    }
    ~PlainFrame() {
        for (auto& [path, tex] : textures_) SDL_DestroyTexture(tex);
        if (dot_) SDL_DestroyTexture(dot_);
    }
    void draw() {
        SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
        SDL_RenderClear(target_);
        for (const Item& it : items_)
            SDL_RenderGeometry(target_, it.texture, it.vertices.data(), static_cast<int>(it.vertices.size()),
                               it.indices.data(), static_cast<int>(it.indices.size()));
    }
    std::size_t quads() const {
        std::size_t n = 0;
        for (const Item& it : items_) n += it.vertices.size() / 4;
        return n;
    }

private:
    struct Item {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        float z;
    };

    static Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L)); }
    SDL_FPoint pixel(const eng::Transform& t, eng::Vec2 p) const {
        const eng::Vec2 d = t.apply(p);
        return {d.x * static_cast<float>(w_) / 960.f, static_cast<float>(h_) - d.y * static_cast<float>(h_) / 640.f};
    }
    SDL_Texture* texture(const std::string& path) {
        if (auto it = textures_.find(path); it != textures_.end()) return it->second;
        SDL_Texture* tex = nullptr;
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            tex = SDL_CreateTextureFromSurface(target_, s);
            SDL_FreeSurface(s);
            if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        }
        return textures_[path] = tex;
    }
    SDL_Texture* dot() {
        if (dot_) return dot_;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 128));
        dot_ = SDL_CreateTextureFromSurface(target_, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
        return dot_;
    }
    void quad(Item& item, const eng::Transform& world, const eng::Vec2 corners[4], const SDL_FPoint uv[4], SDL_Color c) {
        const int base = static_cast<int>(item.vertices.size());
        for (int k = 0; k < 4; ++k) item.vertices.push_back({pixel(world, corners[k]), c, uv[k]});
        for (int k : {0, 1, 2, 1, 3, 2}) item.indices.push_back(base + k);
    }
    void add(const eng::Node* node, const eng::Transform& world, float opacity) {
        if (auto* ps = dynamic_cast<const eng::ParticleSystem*>(node)) {
            SDL_Texture* tex = nullptr;
            if (!ps->config().texture.empty())
                if (auto path = eng::FileUtils::instance().findPath(ps->config().texture); !path.empty()) tex = texture(path);
            Item item{tex ? tex : dot(), {}, {}, node->getGlobalZOrder()};
            static const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
            for (const eng::Particle& p : ps->particles()) {
                const float half = p.size / 2;
                if (!(half > 0) || byte(p.a * opacity / 255.f) == 0) continue;
                const eng::Vec2 corners[4] = {{p.pos.x - half, p.pos.y - half}, {p.pos.x + half, p.pos.y - half},
                                              {p.pos.x - half, p.pos.y + half}, {p.pos.x + half, p.pos.y + half}};
                quad(item, world, corners, uv, {p.r, p.g, p.b, byte(p.a * opacity / 255.f)});
            }
            if (!item.vertices.empty()) items_.push_back(std::move(item));
        } else if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) {
            const eng::TexturePtr& t = sprite->getTexture();
            if (!t || t->path.empty()) return;
            SDL_Texture* tex = texture(t->path);
            int tw = 0, th = 0;
            if (!tex || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
            const eng::Size size = sprite->getContentSize();
            const eng::Rect& r = sprite->getTextureRect();
            const float u0 = r.minX() / tw, u1 = r.maxX() / tw, vt = r.minY() / th, vb = r.maxY() / th;
            const eng::Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
            const SDL_FPoint uv[4] = {{u0, vb}, {u1, vb}, {u0, vt}, {u1, vt}};
            const eng::Color3B c = sprite->getColor();
            Item item{tex, {}, {}, node->getGlobalZOrder()};
            quad(item, world, corners, uv, {c.r, c.g, c.b, byte(opacity)});
            items_.push_back(std::move(item));
        }
    }
    void collect(const eng::Node* node, const eng::Transform& parent, float parentOpacity) {
        if (!node->isVisible()) return;
        const float opacity = node->getOpacity() * parentOpacity / 255.f;
        if (byte(opacity) == 0) return;
        const eng::Transform world = parent * node->getNodeToParentTransform();
        const auto& children = node->getChildren();
        std::size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i].get(), world, opacity);
        add(node, world, opacity);
        for (; i < children.size(); ++i) collect(children[i].get(), world, opacity);
    }

    SDL_Renderer* target_;
    int w_ = 960, h_ = 640;
    std::vector<Item> items_;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    SDL_Texture* dot_ = nullptr;
};

void BM_ScreenRender(benchmark::State& state) {
    const Screen& s = kScreens[state.range(0)];
    const RenderPath path = state.range(1) == 0 ? RenderPath::gles : RenderPath::software;
    GameSession session;
    if (!reach(state, session, s)) return;
    OffscreenCanvas canvas;
    std::string why;
    if (!canvas.create(960, 640, path, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Renderer renderer(canvas.renderer());
    renderer.useAtlases(eng::FileUtils::instance().defaultRoot());  // as the game draws
    renderer.drawFrame();
    PlainFrame plain(canvas.renderer(), eng::Director::instance().getDrawnScene());
    plain.draw();
    // A frame counts once it is drawn: a GPU path queues work until something waits for
    // it, so each frame ends reading one pixel back, on both sides.
    auto finished = [&] {
        Uint32 pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(canvas.renderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    };
    auto ours = [&] {
        renderer.drawFrame();
        finished();
    };
    auto reference = [&] {
        plain.draw();
        finished();
    };
    for (auto _ : state) ours();
    double oursNs = 0, referenceNs = 0;
    Figures::alternate(ours, reference, 20, 9, oursNs, referenceNs);
    state.counters["plain_quads"] = static_cast<double>(plain.quads());
    state.counters["draw_calls"] = renderer.drawCalls();
    const std::string name = std::string(s.name) + ", " + renderPathName(path);
    Figures::ratio("render, " + name, oursNs / 1e6, referenceNs / 1e6, "ms", "plain SDL", 1.25, 0.15);
    // The same calls on both paths: counted once.
    if (path == RenderPath::gles)
        Figures::value(std::string("draw calls a frame, ") + s.name, renderer.drawCalls(), "", Figures::Goal::AtMost, 20);
}
// The figures come from the alternating rounds after the loop, so the loop has a set
// number of frames and the whole body runs once. Left to a minimum time, the library
// runs the body again at each count it tries, rounds and all, and a GL frame, mostly
// a wait for the GPU, spends so little CPU time that it took a thousand frames and
// four tries a row to fill 0.2 s of it.
BENCHMARK(BM_ScreenRender)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kScreenCount - 1, 1), {0, 1}})
    ->ArgNames({"screen", "path"})
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// -- a shot ----------------------------------------------------------------------------

void BM_Shot(benchmark::State& state) {
    GameSession session;
    if (!reach(state, session, kScreens[kShotScreen])) return;
    OffscreenCanvas canvas;
    if (!offscreen(state, canvas)) return;
    Renderer renderer(canvas.renderer());
    renderer.useAtlases(eng::FileUtils::instance().defaultRoot());  // as the game draws
    renderer.drawFrame();
    const std::string file = (fs::temp_directory_path() / ("braidora-bench-shot-" + std::to_string(::getpid()) + ".png")).string();
    std::string why;
    auto ours = [&] { FrameWriter::write(canvas.renderer(), file, why); };
    // The library's own writer at its default level: what shots used to cost.
    auto library = [&] {
        SDL_Surface* pixels = FrameWriter::read(canvas.renderer());
        IMG_SavePNG(pixels, file.c_str());
        SDL_FreeSurface(pixels);
    };
    for (auto _ : state) ours();
    double oursNs = 0, libraryNs = 0;
    Figures::alternate(ours, library, 3, 7, oursNs, libraryNs);
    std::error_code ec;
    fs::remove(file, ec);
    // The profile that set the target found 21.6 ms at the library's default level
    // where 5 ms was wanted: on this machine, the same share of the same work.
    Figures::ratio("a shot at 960 x 640", oursNs / 1e6, libraryNs / 1e6, "ms", "default level", 5 / 21.6, 0.15);
    const double readNs = Figures::medianNs([&] { SDL_FreeSurface(FrameWriter::read(canvas.renderer())); }, 3, 7);
    Figures::info("  of which reading the frame back", readNs / 1e6, "ms");
    SDL_Surface* pixels = FrameWriter::read(canvas.renderer());
    const double saveNs = Figures::medianNs([&] { FrameWriter::save(pixels, file, why); }, 3, 7);
    SDL_FreeSurface(pixels);
    Figures::info("  of which encoding and writing the file", saveNs / 1e6, "ms");
}
BENCHMARK(BM_Shot)->Unit(benchmark::kMillisecond);

// -- build and first frames from cold ----------------------------------------------------

// Brings the screen in from another one, as the game does: built in a frame of the
// old one, then the 0.5 s fade, every frame stepped and drawn. The renderer has drawn
// the old screen only; the scene files are read afresh.
struct Arrival {
    double buildMs = 0, worstFrameMs = 0, firstShownMs = 0, firstWarmMs = 0;
};

Arrival bringIn(const std::string& className) {
    Arrival a;
    auto& director = eng::Director::instance();
    const std::string from = className == "GamePlaySceneSelection" ? "MainMenu" : "GamePlaySceneSelection";
    OffscreenCanvas canvas;
    if (!canvas.create(960, 640)) return a;
    director.replaceScene(createSceneByName(from));
    // The old screen settled, as a player leaves it.
    while (director.isInTransition()) director.step();
    for (int i = 0; i < 150; ++i) director.step();
    Renderer renderer(canvas.renderer());
    renderer.useAtlases(eng::FileUtils::instance().defaultRoot());  // as the game draws
    renderer.drawFrame();

    eng::CSLoader::clearCache();
    auto t0 = Clock::now();
    eng::ScenePtr scene = createSceneByName(className);
    a.buildMs = msSince(t0);
    if (!scene) return a;
    eng::Scene* incoming = scene.get();
    director.replaceScene(std::move(scene));
    bool shown = false;
    for (int frame = 0; frame < 40 && (director.isInTransition() || !shown); ++frame) {
        auto f0 = Clock::now();
        director.step();
        const bool showsNew = director.getDrawnScene() == incoming;
        renderer.drawFrame();
        SDL_RenderFlush(canvas.renderer());  // a frame counts once it is on the canvas
        const double ms = msSince(f0);
        a.worstFrameMs = std::max(a.worstFrameMs, ms);
        if (showsNew && !shown) {
            shown = true;
            a.firstShownMs = ms;
            // The same frame again, every picture decoded: what the screen costs to draw
            // there whatever the cache.
            auto w0 = Clock::now();
            renderer.drawFrame();
            SDL_RenderFlush(canvas.renderer());
            a.firstWarmMs = msSince(w0);
        }
    }
    return a;
}

void BM_ScreenArrival(benchmark::State& state) {
    const auto names = sceneClassNames();
    const std::string name = names[static_cast<std::size_t>(state.range(0))];
    GameSession session;
    if (!reach(state, session, kScreens[1], "the play did not reach the map")) return;
    std::vector<Arrival> runs;
    for (auto _ : state) runs.push_back(bringIn(name));
    auto median = [&](double Arrival::*field) {
        std::vector<double> v;
        for (auto& r : runs) v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Figures::info("build, " + name, median(&Arrival::buildMs), "ms");
    // Against the same frame drawn again with every picture decoded: what is left over
    // is the cost of coming in cold, whatever the screen costs to draw on this machine.
    Figures::ratio("  first drawn frame, cold, " + name, median(&Arrival::firstShownMs), median(&Arrival::firstWarmMs),
                   "ms", "warm", 1.25, 0.2);
    // The old screen's own drawing and the fade's black are in it, and it need only keep
    // the pace (33 ms): shown, not judged.
    Figures::info("  worst frame of the fade into " + name, median(&Arrival::worstFrameMs), "ms");
}

void arrivalArgs(benchmark::internal::Benchmark* b) {
    const auto names = sceneClassNames();
    for (std::size_t i = 0; i < names.size(); ++i) b->Arg(static_cast<int>(i));
}
BENCHMARK(BM_ScreenArrival)->Apply(arrivalArgs)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
