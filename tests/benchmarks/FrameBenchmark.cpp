// Speed of one frame of a busy screen: a few hundred running actions (moves, fades,
// sequences with calls, shakes, frame animations) and a timeline playing on a tree.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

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

static void writeFile(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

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
    Trace::instance().setKeep(false);
    Director::instance().reset();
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

    int calls = 0;
    for (int i = 0; i < actions; ++i) {
        auto n = Node::create();
        layer->addChild(n);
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

BENCHMARK_MAIN();
