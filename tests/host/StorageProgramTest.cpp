// The real program's storage and game data as a phone has them: the writable folder is
// the app's private storage (SDL's preference folder) unless --writable names one, and
// storage that cannot be written leaves the settings in memory for the session; the
// game data is what the build's index names, read through SDL's file access, and a
// missing or garbled index, or a file it names that is gone, never stops the game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TraceFile.h"

namespace fs = std::filesystem;
using testing_support::TraceFile;

class StorageProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        out = fs::path(HOST_TEST_OUTPUT) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(out);
        fs::create_directories(out);
    }
    struct Run {
        int status = -1;
        std::string err;
        TraceFile trace{fs::path()};
    };
    /// Five seconds from launch into the splash, with XDG_DATA_HOME as given.
    Run run(const fs::path& xdg, const std::string& args = "") {
        const std::string cmd = "cd '" + out.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" +
                                xdg.string() + "' '" BRAIDORA_PROGRAM "' --headless --seconds 5 --trace trace.jsonl " +
                                args + " >stdout.txt 2>stderr.txt";
        const int raw = std::system(cmd.c_str());
        Run r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(out / "stderr.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        r.trace = TraceFile(out / "trace.jsonl");
        return r;
    }
    /// The build's game data as hard links, so a file can be taken away cheaply.
    fs::path mirror() {
        const fs::path to = out / "assets";
        for (const auto& e : fs::recursive_directory_iterator(BRAIDORA_ASSETS)) {
            const fs::path rel = fs::relative(e.path(), BRAIDORA_ASSETS);
            if (e.is_directory())
                fs::create_directories(to / rel);
            else
                fs::create_hard_link(e.path(), to / rel);
        }
        return to;
    }
    fs::path out;
};

TEST_F(StorageProgramTest, TheWritableFolderIsTheAppsStorage) {
    const Run r = run(out / "xdg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(out / "xdg" / "braidora" / "settings.db")) << r.err;
}

TEST_F(StorageProgramTest, StorageThatCannotBeWrittenKeepsTheSettingsForTheSession) {
    std::ofstream(out / "blocker") << "a file where the storage's folder would be";
    const Run r = run(out / "blocker");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cannot be written: settings are kept in memory for this session"), std::string::npos)
        << r.err;
    // The launch's settings were written, and the game went on into the splash.
    EXPECT_NE(r.trace.find("setting"), TraceFile::npos);
    EXPECT_NE(r.trace.find("entered", {{"name", "Splash"}}), TraceFile::npos);
    // A folder the player named is another thing: found out at once.
    EXPECT_EQ(run(out / "xdg", "--writable '" + (out / "blocker").string() + "'").status, 2);
}

TEST_F(StorageProgramTest, AFaultyIndexIsSaidAndTheGameStartsWithWhatItFinds) {
    struct Case {
        const char* what;
        void (*fault)(const fs::path& assets);
        const char* said;
        const char* missing;  // a file the trace reports missing, or nullptr
    } cases[] = {
        {"no index", [](const fs::path& a) { fs::remove(a / "index.txt"); }, "cannot be read; the game data is found",
         nullptr},
        {"a garbled index",
         [](const fs::path& a) {
             fs::remove(a / "index.txt");
             std::ofstream(a / "index.txt", std::ios::binary) << std::string("\xff\xfe\x01junk\n../../etc/passwd\n");
         },
         "is damaged (2 lines are not names, 0 names read)", nullptr},
        {"an index naming a file that is gone",
         [](const fs::path& a) { fs::remove(a / "allPubSounds" / "quill-studio.mp3"); }, "allPubSounds/quill-studio.mp3 cannot be read",
         "allPubSounds/quill-studio.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out / "assets");
        c.fault(mirror());
        const Run r = run(out / "xdg", "--assets '" + (out / "assets").string() + "' --writable writable");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find((out / "assets").string()), std::string::npos) << "the message names where";
        EXPECT_NE(r.trace.find("entered", {{"name", "Splash"}}), TraceFile::npos);
        int missing = 0;
        for (const auto& e : r.trace.lines())
            if (e.type == "missing") {
                ++missing;
                EXPECT_EQ(e.text("name"), c.missing ? c.missing : "") << "missing " << e.text("name");
            }
        EXPECT_EQ(missing > 0, c.missing != nullptr);
    }
}
