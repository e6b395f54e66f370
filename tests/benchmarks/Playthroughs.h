#pragma once
// Every playthrough script of the game, played one after another in this process.
// A new playthrough is one entry of the table in Playthroughs.cpp.
#include <cstdio>
#include <span>

class Playthroughs {
public:
    struct Playthrough {
        const char* scene;   ///< after the consent scene ("" the splash)
        const char* script;  ///< in tests/playthroughs
    };
    /// The table: every playthrough script with the screen its test launches into.
    static std::span<const Playthrough> all();

    /// Each once, launch included, the trace streamed to a file; the game seconds
    /// played, or a negative number when one failed.
    static double playAll();
    /// Two rounds of playAll in this process (a fresh one: what other benchmarks used
    /// must not count), then one line to `out`: heap in use and resident bytes after
    /// each round, the peak resident bytes, the launches a round makes, and heap in use
    /// 1,000 and 12,000 game seconds into one long launch. The exit status.
    static int memoryRounds(std::FILE* out);
    /// The option that makes the benchmark program run memoryRounds instead.
    static constexpr const char* kMemoryOption = "--memory-rounds";
};
