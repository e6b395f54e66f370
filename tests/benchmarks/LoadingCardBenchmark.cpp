// Speed of one frame of a screen under the ad-loading card: the bar filling, the
// title's two motions, the sparkle, and the web client and downloader polled with
// nothing in flight, as in every frame of a story scene's first seconds.
#include <benchmark/benchmark.h>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"
#include "game/base/loadAd.h"

using namespace eng;

namespace {

class CardHost : public loadAd {
public:
    bool init() override { return Layer::init(); }
};

}  // namespace

static void BM_LoadingCardFrame(benchmark::State& state) {
    setLogQuiet(true);
    Trace::instance().setKeep(false);
    Director::instance().reset();
    auto& files = FileUtils::instance();
    files.clearSearchPaths();
    files.setDefaultRoot(BRAIDORA_ASSETS);
    auto host = makeLayer<CardHost>();
    CardHost* h = host.get();
    auto scene = Scene::create();
    scene->addChild(host);
    Director::instance().runWithScene(scene);
    h->loadInterAd(h, h, nullptr);
    for (auto _ : state) {
        Director::instance().step();
        // Keep the card up however many frames the measurement takes.
        if (!h->loadingCard()) {
            state.PauseTiming();
            h->loadInterAd(h, h, nullptr);
            state.ResumeTiming();
        }
    }
    Director::instance().reset();
    Trace::instance().setKeep(true);
}
BENCHMARK(BM_LoadingCardFrame)->Unit(benchmark::kMicrosecond);
