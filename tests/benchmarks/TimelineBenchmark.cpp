// A frame of a timeline whose file names nodes the tree does not hold (game data
// that lost a few bones): 25,600 tracks, 5,600 of them without a node. A miss is
// looked for once and then only when the tree below the timeline changes, so the
// frame costs what the 20,000 found tracks cost alone; a node that arrives below the
// timeline every frame (a painted stroke, say) sends the misses looking again, all of
// them in one walk of the tree.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Figures.h"
#include "GameSession.h"
#include "engine/actions/Timeline.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/Director.h"

using namespace eng;

namespace {

constexpr int kTracks = 25600, kMissing = 5600;

// `bones` nodes below a root with two tracks each, and `missing` tracks (two a name)
// on names the tree does not have. Made in code: a scene file holds at most 2000 nodes.
std::shared_ptr<const TimelineData> timelineData(int bones, int missing) {
    auto data = std::make_shared<TimelineData>();
    data->file = "bones.csb";
    Animation& a = data->animations.emplace_back();
    a.name = "anim";
    a.to = 60;
    auto track = [&a](const std::string& node, Track::Prop prop, std::vector<Keyframe> keys) {
        a.tracks.push_back({node, prop, std::move(keys)});
    };
    for (int i = 0; i < bones; ++i) {
        const std::string n = "bone" + std::to_string(i);
        track(n, Track::Position, {{0, {0, 0, 0}, {}}, {30, {10, 20, 0}, {}}, {60, {0, 0, 0}, {}}});
        track(n, Track::Rotation, {{0, {0, 0, 0}, {}}, {60, {45, 0, 0}, {}}});
    }
    for (int i = 0; i < missing / 2; ++i) {
        const std::string n = "lost" + std::to_string(i);
        track(n, Track::Position, {{0, {0, 0, 0}, {}}, {60, {10, 20, 0}, {}}});
        track(n, Track::Opacity, {{0, {255, 0, 0}, {}}, {60, {0, 0, 0}, {}}});
    }
    return data;
}

enum Case { AllFound, SomeMissing, SomeMissingTreeChanging };

// Median ns of a frame of the timeline on a running screen.
double frameNs(Case c) {
    GameSession::resetProcess();
    auto layer = std::make_shared<Layer>();
    layer->init();
    auto scene = Scene::create();
    scene->addChild(layer);
    Director::instance().runWithScene(scene);
    const int bones = (kTracks - kMissing) / 2;
    auto root = Node::create();
    root->setName("root");
    for (int i = 0; i < bones; ++i) {
        auto bone = Node::create();
        bone->setName("bone" + std::to_string(i));
        root->addChild(bone);
    }
    auto canvas = Node::create();
    Node* canvasNode = canvas.get();
    root->addChild(canvas);
    layer->addChild(root);
    auto tl = std::make_shared<Timeline>(timelineData(bones, c == AllFound ? 0 : kMissing));
    root->runAction(tl);
    tl->play("anim", true);

    std::function<void()> frame = [] { Director::instance().step(); };
    if (c == SomeMissingTreeChanging) {
        // One stroke a frame, the oldest let go, so the tree stays the same size.
        canvas->addChild(Node::create());
        frame = [canvasNode] {
            canvasNode->addChild(Node::create());
            canvasNode->getChildren().front()->removeFromParent();
            Director::instance().step();
        };
    }
    for (int i = 0; i < 3; ++i) frame();
    const double ns = Figures::medianNs(frame, 5, 3);
    GameSession::resetProcess();
    return ns;
}

void BM_TimelineMissingNodes(benchmark::State& state) {
    double found = 0, missing = 0, changing = 0;
    for (auto _ : state) {
        found = frameNs(AllFound);
        missing = frameNs(SomeMissing);
        changing = frameNs(SomeMissingTreeChanging);
    }
    state.counters["all_found_us"] = found / 1e3;
    state.counters["missing_us"] = missing / 1e3;
    state.counters["tree_changing_us"] = changing / 1e3;
    Figures::ratio("timeline frame, 5,600 of 25,600 tracks without a node", missing / 1e3, found / 1e3, "us",
                   "every node found", 1.5, 0.3);
    Figures::info("  the same with a node added below it every frame", changing / 1e3, "us");
}

}  // namespace

BENCHMARK(BM_TimelineMissingNodes)->Iterations(1)->Unit(benchmark::kMillisecond);
