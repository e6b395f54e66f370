#include "Playthroughs.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "GameSession.h"

namespace {

struct Playthrough {
    const char* scene;   // after the consent scene ("" the splash)
    const char* script;  // in tests/playthroughs
};

const Playthrough kPlaythroughs[] = {
    {"", "way_in.script"},
    {"GamePlaySceneFirst", "chapter1.script"},
};

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

double Playthroughs::playAll() {
    double seconds = 0;
    for (const Playthrough& p : kPlaythroughs) {
        GameSession session;
        if (!session.play({p.scene, GameSession::scriptText(p.script)}, true)) return -1;
        seconds += GameSession::gameSeconds();
    }
    return seconds;
}

int Playthroughs::memoryRounds(std::FILE* out) {
    double heap[2] = {0, 0}, resident[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
        if (playAll() < 0) return 1;
        malloc_trim(0);
        heap[round] = static_cast<double>(mallinfo2().uordblks);
        resident[round] = static_cast<double>(residentBytes());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(out, "%.0f %.0f %.0f %.0f %.0f\n", heap[0], resident[0], heap[1], resident[1],
                 static_cast<double>(usage.ru_maxrss) * 1024);
    return 0;
}
