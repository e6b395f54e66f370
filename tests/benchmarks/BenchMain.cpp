// Runs the benchmarks, then prints every figure against its target in one table.
// With --check the exit status is 1 when a figure measured against a reference in the
// same run misses its target by more than its noise (CI's check; wall-time figures
// are printed only, since CI's machine is shared).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Figures.h"
#include "GameSession.h"
#include "Playthroughs.h"

namespace {

// The console's report, noting any benchmark that stopped with an error: its figures
// are missing from the table, and a check must not pass without them.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) {
                failed_ = true;
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed() const { return failed_; }

private:
    bool failed_ = false;
};

}  // namespace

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
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    GameSession::removeFolder();
    const bool met = Figures::print();
    if (!check) return 0;
    if (reporter.failed()) std::printf("check: a benchmark stopped with an error (said above), its figures missing\n");
    if (!met) std::printf("check: a ratio missed its target by more than its noise (MISSED above)\n");
    if (met && !reporter.failed()) std::printf("check: every ratio within its target and its noise\n");
    return met && !reporter.failed() ? 0 : 1;
}
