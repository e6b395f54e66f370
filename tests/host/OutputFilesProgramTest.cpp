// Every file the program writes, as the program writes it: none may be the script
// being played, none follows a link or waits on a FIFO, and any legal name will do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

// Each test gets a new folder and runs the built program inside it through the shell, so relative
// names in the arguments land there.
class OutputFilesProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be an array of its own and not
        // a pointer to a literal.
        char pattern[] = "/tmp/braidora-outputs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        out = pattern;
    }
    void TearDown() override {
        // A failed test leaves its folder and files standing. This also covers a failed mkdtemp,
        // when out is still empty.
        if (!HasFailure()) fs::remove_all(out);
    }

    struct Run {
        // -1 means the shell did not exit normally, or that nothing ran.
        int status = -1;
        std::string err;
    };
    // A bound against a run that blocks on a FIFO, not a measurement.
    Run run(const std::string& args) {
        // args goes in unquoted, so the shell splits it into words. A run that timeout has to end
        // gives status 124, which matches none of the statuses expected here.
        const std::string cmd = "cd '" + out.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 '" BRAIDORA_PROGRAM
                                "' --headless --writable '" + (out / "data").string() + "' " + args + " >/dev/null 2>'" +
                                (out / "stderr.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        Run r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = read(out / "stderr.txt");
        return r;
    }
    // A file that cannot be opened reads as an empty string.
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path out;
};

namespace {
const char* const kOutputs[] = {"--trace", "--trace-events", "--lookups", "--record"};
}

TEST_F(OutputFilesProgramTest, NoOutputMayBeTheScriptBeingPlayed) {
    const std::string script = "wait 0.2\n";
    std::ofstream(out / "session.script") << script;
    // A hard link is a second name for the same file, so comparing path texts would not show that
    // it is the script.
    fs::create_hard_link(out / "session.script", out / "alias.script");
    for (const char* option : kOutputs) {
        for (const char* name : {"./session.script", "alias.script"}) {
            SCOPED_TRACE(std::string(option) + " " + name);
            Run r = run(std::string("--script session.script ") + option + " " + name);
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(r.err.find(std::string(option) + " " + name + " is the script being played"), std::string::npos)
                << r.err;
            // Read after each run, since merely opening the script for writing could have emptied
            // it.
            EXPECT_EQ(read(out / "session.script"), script);
        }
    }
    // Nor a shot or a dump the script itself asks for.
    for (const char* verb : {"shot", "dump"}) {
        SCOPED_TRACE(verb);
        const std::string own = std::string("wait 0.2\n") + verb + " ./alias.script\n";
        // The old alias must go first: create_hard_link fails on a name already taken, and in the
        // first round it still belongs to session.script.
        fs::remove(out / "alias.script");
        std::ofstream(out / "own.script") << own;
        fs::create_hard_link(out / "own.script", out / "alias.script");
        Run r = run("--script own.script");
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(std::string("own.script:2: ") + verb + " ./alias.script is the script being played"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(read(out / "own.script"), own);
    }
}

TEST_F(OutputFilesProgramTest, NoOutputFollowsALinkOrWaitsOnAFifo) {
    std::ofstream(out / "victim") << "keep";
    fs::create_symlink(out / "victim", out / "link.out");
    // Writing through this link would create "nowhere", which is looked for at the end.
    fs::create_symlink(out / "nowhere", out / "dangling.out");
    // Nobody reads this pipe, so a plain open for writing would wait until the timeout.
    ASSERT_EQ(::mkfifo((out / "pipe.out").c_str(), 0600), 0);
    for (const char* option : kOutputs) {
        for (const char* name : {"link.out", "dangling.out", "pipe.out"}) {
            SCOPED_TRACE(std::string(option) + " " + name);
            Run r = run(std::string("--seconds 0.2 ") + option + " " + name);
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(r.err.find(std::string(name) + " cannot be written: something other than a plain file stands there"),
                      std::string::npos)
                << r.err;
        }
    }
    EXPECT_EQ(read(out / "victim"), "keep");
    EXPECT_FALSE(fs::exists(out / "nowhere"));
    EXPECT_TRUE(fs::is_fifo(out / "pipe.out"));
    // is_symlink looks at the link itself, so a link replaced by a plain file would fail here.
    EXPECT_TRUE(fs::is_symlink(out / "link.out"));
}

// The longest names a folder takes: the temporary name beside each must fit as well.
TEST_F(OutputFilesProgramTest, EveryOutputTakesAnyLegalName) {
    // 255 bytes is the longest name common Linux file systems take. At 248 only 7 more characters
    // fit, and at 255 none, so a temporary name made by adding a longer ending would fail.
    for (std::size_t length : {248u, 255u}) {
        SCOPED_TRACE(length);
        // The ending counts towards the length: 248 with ".png" is 244 letters and 4 more.
        auto name = [length](char c, const std::string& end) { return std::string(length - end.size(), c) + end; };
        const std::string shot = name('s', ".png"), dump = name('d', ".json"), trace = name('t', ".jsonl"),
                          events = name('e', ".json"), lookups = name('l', ".txt"), record = name('r', ".script");
        // The script asks for the shot and the dump and the options for the other four files, so
        // one run writes all six.
        std::ofstream(out / "session.script") << "wait 1\nshot " << shot << "\ndump " << dump << "\n";
        Run r = run("--script session.script --trace " + trace + " --trace-events " + events + " --lookups " + lookups +
                    " --record " + record);
        EXPECT_EQ(r.status, 0) << r.err;
        for (const std::string& f : {shot, dump, trace, events, lookups, record}) {
            // The first letter is enough to tell which file is empty, as each name is filled with
            // its own.
            EXPECT_GT(fs::file_size(out / f), 0u) << f.substr(0, 1);
            fs::remove(out / f);
        }
    }
}

// Every setting of every run would be lost without a word.
TEST_F(OutputFilesProgramTest, AWritableFolderTheStoreCannotOpenInStopsTheLaunch) {
    // Each added part has 100 letters, a legal name, so only the whole path is long. It grows from
    // 30 characters by 101 a round and stops at 535, far below the 4096 Linux allows.
    std::string folder = (out / "w").string();
    while (folder.size() < 515) folder += "/" + std::string(100, 'w');
    // run() always passes its own --writable, so the command is built here with the long folder
    // instead.
    const std::string cmd = "cd '" + out.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 '" BRAIDORA_PROGRAM
                            "' --headless --seconds 0.5 --writable '" + folder + "' >/dev/null 2>'" +
                            (out / "stderr.txt").string() + "'";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    const std::string err = read(out / "stderr.txt");
    // Both lines must name the folder: the one about opening the database and the one about why
    // the launch stops.
    EXPECT_NE(err.find("settings: could not open " + folder + "/settings.db"), std::string::npos) << err;
    EXPECT_NE(err.find("the settings cannot be kept in the writable folder " + folder), std::string::npos) << err;
}
