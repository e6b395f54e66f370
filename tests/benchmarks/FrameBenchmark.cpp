// Speed of one frame of a busy screen: a few hundred running actions (moves, fades,
// sequences with calls, shakes, frame animations) and a timeline playing on a tree;
// and what a frame costs for each action, timeline track, particle and idle node, from
// 100 to 25,600 of them, which must stay flat for the frame to be linear in its work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "Figures.h"
#include "GameSession.h"
#include "engine/particles/ParticleSystem.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"

namespace fs = std::filesystem;
using namespace eng;

// The stream is a temporary, closed at the end of its statement, so a loader can read the whole
// file straight afterwards.
static void writeFile(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

// Every bone gets two tracks, position and rotation, so 40 bones make 80 tracks. The comma goes
// before each entry but the first, which keeps the JSON valid for any count.
static std::string timelineFile(int bones) {
    std::string nodes, tracks;
    for (int i = 0; i < bones; ++i) {
        std::string n = "bone" + std::to_string(i);
        nodes += std::string(i ? "," : "") + R"({"type":"Node","name":")" + n + R"("})";
        tracks += std::string(i ? "," : "") + R"({"node":")" + n +
                  R"(","prop":"position","keys":[[0,0,0],[30,10,20],[60,0,0]]},{"node":")" + n +
                  R"(","prop":"rotation","keys":[[0,0],[60,45]]})";
    }
    return R"({"root":{"type":"Node","name":"root","children":[)" + nodes +
           R"(]},"animations":[{"name":"anim","from":0,"to":60,"tracks":[)" + tracks + "]}]}";
}

static void BM_BusyFrame(benchmark::State& state) {
    const int actions = static_cast<int>(state.range(0));
    fs::path dir = fs::temp_directory_path() / "braidora-bench";
    writeFile(dir / "scene.csb", timelineFile(40));
    setLogQuiet(true);
    GameSession::resetProcess();
    // Has to follow resetProcess, which turns keeping back on; otherwise the trace would pile up
    // events for as long as the loop runs.
    Trace::instance().setKeep(false);
    FileUtils::instance().setDefaultRoot(dir.string());

    auto layer = std::make_shared<Layer>();
    layer->init();
    auto scene = Scene::create();
    scene->addChild(layer);
    Director::instance().runWithScene(scene);
    auto root = CSLoader::createNode("scene.csb");
    auto tl = CSLoader::createTimeline("scene.csb");
    root->runAction(tl);
    tl->play("anim", true);
    layer->addChild(root);

    // The call actions hold this by reference, so the director may step them only while this
    // function is running.
    int calls = 0;
    for (int i = 0; i < actions; ++i) {
        auto n = Node::create();
        layer->addChild(n);
        // Equal shares of four kinds of action: 100 actions are 25 of each. The moves and fades
        // return to where they began, so the work stays alike however many frames are run.
        switch (i % 4) {
            case 0: n->runAction(act::forever(act::sequence({act::moveBy(0.25, {0, 10}), act::moveBy(0.25, {0, -10})}))); break;
            case 1: n->runAction(act::forever(act::sequence({act::wait(0.1), act::call([&] { ++calls; })}))); break;
            case 2: n->runAction(act::forever(act::sequence({act::fadeTo(0.5, 0), act::fadeTo(0.5, 255)}))); break;
            default: n->runAction(act::forever(act::bounceInOut(act::sequence({act::wait(0.3), act::scaleTo(0.3, 1.1f), act::wait(0.3), act::scaleTo(0.3, 1.0f)})))); break;
        }
    }
    for (auto _ : state) Director::instance().step();
    state.counters["calls"] = calls;
    Director::instance().reset();
    Trace::instance().setKeep(true);
}
BENCHMARK(BM_BusyFrame)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

namespace {

// The value is the benchmark's first argument and the index into kKinds, and perItemArgs runs from
// the first to the last, so a new kind needs its entry at the same place in that table.
enum Kind { Actions, Tracks, Particles, IdleNodes, Children };
// Flat kinds are judged by BM_PerItem as a ratio of the large count to the small one; the others
// are only shown.
struct KindInfo {
    const char* item;
    bool flat;  // ns per item must not rise with the count
};
constexpr KindInfo kKinds[] = {
    {"action", true}, {"timeline track", true}, {"particle", true}, {"idle node", false}, {"child added", true}};
// The game logic's share of a 33.3 ms frame on a phone many times slower than this machine.
constexpr double kBudgetNs = 333e3;
// The large count must be the small one times a power of 4, or perItemArgs steps past it and
// BM_PerItem never finds its pair. The figures' names spell out both counts and have to change
// with them.
constexpr int kSmall = 100, kLarge = 25600;

// The high rate fills a system within a few frames, and the long life keeps its particles from
// dying while they are timed, so the count holds still.
std::string particleFile(int count) {
    return R"({"duration":-1,"maxParticles":)" + std::to_string(count) +
           R"(,"emissionRate":10000,"life":3600,"speed":20,"speedVar":10,"angle":90,"angleVar":180,)"
           R"("startSize":8,"endSize":2,"startColor":[255,200,100,255],"endColor":[10,20,255,0],"gravity":[0,-5]})";
}

// ns per item of one frame with `count` items of the kind on a running screen.
double nsPerItem(Kind kind, int count, benchmark::State* state) {
    GameSession::resetProcess();
    // The process id keeps two runs at once from deleting each other's files at the end.
    const fs::path dir = fs::temp_directory_path() / ("braidora-bench-scale-" + std::to_string(::getpid()));
    FileUtils::instance().setDefaultRoot(dir.string());
    auto layerPtr = std::make_shared<Layer>();
    layerPtr->init();
    Layer* layer = layerPtr.get();
    auto scene = Scene::create();
    scene->addChild(layerPtr);
    Director::instance().runWithScene(scene);
    // One director step is the work timed for every kind but Children, which puts its own function
    // here.
    std::function<void()> frame = [] { Director::instance().step(); };

    switch (kind) {
        case Actions:
            for (int i = 0; i < count; ++i) {
                auto n = Node::create();
                layer->addChild(n);
                if (i % 2)
                    n->runAction(act::forever(act::sequence({act::moveBy(0.25, {0, 10}), act::moveBy(0.25, {0, -10})})));
                else
                    n->runAction(act::forever(act::sequence({act::fadeTo(0.5, 0), act::fadeTo(0.5, 255)})));
            }
            break;
        case Tracks: {
            // timelineFile makes two tracks a bone, so half the count in bones gives count tracks:
            // 12,800 bones for 25,600.
            writeFile(dir / ("tracks" + std::to_string(count) + ".csb"), timelineFile(count / 2));
            FileUtils::instance().setDefaultRoot(dir.string());
            auto root = CSLoader::createNode("tracks" + std::to_string(count) + ".csb");
            auto tl = CSLoader::createTimeline("tracks" + std::to_string(count) + ".csb");
            layer->addChild(root);
            root->runAction(tl);
            tl->play("anim", true);
            break;
        }
        case Particles:
            // Split into systems of at most 1000 particles: 25,600 become 25 full systems and one
            // of 600. The file's name carries the size, so systems of equal size share one
            // description.
            for (int left = count; left > 0; left -= 1000) {
                const int here = std::min(left, 1000);
                const std::string name = "puff" + std::to_string(here) + ".plist";
                writeFile(dir / name, particleFile(here));
                FileUtils::instance().setDefaultRoot(dir.string());
                layer->addChild(ParticleSystem::create(name));
            }
            for (int i = 0; i < 10; ++i) Director::instance().step();  // every system full
            break;
        case IdleNodes: {
            // A screen's worth of pictures that do nothing, in groups, and one that moves.
            for (int g = 0; g < count / 100; ++g) {
                // The groups and the mover come on top of count and are not in the divisor: 25,600
                // pictures bring 256 groups and one mover.
                auto group = Node::create();
                layer->addChild(group);
                for (int i = 0; i < 100; ++i) group->addChild(Node::create());
            }
            auto mover = Node::create();
            layer->addChild(mover);
            mover->runAction(act::forever(act::moveBy(1, {1, 0})));
            break;
        }
        case Children:
            // Each frame builds a parent with all its children and drops it again, so the figure
            // includes creating and freeing the nodes. The second argument cycles through 0, 1 and
            // 2 so that they do not arrive already sorted.
            frame = [count] {
                auto parent = Node::create();
                for (int i = 0; i < count; ++i) parent->addChild(Node::create(), i % 3);
                benchmark::DoNotOptimize(parent->getChildren().front());  // in drawing order
            };
            break;
    }
    // Work done once, on the first frames, is kept out of the timing.
    for (int i = 0; i < 3; ++i) frame();
    // Aims at about 200,000 items a batch whatever the count: 2000 calls at 100 items, 7 at
    // 25,600, and never fewer than 3.
    const int calls = std::max(3, 200000 / count);
    double ns = 0;
    if (state) {
        auto t0 = std::chrono::steady_clock::now();
        std::int64_t n = 0;
        for (auto _ : *state) {
            frame();
            ++n;
        }
        ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
             static_cast<double>(std::max<std::int64_t>(n, 1));
        // The lower of the loop's mean and the batches' median, so a disturbance during one of the
        // two does not raise the figure.
        ns = std::min(ns, Figures::medianNs(frame, calls));
    } else {
        ns = Figures::medianNs(frame, calls);
    }
    GameSession::resetProcess();
    // Most kinds write no files; with the error code a folder that cannot be removed does not
    // throw.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return ns / count;
}

// Carries results from one run of BM_PerItem to the next, keyed by kind and count; a repeated run
// overwrites its own entry.
std::map<std::pair<int, int>, double>& perItem() {
    static std::map<std::pair<int, int>, double> m;
    return m;
}

void BM_PerItem(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const double ns = nsPerItem(kind, count, &state);
    state.counters["ns_per_item"] = ns;
    perItem()[{kind, count}] = ns;
    auto small = perItem().find({kind, kSmall}), large = perItem().find({kind, kLarge});
    // Figures need both ends of the range, so nothing is set until the large count has run, or at
    // all when a filter leaves out either end.
    if (small == perItem().end() || large == perItem().end()) return;
    const KindInfo& info = kKinds[kind];
    const std::string item = info.item;
    // If an item costs 100 ns at the small count, up to 150 ns at the large one is met and up to
    // 180 ns is within the noise.
    if (info.flat)
        Figures::ratio("frame per " + item + " at 25,600 (flat)", large->second, small->second, "ns", "at 100", 1.5, 0.2);
    else
        Figures::info("frame per " + item + " at 25,600", large->second, "ns");
    // At 50 ns an item the budget holds 6,660 of them. Children are left out because their figure
    // is the cost of building a tree, not of a standing item; the floor avoids a division by zero.
    if (kind != Children)
        Figures::info("  " + item + "s a frame before the 0.33 ms budget", kBudgetNs / std::max(large->second, 1e-3),
                      "");
}

// Counts go up within a kind (100, 400, 1600, 6400, 25,600), so the small result is there when the
// large one comes in.
void perItemArgs(benchmark::internal::Benchmark* b) {
    for (int kind = Actions; kind <= Children; ++kind)
        for (int count = kSmall; count <= kLarge; count *= 4) b->Args({kind, count});
}

}  // namespace

BENCHMARK(BM_PerItem)->Apply(perItemArgs)->Unit(benchmark::kMicrosecond);
