#include "Playthroughs.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "GameSession.h"
#include "hosts/desktop/OffscreenCanvas.h"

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
    // One long launch on the busiest screen of the way in: what grows while the game runs.
    double longRun[2] = {0, 0};
    {
        GameSession session;
        const std::string menu = GameSession::scriptText("way_in.script", "down 620 430") + "wait 20000\n";
        if (!session.launch({"", menu, 1000}, true)) return 1;
        for (int thousand = 1; thousand <= 12; ++thousand) {
            if (!session.loop()) return 1;
            malloc_trim(0);
            if (thousand == 1) longRun[0] = static_cast<double>(mallinfo2().uordblks);
            if (thousand == 12) longRun[1] = static_cast<double>(mallinfo2().uordblks);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // SDL keeps a little of every software renderer it makes for good; each launch
    // makes one. What that costs a launch is measured here, to tell it from the game's.
    const double before = static_cast<double>(mallinfo2().uordblks);
    constexpr int kCanvases = 8;
    for (int i = 0; i < kCanvases; ++i) {
        OffscreenCanvas canvas;
        canvas.create(960, 640);
    }
    malloc_trim(0);
    const double sdlPerLaunch = (static_cast<double>(mallinfo2().uordblks) - before) / kCanvases;
    std::fprintf(out, "%.0f %.0f %.0f %.0f %.0f %.0f %d %.0f %.0f\n", heap[0], resident[0], heap[1], resident[1],
                 static_cast<double>(usage.ru_maxrss) * 1024, sdlPerLaunch, static_cast<int>(std::size(kPlaythroughs)),
                 longRun[0], longRun[1]);
    return 0;
}
