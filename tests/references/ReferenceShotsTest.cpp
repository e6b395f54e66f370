// The playthroughs' key screens against their reference pictures (references.txt):
// each playthrough runs headless in a folder of its own, and every shot listed is
// compared with ShotComparison. A shot that differs leaves the run's folder behind
// with the new shot and its difference picture, and says where.
//
// BRAIDORA_UPDATE_REFERENCES=1 writes the new shots over the references instead
// (scripts/update-references.sh).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/sdl/RenderPath.h"
#include "support/ShotComparison.h"

namespace fs = std::filesystem;

namespace {

struct Playthrough {
    std::string script;
    std::string options;
    std::vector<std::string> shots;
};

// Test names and messages show a playthrough by its script.
void PrintTo(const Playthrough& p, std::ostream* os) { *os << p.script; }

// A single entry named "references.txt" with no shots, whose `options` say what is wrong with the list.
std::vector<Playthrough> broken(const std::string& why) { return {Playthrough{"references.txt", why, {}}}; }

// The list, or broken().
std::vector<Playthrough> readList() {
    std::vector<Playthrough> out;
    std::ifstream in(REFERENCES_DIR "/references.txt");
    if (!in) return broken("cannot be read");
    std::map<std::string, std::size_t> index;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string script, shot, word, options;
        if (!(words >> script)) continue;
        if (!(words >> shot)) return broken("line " + std::to_string(number) + " names no shot");
        while (words >> word) options += (options.empty() ? "" : " ") + word;
        auto [it, added] = index.emplace(script, out.size());
        if (added) out.push_back({script, options, {}});
        Playthrough& p = out[it->second];
        if (p.options != options)
            return broken("line " + std::to_string(number) + ": " + script + " launched two ways");
        p.shots.push_back(shot);
    }
    return out;
}

bool updating() {
    const char* v = std::getenv("BRAIDORA_UPDATE_REFERENCES");
    return v && std::string(v) == "1";
}

}  // namespace

class ReferenceShotsTest : public ::testing::TestWithParam<Playthrough> {};

TEST_P(ReferenceShotsTest, KeyScreensLookLikeTheirReferences) {
    const Playthrough& p = GetParam();
    ASSERT_FALSE(p.shots.empty()) << p.script << ": " << p.options;
    // The references are made on the path headless runs draw with by default; every path
    // this build draws with must match them.
    const std::vector<RenderPath> paths = updating() ? std::vector<RenderPath>{headlessDefaultPath()} : checkedPaths();
    for (RenderPath path : paths) {
        SCOPED_TRACE(renderPathName(path));
        char pattern[] = "/tmp/braidora-shots-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const fs::path out = pattern;
        const std::string cmd = "cd '" + out.string() + "' && env -u DISPLAY '" BRAIDORA_PROGRAM "' --headless --renderer " +
                                renderPathName(path) + " --script '" + std::string(PLAYTHROUGHS_DIR) + "/" + p.script +
                                ".script' --writable data " + p.options + " >host.log 2>&1";
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "the playthrough did not finish; see " << out / "host.log";

        bool failed = false;
        for (const std::string& shot : p.shots) {
            const fs::path reference = fs::path(REFERENCES_DIR) / p.script / shot;
            const fs::path taken = out / shot;
            if (updating()) {
                fs::create_directories(reference.parent_path());
                std::string why;
                EXPECT_TRUE(ShotComparison::makeReference(taken.string(), reference.string(),
                                                          ShotComparison::Options{}.shrink, why))
                    << why;
                continue;
            }
            const fs::path difference = out / (fs::path(shot).stem().string() + ".difference.png");
            const ShotComparison::Result r = ShotComparison::compare(reference.string(), taken.string(), difference.string());
            EXPECT_TRUE(r.same) << p.script << " " << shot << " (" << renderPathName(path) << "): " << r.why
                                << "\n  new shot: " << taken << "\n  reference: " << reference
                                << "\n  (an intended change? scripts/update-references.sh makes the references again)";
            failed |= !r.same;
        }
        // What a person needs to see a failure stays; a pass leaves nothing behind.
        if (!failed) fs::remove_all(out);
    }
}

INSTANTIATE_TEST_SUITE_P(Playthroughs, ReferenceShotsTest, ::testing::ValuesIn(readList()),
                         [](const ::testing::TestParamInfo<Playthrough>& info) {
                             std::string name;
                             for (char c : info.param.script) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
