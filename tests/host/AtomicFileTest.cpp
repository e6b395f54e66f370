/*
 * Drives AtomicFile against a real folder and checks both what it writes and what it refuses to
 * touch. Tests plant plain files, links, FIFOs or folders at the target, call write for a whole
 * file or create for a stream, then read the bytes back. A failed call must leave the target as it
 * was and put its reason in the string passed in. SetUp makes a folder for each test and TearDown
 * removes it, so leftovers can treat an unexpected name there as a forgotten temporary file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "hosts/sdl/AtomicFile.h"

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random number and the process id together keep test processes running at the same
        // time out of each other's folders, which matters because leftovers counts foreign names.
        dir = fs::temp_directory_path() / ("braidora-atomic-" + std::to_string(rd()) + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A file that cannot be opened reads as an empty string, just like an empty file, so
    // expectations compare with text that is not empty to prove the file exists.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    /// Names in the folder other than those given: what a write left behind.
    std::vector<std::string> leftovers(std::initializer_list<std::string> known) {
        std::vector<std::string> out;
        // The iterator lists links by their own name without following them, so a dangling link is
        // seen too.
        for (auto& e : fs::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
        }
        return out;
    }
    fs::path dir;
};

TEST_F(AtomicFileTest, ReplacesAPlainFileWhole) {
    // Waited onto the disk or not, the same file in the same place.
    for (AtomicFile::Sync sync : {AtomicFile::Sync::Disk, AtomicFile::Sync::None}) {
        // The unnamed stream closes at the end of the statement, so "old" is in the file before
        // write runs. Both files are reset in each round: a.png tests replacing, b.png tests
        // creating.
        std::ofstream(dir / "a.png") << "old";
        fs::remove(dir / "b.png");
        std::string why;
        ASSERT_TRUE(AtomicFile::write((dir / "a.png").string(), "new picture", why, sync)) << why;
        EXPECT_EQ(read(dir / "a.png"), "new picture");
        ASSERT_TRUE(AtomicFile::write((dir / "b.png").string(), "fresh", why, sync)) << why;
        EXPECT_EQ(read(dir / "b.png"), "fresh");
        EXPECT_TRUE(leftovers({"a.png", "b.png"}).empty());
    }
}

TEST_F(AtomicFileTest, WhatIsNotAPlainFileAtTheTargetIsLeftAlone) {
    std::ofstream(dir / "victim") << "keep";
    fs::create_directory(dir / "folder.png");
    // The link leads to an existing file, so a write that followed it would succeed and show up as
    // a changed victim.
    fs::create_symlink(dir / "victim", dir / "link.png");
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    for (const char* name : {"folder.png", "link.png", "pipe.png"}) {
        SCOPED_TRACE(name);
        std::string why;
        EXPECT_FALSE(AtomicFile::write((dir / name).string(), "picture", why));
        EXPECT_EQ(why, "something other than a plain file stands there");
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
    // This looks at the link itself, so it fails if a plain file has taken the link's place.
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.png"));
    EXPECT_EQ(read(dir / "victim"), "keep");
}

TEST_F(AtomicFileTest, ALinkPlantedAtTheOldTemporaryNameRedirectsNothing) {
    std::ofstream(dir / "victim") << "keep";
    // A writer that opened this predictable name would follow the link into victim, and renaming
    // the link afterwards would leave shot.png a link. The checks below cover both outcomes.
    fs::create_symlink(dir / "victim", dir / "shot.png.tmp");
    std::string why;
    ASSERT_TRUE(AtomicFile::write((dir / "shot.png").string(), "picture", why)) << why;
    EXPECT_EQ(read(dir / "victim"), "keep");
    EXPECT_EQ(read(dir / "shot.png"), "picture");
    EXPECT_FALSE(fs::is_symlink(dir / "shot.png"));
}

TEST_F(AtomicFileTest, AFailedFillLeavesTheOldFileAndNoTemporary) {
    std::ofstream(dir / "a.png") << "old";
    std::string why;
    // This form takes a callback that fills the open file. Returning false abandons the write, and
    // the text put in err comes out in why. Some bytes are written first, so the test shows that
    // partial output does not reach a.png.
    EXPECT_FALSE(AtomicFile::write(
        (dir / "a.png").string(),
        [](std::FILE* out, std::string& err) {
            std::fputs("half a pic", out);
            err = "the encoder gave up";
            return false;
        },
        why));
    EXPECT_EQ(why, "the encoder gave up");
    EXPECT_EQ(read(dir / "a.png"), "old");
    EXPECT_TRUE(leftovers({"a.png"}).empty());
    // A missing parent folder makes the write fail; it is not created on the way.
    EXPECT_FALSE(AtomicFile::write((dir / "nofolder" / "a.png").string(), "x", why));
}

// Any legal name can be written: the temporary name beside it must fit in a folder too.
TEST_F(AtomicFileTest, NamesUpToTheSystemsLongestAreWritten) {
    // The lengths crowd towards 255 because a suffix added to the name overflows there: 250
    // characters plus 6 is already 256.
    for (std::size_t length : {1u, 200u, 247u, 248u, 250u, 254u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        std::string why;
        ASSERT_TRUE(AtomicFile::write((dir / name).string(), "picture", why)) << why;
        EXPECT_EQ(read(dir / name), "picture");
        // Dropping the first letter and adding a "t" gives a different name of the same length, so
        // create meets the same limit as write. For length 1 the rest is empty and the name is
        // just "t".
        std::FILE* f = AtomicFile::create((dir / (name.substr(1) + "t")).string(), why);
        ASSERT_NE(f, nullptr) << why;
        std::fclose(f);
        EXPECT_TRUE(leftovers({name, name.substr(1) + "t"}).empty());
        fs::remove(dir / name);
        fs::remove(dir / (name.substr(1) + "t"));
    }
    std::string why;
    // One character over the limit must fail with the system's own error text rather than be
    // shortened silently.
    EXPECT_FALSE(AtomicFile::write((dir / std::string(256, 'n')).string(), "picture", why));
    EXPECT_EQ(why, "File name too long");
    // The temporary name for a target of full length is itself exactly 255 long, so it has to
    // replace part of the name instead of extending it.
    EXPECT_EQ(fs::path(AtomicFile::temporaryName((dir / std::string(255, 'n')).string())).filename().string().size(), 255u);
}

// A file written as the run goes is made the same way: it is at its name at once, and
// what stands there that is not a plain file (a FIFO would block the open) is left.
TEST_F(AtomicFileTest, AStreamedFileIsThereAtOnceAndReplacesOnlyAPlainFile) {
    std::ofstream(dir / "trace.jsonl") << "old trace";
    std::string why;
    std::FILE* f = AtomicFile::create((dir / "trace.jsonl").string(), why);
    ASSERT_NE(f, nullptr) << why;
    std::fputs("line 1\n", f);
    // Without the flush the line could still sit in the stdio buffer, and the read below, made
    // while the file is open, would find nothing.
    std::fflush(f);
    EXPECT_EQ(read(dir / "trace.jsonl"), "line 1\n") << "readable while the run goes";
    std::fclose(f);
    EXPECT_TRUE(leftovers({"trace.jsonl"}).empty());

    std::ofstream(dir / "victim") << "keep";
    fs::create_symlink(dir / "victim", dir / "link.jsonl");
    // A check that follows links would report nothing here, and opening for writing through the
    // link would create "nowhere". The link itself must count as something standing there.
    fs::create_symlink(dir / "nowhere", dir / "dangling.jsonl");
    ASSERT_EQ(::mkfifo((dir / "pipe.jsonl").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.jsonl");
    for (const char* name : {"link.jsonl", "dangling.jsonl", "pipe.jsonl", "folder.jsonl"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AtomicFile::create((dir / name).string(), why), nullptr);
        EXPECT_EQ(why, "something other than a plain file stands there");
    }
    EXPECT_EQ(read(dir / "victim"), "keep");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.jsonl"));
    EXPECT_TRUE(leftovers({"trace.jsonl", "victim", "link.jsonl", "dangling.jsonl", "pipe.jsonl", "folder.jsonl"}).empty());
}
