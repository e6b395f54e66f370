// Runs the benchmarks, then prints every figure against its target in one table.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Figures.h"
#include "Playthroughs.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], Playthroughs::kMemoryOption) == 0) return Playthroughs::memoryRounds(stdout);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Figures::print();
    return 0;
}
