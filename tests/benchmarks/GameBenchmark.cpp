// The whole game headless in this process: the launch to its first frame, and memory
// over two rounds of every playthrough (the playthroughs as processes, as the tests
// run them, are ProcessBenchmark's).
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
    // Inside a running process, its libraries loaded: the launch as a process (what a
    // tester waits for) is ProcessBenchmark's.
    Figures::info("launch to first frame, inside a running process", later[later.size() / 2], "ms");
    Figures::info("  the very first launch, making the settings store", first[first.size() / 2], "ms");
}
BENCHMARK(BM_Launch)->Iterations(10)->Unit(benchmark::kMillisecond);

// In a fresh process, so what other benchmarks used does not count.
void BM_Memory(benchmark::State& state) {
    for (auto _ : state) {
        const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe " + Playthroughs::kMemoryOption;
        std::FILE* child = ::popen(command.c_str(), "r");
        double v[8] = {0, 0, 0, 0, -1, 0, 0, 0};
        const int got = child ? std::fscanf(child, "%lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3],
                                            &v[4], &v[5], &v[6], &v[7])
                              : 0;
        const int status = child ? ::pclose(child) : -1;
        if (got != 8 || status != 0) {
            state.SkipWithError("the rounds failed");
            return;
        }
        Figures::value("peak resident, every playthrough twice", v[4] / (1 << 20), "MB", Figures::Goal::AtMost, 100);
        Figures::value("heap growth, second round over the first", (v[2] - v[0]) / 1024, "KB", Figures::Goal::AtMost,
                       0);
        Figures::info("  a launch of the round, on average", (v[2] - v[0]) / v[5], "B");
        Figures::info("  resident growth, second round over the first", (v[3] - v[1]) / 1024, "KB");
        Figures::value("heap growth in one launch, 1,000 to 12,000 game s", (v[7] - v[6]) / 1024, "KB",
                       Figures::Goal::AtMost, 0);
    }
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
