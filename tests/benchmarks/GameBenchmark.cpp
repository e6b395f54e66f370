// The whole game headless, as scripts play it: the launch to its first frame, every
// playthrough one after another in this process (launch included, the trace streamed
// to its file) in game seconds per wall second, and memory over two rounds of them.
//
// A new playthrough is one entry of Playthroughs' table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Figures.h"
#include "GameSession.h"
#include "Playthroughs.h"

namespace {

using Clock = std::chrono::steady_clock;

// The launch, then the first frame (one frame of game time), as every launch but the
// very first after install finds the writable folder: with the store an earlier one left.
void BM_Launch(benchmark::State& state) {
    auto launch = [](bool first) {
        GameSession session;
        auto t0 = Clock::now();
        if (!session.play({"", "wait 0.03\n", 0, first})) return -1.0;
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    std::vector<double> later, first;
    for (auto _ : state) {
        first.push_back(launch(true));
        later.push_back(launch(false));
        if (first.back() < 0 || later.back() < 0) {
            state.SkipWithError("the launch failed");
            return;
        }
    }
    std::sort(later.begin(), later.end());
    std::sort(first.begin(), first.end());
    Figures::value("launch to first frame", later[later.size() / 2], "ms", Figures::Goal::AtMost, 10);
    Figures::info("  the very first launch, making the settings store", first[first.size() / 2], "ms");
}
BENCHMARK(BM_Launch)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_WholeGame(benchmark::State& state) {
    double game = 0, wall = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const double s = Playthroughs::playAll();
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        if (s < 0) {
            state.SkipWithError("a playthrough failed");
            return;
        }
        game += s;
    }
    state.counters["game_s_per_s"] = game / wall;
    Figures::value("every playthrough by script, launch included", game / wall, "x real time", Figures::Goal::AtLeast,
                   1000);
}
BENCHMARK(BM_WholeGame)->Iterations(2)->Unit(benchmark::kMillisecond);

// In a fresh process, so what other benchmarks used does not count.
void BM_Memory(benchmark::State& state) {
    for (auto _ : state) {
        const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe " + Playthroughs::kMemoryOption;
        std::FILE* child = ::popen(command.c_str(), "r");
        double v[9] = {0, 0, 0, 0, -1, 0, 0, 0, 0};
        const int got = child ? std::fscanf(child, "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3],
                                            &v[4], &v[5], &v[6], &v[7], &v[8])
                              : 0;
        const int status = child ? ::pclose(child) : -1;
        if (got != 9 || status != 0) {
            state.SkipWithError("the rounds failed");
            return;
        }
        Figures::value("peak resident, every playthrough twice", v[4] / (1 << 20), "MB", Figures::Goal::AtMost, 100);
        const double growth = v[2] - v[0], sdl = v[5] * v[6];
        Figures::value("heap growth, second round over the first, the game's", (growth - sdl) / 1024, "KB",
                       Figures::Goal::AtMost, 0);
        Figures::info("  in all, with what SDL keeps of each launch's renderer", growth / 1024, "KB");
        Figures::info("  resident growth, second round over the first", (v[3] - v[1]) / 1024, "KB");
        Figures::value("heap growth in one launch, 1,000 to 12,000 game s", (v[8] - v[7]) / 1024, "KB",
                       Figures::Goal::AtMost, 0);
    }
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
