/*
 * Plays a fixed table of scripts in order, a new GameSession for each, and adds up the game time
 * they cover. The memory measurement repeats that whole pass twice, then holds one further session
 * open for a long run, so growth between launches and growth within a launch show up separately. A
 * failed play, launch or loop ends the work early, and the memory line is printed only when
 * everything succeeded.
 */
#include "Playthroughs.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "GameSession.h"

namespace {

using Playthrough = Playthroughs::Playthrough;

// A scene may appear in several rows, since each row is a launch of its own. The row count, 14
// here, is also printed as the launches a round makes.
const Playthrough kPlaythroughs[] = {
    {"", "way_in.script"},
    {"GamePlaySceneFirst", "chapter1.script"},
    {"GamePlaySceneSecond", "chapter2.script"},
    {"GamePlaySceneThird", "chapter3.script"},
    {"GamePlaySceneFourth", "chapter4.script"},
    {"GamePlaySceneFifth", "chapter5.script"},
    {"GamePlaySceneSixth", "chapter6.script"},
    {"GamePlaySceneSeventh", "chapter7.script"},
    {"GamePlaySceneEight", "chapter8.script"},
    {"GamePlaySceneNinth", "chapter9.script"},
    {"GamePlaySceneTenth", "chapter10.script"},
    {"GamePlaySceneFirst", "exit_panel.script"},
    {"MainMenu", "main_menu.script"},
    {"", "banner.script"},
};

// The second field of statm is the resident size in pages, hence the multiplication. If the file
// can't be read the result is 0, not an error.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

std::span<const Playthrough> Playthroughs::all() { return kPlaythroughs; }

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
        // Hands freed heap pages back to the system first, so the resident figure isn't inflated
        // by memory the allocator merely keeps.
        malloc_trim(0);
        heap[round] = static_cast<double>(mallinfo2().uordblks);
        resident[round] = static_cast<double>(residentBytes());
    }
    // One long launch on the busiest screen of the way in: what grows while the game runs.
    double longRun[2] = {0, 0};
    {
        GameSession session;
        // The added wait outlasts the 12,000 game seconds measured below, so the script doesn't
        // run out midway.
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
    // Linux gives ru_maxrss in kilobytes, so 2,000 prints as 2,048,000 bytes. This peak covers the
    // long launch too.
    std::fprintf(out, "%.0f %.0f %.0f %.0f %.0f %d %.0f %.0f\n", heap[0], resident[0], heap[1], resident[1],
                 static_cast<double>(usage.ru_maxrss) * 1024, static_cast<int>(std::size(kPlaythroughs)), longRun[0],
                 longRun[1]);
    return 0;
}
