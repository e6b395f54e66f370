// The soak: the whole game played three times over in one headless process (the way
// in, then chapters 1 to 10 chained by their next buttons, home to the map, again),
// its resident memory taken at the end of each round. Nothing may grow while the game
// runs: no round adds to the one before it as a leak would (see the end).
//
// The script is put together from the chapters' own playthrough scripts, so it follows
// whatever they follow; pictures and dumps are left out.
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> linesOf(const std::string& script) {
    std::ifstream in(fs::path(PLAYTHROUGH_SCRIPTS) / script);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("shot ", 0) == 0 || line.rfind("dump ", 0) == 0) continue;
        // Photographs are taken as the chapters ask, but a chapter's wait for its own is
        // played as a pause: the soak is about memory, not about which photo came when.
        if (line.rfind("waitfor capture", 0) == 0) line = "wait 1";
        out.push_back(line);
    }
    return out;
}

// A chapter's script as played after the one before: that one already waited for this
// chapter's entry, so its opening wait for it goes.
std::vector<std::string> chained(const std::string& script) {
    std::vector<std::string> l = linesOf(script);
    if (!l.empty() && l.front().rfind("waitfor entered ", 0) == 0) l.erase(l.begin());
    return l;
}

std::string soakScript(int rounds) {
    std::ostringstream s;
    // The way in, up to the map.
    for (const std::string& line : linesOf("way_in.script")) {
        if (line == "tap @Button_0") break;
        s << line << "\n";
    }
    for (int round = 1; round <= rounds; ++round) {
        s << "tap @Button_0\n";
        for (int chapter = 1; chapter <= 10; ++chapter) {
            const std::string file = "chapter" + std::to_string(chapter) + ".script";
            for (const std::string& line : chapter == 1 ? linesOf(file) : chained(file)) {
                // Chapter 10's playthrough replays from the snapshot screen; the soak goes home.
                if (chapter == 10 && line == "tap 84 220") break;
                s << line << "\n";
            }
            if (chapter == 7) {
                // Chapter 7's playthrough stops at its popup; the next button goes on.
                s << "tap @levelUpMenu/next\nwaitfor entered name=GamePlaySceneEight timeout 3\nwait 1\n";
            }
        }
        // From the snapshot screen home to the main menu, and on to the map for the next round.
        // The snapshot screen opens its touch gate 2.5 s after its entry.
        s << "wait 2\ntap @#0/[home.png]\nwaitfor entered name=MainMenu timeout 3\nwait 6\n"
             "tap @playBtn\nwaitfor entered name=GamePlaySceneSelection timeout 3\n"
             "waitfor timeline anim=textAndHouse timeout 4\nwait 1\n";
        s << "memory round" << round << "\n";
    }
    return s.str();
}

}  // namespace

TEST(Soak, ThreeRoundsOfTheWholeGameInOneProcessDoNotGrow) {
    const fs::path out = fs::path(PLAYTHROUGH_OUT) / "soak";
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);
    std::ofstream(out / "soak.script") << soakScript(3);

    const std::string command = "cd '" + out.string() + "' && '" BRAIDORA_PROGRAM
                                "' --headless --script soak.script --trace trace.jsonl --writable writable"
                                " > host.log 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logFile(out / "host.log");
    std::string why;
    for (std::string line; std::getline(logFile, line);)
        if (line.find("soak.script:") != std::string::npos) why = line;
    ASSERT_EQ(status, 0) << "the soak did not finish: " << why << " (see " << out << "/host.log)";

    std::vector<long long> rss;
    std::ifstream trace(out / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        if (line.find("\"type\":\"memory\"") == std::string::npos) continue;
        json_t* event = json_loads(line.c_str(), 0, nullptr);
        rss.push_back(json_integer_value(json_object_get(event, "rss_kb")));
        json_decref(event);
    }
    ASSERT_EQ(rss.size(), 3u);
    std::printf("resident memory after each round: %lld, %lld, %lld KiB\n", rss[0], rss[1], rss[2]);
    // AddressSanitizer holds freed memory back in its quarantine (a quarter of a GB), so
    // there resident memory says nothing about the game; the rounds still run under it.
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr bool kSanitized = true;
#else
    constexpr bool kSanitized = false;
#endif
#else
    constexpr bool kSanitized = false;
#endif
    if (!kSanitized) {
        // What leaks, leaks every round, while resident memory wanders by up to some
        // 2.5 MB from round to round as the allocator and the GL driver hand pages back
        // or keep them (and on 32-bit ARM the first round leaves glibc's pools short of
        // their peak). So growth is each later round adding over 2 MB to the one
        // before, or the last ending over 6 MB beyond the first.
        const bool steady = rss[1] - rss[0] > 2048 && rss[2] - rss[1] > 2048;
        EXPECT_FALSE(steady) << "each round ended with more than 2 MB beyond the one before";
        EXPECT_LE(rss[2] - rss[0], 6144) << "the third round ended with more than 6 MB beyond the first";
    }
}
