// Faulty game data: each node, animation, picture and sound a chapter's playthrough
// looks up is taken away in turn (a file removed, a node or an animation renamed in
// its scene-description file), and the playthrough played again on what is left. The
// game must go on without crashing and the trace must say what was missing.
//
// What a chapter looks up comes from a first run with --lookups. By default a sample
// of each kind is swept, to keep CI short; BRAIDORA_FAULTY_DATA=all sweeps everything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Chapter {
    const char* script;
    const char* scene;
};

const Chapter kChapters[] = {
    {"chapter1", "GamePlaySceneFirst"}, {"chapter2", "GamePlaySceneSecond"}, {"chapter3", "GamePlaySceneThird"},
    {"chapter4", "GamePlaySceneFourth"}, {"chapter5", "GamePlaySceneFifth"}, {"chapter6", "GamePlaySceneSixth"},
    {"chapter7", "GamePlaySceneSeventh"}, {"chapter8", "GamePlaySceneEight"}, {"chapter9", "GamePlaySceneNinth"},
    {"chapter10", "GamePlaySceneTenth"},
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
    int status = -1;
    std::string log;
    std::string trace;
};

Outcome play(const Chapter& c, const fs::path& out, const fs::path& assets, const std::string& extra = "") {
    std::error_code ec;
    fs::remove_all(out / "writable", ec);
    fs::create_directories(out);
    const std::string command = "cd '" + out.string() + "' && '" BRAIDORA_PROGRAM "' --headless --scene " + c.scene +
                                " --script '" PLAYTHROUGH_SCRIPTS "/" + c.script + ".script' --assets '" +
                                assets.string() + "' --trace trace.jsonl --writable writable " + extra +
                                " > host.log 2>&1";
    Outcome o;
    o.status = std::system(command.c_str());
    o.log = readAll(out / "host.log");
    o.trace = readAll(out / "trace.jsonl");
    return o;
}

// The game data as hard links to the build's (symbolic ones would resolve back into the
// build's folder), so one file can be taken away or replaced cheaply.
void mirror(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove_all(to, ec);
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        const fs::path rel = fs::relative(e.path(), from);
        if (e.is_directory())
            fs::create_directories(to / rel);
        else
            fs::create_hard_link(e.path(), to / rel);
    }
}

// Renames `"name": "<old>"` in a scene-description file of the mirror (a new file replaces
// its link, so the build's stays as it is); false when the file does not have it.
bool renameIn(const fs::path& file, const std::string& old) {
    const std::string text = readAll(file);
    std::string quoted;
    for (char ch : old) quoted += std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos ? std::string("\\") + ch : std::string(1, ch);
    const std::regex pattern("\"name\"(\\s*):(\\s*)\"" + quoted + "\"");
    if (!std::regex_search(text, pattern)) return false;
    const std::string changed = std::regex_replace(text, pattern, "\"name\"$1:$2\"" + old + "-gone\"");
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << changed;
    return true;
}

struct Fault {
    std::string kind, name;  // as --lookups lists them
};

// Applies the fault to a fresh mirror; false when there is nothing in the game data to
// take away (a node the game builds itself).
bool apply(const Fault& f, const fs::path& data) {
    if (f.kind == "file") {
        std::error_code ec;
        return fs::remove(data / f.name, ec);
    }
    std::string file, name = f.name;
    if (f.kind == "animation") {
        const auto colon = f.name.rfind(':');
        file = f.name.substr(0, colon);
        name = f.name.substr(colon + 1);
    }
    bool changed = false;
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        if (e.path().extension() != ".csb") continue;
        if (!file.empty() && e.path().filename() != fs::path(file).filename()) continue;
        changed = renameIn(e.path(), name) || changed;
    }
    return changed;
}

std::vector<Fault> sample(const std::vector<Fault>& all) {
    const char* mode = std::getenv("BRAIDORA_FAULTY_DATA");
    if (mode && std::string(mode) == "all") return all;
    // One of each kind from the middle of the list: pictures, sounds, scene and particle
    // files, nodes and animations apart.
    std::map<std::string, std::vector<Fault>> byKind;
    for (const Fault& f : all) {
        std::string kind = f.kind;
        if (kind == "file") kind = fs::path(f.name).extension().string();
        byKind[kind].push_back(f);
    }
    std::vector<Fault> picked;
    for (auto& [kind, faults] : byKind) {
        picked.push_back(faults[faults.size() / 2]);
    }
    return picked;
}

}  // namespace

class FaultyGameData : public ::testing::TestWithParam<Chapter> {};

TEST_P(FaultyGameData, EachThingTakenAwayIsReportedMissingAndNothingCrashes) {
    const Chapter& c = GetParam();
    const fs::path out = fs::path(PLAYTHROUGH_OUT) / (std::string("faulty-") + c.script);
    std::error_code ec;
    fs::remove_all(out, ec);

    const Outcome baseline = play(c, out / "baseline", BRAIDORA_ASSETS, "--lookups lookups.txt");
    ASSERT_EQ(baseline.status, 0) << baseline.log;
    std::vector<Fault> all;
    std::ifstream list(out / "baseline" / "lookups.txt");
    for (std::string line; std::getline(list, line);) {
        const auto space = line.find(' ');
        Fault f{line.substr(0, space), line.substr(space + 1)};
        // A file found outside the game data (a photo in the writable folder) is the
        // game's own making, not game data.
        if (f.kind == "file" && f.name.starts_with("/")) continue;
        all.push_back(std::move(f));
    }
    ASSERT_FALSE(all.empty()) << "the first run listed no lookups";

    int swept = 0, nothingToTake = 0, stalled = 0;
    for (const Fault& f : sample(all)) {
        SCOPED_TRACE(f.kind + " " + f.name);
        const fs::path data = out / "data";
        mirror(BRAIDORA_ASSETS, data);
        if (!apply(f, data)) {
            ++nothingToTake;
            continue;
        }
        const Outcome o = play(c, out / "run", data);
        ++swept;
        // Status 3: the script waited for something that never came, as it may when the
        // game data lacks a step's picture or sound; anything else is a crash.
        const bool ended = WIFEXITED(o.status) && (WEXITSTATUS(o.status) == 0 || WEXITSTATUS(o.status) == 3);
        ASSERT_TRUE(ended) << "the game crashed (status " << o.status << "):\n" << o.log.substr(0, 4000);
        stalled += WEXITSTATUS(o.status) == 3;
        EXPECT_EQ(o.log.find("Sanitizer"), std::string::npos) << o.log.substr(0, 4000);
        EXPECT_EQ(o.log.find("runtime error"), std::string::npos) << o.log.substr(0, 4000);
        EXPECT_NE(o.trace.find("\"type\":\"missing\""), std::string::npos) << "nothing was reported missing";
    }
    fs::remove_all(out / "data", ec);
    std::printf("%s: %zu lookups, %d taken away and played (%d of them stopped the script), %d built by the game\n",
                c.script, all.size(), swept, stalled, nothingToTake);
}

INSTANTIATE_TEST_SUITE_P(Chapters, FaultyGameData, ::testing::ValuesIn(kChapters),
                         [](const ::testing::TestParamInfo<Chapter>& info) { return std::string(info.param.script); });
