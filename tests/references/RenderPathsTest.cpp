// Every playthrough's screens drawn by both paths, GL ES and software, held against
// each other shot by shot: the same frame must look the same whichever path drew it.
// The traces must be the same byte for byte: drawing never changes what the game does.
// A machine with no GL ES context fails here, naming what it lacks.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/desktop/OffscreenCanvas.h"
#include "support/ShotComparison.h"

namespace fs = std::filesystem;

namespace {

struct Playthrough {
    const char* script;  // in the playthroughs' folder, or this one's
    const char* options;
};

// What each script needs to be launched with; every shot it takes is compared.
const Playthrough kRuns[] = {
    {"way_in", ""},
    {"banner", ""},
    {"main_menu", "--scene MainMenu"},
    {"exit_panel", "--scene GamePlaySceneFirst"},
    {"chapter1", "--scene GamePlaySceneFirst"},
    {"chapter2", "--scene GamePlaySceneSecond"},
    {"chapter3", "--scene GamePlaySceneThird"},
    {"chapter4", "--scene GamePlaySceneFourth"},
    {"chapter5", "--scene GamePlaySceneFifth"},
    {"chapter6", "--scene GamePlaySceneSixth"},
    {"chapter7", "--scene GamePlaySceneSeventh"},
    {"chapter8", "--scene GamePlaySceneEight"},
    {"chapter9", "--scene GamePlaySceneNinth"},
    {"chapter10", "--scene GamePlaySceneTenth"},
    {"render_moments", ""},
};

void PrintTo(const Playthrough& r, std::ostream* os) { *os << r.script; }

std::string scriptPath(const Playthrough& r) {
    const fs::path here = fs::path(REFERENCES_DIR) / (std::string(r.script) + ".script");
    return fs::exists(here) ? here.string() : std::string(PLAYTHROUGHS_DIR) + "/" + r.script + ".script";
}

std::vector<std::string> shotsOf(const std::string& script) {
    std::vector<std::string> out;
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb, file;
        if (words >> verb >> file && verb == "shot") out.push_back(file);
    }
    return out;
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Plays `run` on `path` in `out`; the host's status.
int play(const Playthrough& run, const char* path, const fs::path& out) {
    fs::create_directories(out);
    const std::string cmd = "cd '" + out.string() + "' && env -u DISPLAY '" BRAIDORA_PROGRAM "' --headless --renderer " +
                            path + " --script '" + scriptPath(run) + "' --trace trace.jsonl --writable data " +
                            run.options + " >host.log 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

TEST(RenderPathsTest, AGlesContextCanBeHadHeadless) {
    OffscreenCanvas canvas;
    std::string why;
    EXPECT_TRUE(canvas.create(960, 640, RenderPath::gles, why)) << why;
}

class RenderPathsTest : public testing::TestWithParam<Playthrough> {};

TEST_P(RenderPathsTest, BothPathsDrawTheSameScreensAndPlayTheSameGame) {
    const Playthrough& run = GetParam();
    const std::vector<std::string> shots = shotsOf(scriptPath(run));
    ASSERT_FALSE(shots.empty()) << scriptPath(run) << " takes no shot";
    char pattern[] = "/tmp/braidora-paths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path out = pattern;
    ASSERT_EQ(play(run, "gles", out / "gles"), 0) << "see " << out / "gles" / "host.log";
    ASSERT_EQ(play(run, "software", out / "software"), 0) << "see " << out / "software" / "host.log";
    EXPECT_EQ(read(out / "gles" / "trace.jsonl"), read(out / "software" / "trace.jsonl"))
        << "the traces differ: " << out / "gles" / "trace.jsonl" << " " << out / "software" / "trace.jsonl";

    bool failed = false;
    for (const std::string& shot : shots) {
        const fs::path gles = out / "gles" / shot, software = out / "software" / shot;
        const fs::path difference = out / (fs::path(shot).stem().string() + ".difference.png");
        const ShotComparison::Result r =
            ShotComparison::compareFrames(gles.string(), software.string(), difference.string(), {});
        std::printf("%s %s: %.3f%% of the pixels differ\n", run.script, shot.c_str(), r.share * 100);
        EXPECT_TRUE(r.same) << run.script << " " << shot << ": " << r.why << "\n  gles: " << gles
                            << "\n  software: " << software;
        failed |= !r.same;
    }
    // The game's own captures, read back from the frame each path drew.
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(out / "gles" / "data", ec)) {
        if (entry.path().extension() != ".png") continue;
        const fs::path software = out / "software" / fs::relative(entry.path(), out / "gles");
        ASSERT_TRUE(fs::exists(software)) << software << " was not captured on the software path";
        const ShotComparison::Result r = ShotComparison::compareFrames(
            entry.path().string(), software.string(), (out / "capture.difference.png").string(), {});
        std::printf("%s capture %s: %.3f%% of the pixels differ\n", run.script, entry.path().filename().c_str(),
                    r.share * 100);
        EXPECT_TRUE(r.same) << run.script << " capture " << entry.path() << ": " << r.why;
        failed |= !r.same;
    }
    // What a person needs to see a failure stays; a pass leaves nothing behind.
    if (!failed && !HasFailure()) fs::remove_all(out);
}

INSTANTIATE_TEST_SUITE_P(Playthroughs, RenderPathsTest, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<Playthrough>& info) { return std::string(info.param.script); });
