// Runs the benchmarks, then prints every figure against its target in one table.
// With --check the exit status is 1 when a figure measured against a reference in the
// same run misses its target by more than its noise (CI's check; wall-time figures
// are printed only, since CI's machine is shared).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "Figures.h"
#include "GameSession.h"
#include "Playthroughs.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], Playthroughs::kMemoryOption) == 0) {
        const int status = Playthroughs::memoryRounds(stdout);
        GameSession::removeFolder();
        return status;
    }
    bool check = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
            for (int j = i; j + 1 <= argc; ++j) argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GameSession::removeFolder();
    const bool passed = Figures::print();
    if (!check) return 0;
    std::printf("%s\n", passed ? "check: every ratio within its target and noise"
                                : "check: a ratio missed its target by more than its noise (MISSED above)");
    return passed ? 0 : 1;
}
