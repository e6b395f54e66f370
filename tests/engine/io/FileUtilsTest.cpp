/*
 * Builds small game-data folders on disk, points the FileUtils singleton at them and checks which
 * names its lookups then give. The index is made in two ways: setDefaultRoot walks the folder,
 * while indexGameData reads a list of names from a file inside it and falls back on the walk when
 * that list is missing or damaged. FileUtils and Trace are shared by the whole process, so a test
 * has to index again after changing the disk, and clear the trace before it looks for a line that
 * an earlier case may have logged too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/FileUtils.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using eng::FileUtils;
using testing_support::EngineFixture;

class FileUtilsTest : public EngineFixture {
protected:
    fs::path data() const { return dir / "data"; }
    // Makes the parent folders first, because an ofstream does not create them and would fail
    // without a word.
    void file(const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    // rfind from position 0 can match only at the start, so this is a prefix test and not a
    // search.
    bool logged(const std::string& start) {
        for (auto& t : textsOf("log", "text"))
            if (t.rfind(start, 0) == 0) return true;
        return false;
    }
};

// Folder links in the game data are not followed: neither back into it (two links to
// "." made the index walk exponential) nor out of it (to "/usr", the whole disk).
TEST_F(FileUtilsTest, TheIndexFollowsNoFolderLinks) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; both folders
        // reach them as arguments.
        void (*plant)(const fs::path& data, const fs::path& outside);
        const char* unreachable;
    } cases[] = {
        {"a link out of the game data",
         [](const fs::path& d, const fs::path& out) { fs::create_directory_symlink(out, d / "out"); }, "out/far.png"},
        {"a link to an outside folder holding a link back",
         [](const fs::path& d, const fs::path& out) {
             // The two links form a ring: data/out leads outside and outside/back leads into data
             // again, so out/back/a/near.png would be another name for a/near.png.
             fs::create_directory_symlink(out, d / "out");
             fs::create_directory_symlink(d, out / "back");
         },
         "out/back/a/near.png"},
        {"two links to the folder itself",
         [](const fs::path& d, const fs::path&) {
             // A relative target is resolved from the folder that holds the link, so both links
             // mean data itself. A walk following them would meet 2 folders, then 4, then 8.
             fs::create_directory_symlink(".", d / "self1");
             fs::create_directory_symlink(".", d / "self2");
         },
         "self1/self2/a/near.png"},
        {"a link to a folder inside", [](const fs::path& d, const fs::path&) { fs::create_directory_symlink("a", d / "alias"); },
         "alias/near.png"},
    };
    for (auto& c : cases) {
        // Two cases plant a link named out, and creating a link over an existing name throws, so
        // both folders are emptied each time. remove_all deletes a link itself, not what it points
        // to.
        fs::remove_all(data());
        fs::remove_all(dir / "outside");
        file(data() / "a" / "near.png");
        file(dir / "outside" / "far.png");
        c.plant(data(), dir / "outside");
        eng::Trace::instance().clear();
        auto& files = FileUtils::instance();
        // The walk happens inside this call, so the links have to be planted before it.
        files.setDefaultRoot(data().string());
        EXPECT_TRUE(files.exists("a/near.png")) << c.what;
        EXPECT_FALSE(files.exists(c.unreachable)) << c.what;
        EXPECT_FALSE(files.exists("out/far.png")) << c.what;
        EXPECT_TRUE(logged("game data: the folder link ")) << c.what;
    }
    // A link to a file is a file of the game data.
    fs::remove_all(data());
    file(dir / "outside" / "far.png");
    fs::create_directories(data());
    fs::create_symlink(dir / "outside" / "far.png", data() / "linked.png");
    FileUtils::instance().setDefaultRoot(data().string());
    EXPECT_TRUE(FileUtils::instance().exists("linked.png"));
}

TEST_F(FileUtilsTest, TheIndexStopsAtItsDepthAndSize) {
    fs::path deepest = data();
    // One folder more than the limit, with a file at each level, so just the last file lies too
    // deep.
    for (int i = 0; i < FileUtils::kMaxIndexDepth + 1; ++i) {
        deepest /= "d";
        file(deepest / "f.png");
    }
    auto& files = FileUtils::instance();
    files.setDefaultRoot(data().string());
    std::string name;
    // The checks add the last folders to this prefix. Were the limit 3, it would be "d/d/", giving
    // d/d/d/f.png at depth three and d/d/d/d/f.png at depth four.
    for (int i = 0; i < FileUtils::kMaxIndexDepth - 1; ++i) name += "d/";
    EXPECT_TRUE(files.exists(name + "d/f.png")) << "as deep as allowed";
    EXPECT_FALSE(files.exists(name + "d/d/f.png")) << "one deeper";
    EXPECT_TRUE(logged("game data: ")) << "one folder too deep is said";

    fs::remove_all(data());
    fs::create_directories(data() / "many");
    // Together with the folder "many" these files make one entry more than the limit, so one of
    // them must be left out.
    for (std::size_t i = 0; i < FileUtils::kMaxIndexEntries; ++i) std::ofstream(data() / "many" / std::to_string(i));
    eng::Trace::instance().clear();
    files.setDefaultRoot(data().string());
    EXPECT_TRUE(logged("game data: " + data().string() + "/ holds more than 20000 files and folders"));
    int found = 0;
    // Adds one for each name found. The sum is checked and not the names, since the order in which
    // a folder is walked, and so which file is dropped, is not fixed.
    for (std::size_t i = 0; i < FileUtils::kMaxIndexEntries; ++i) found += files.exists("many/" + std::to_string(i));
    EXPECT_EQ(found, static_cast<int>(FileUtils::kMaxIndexEntries) - 1) << "the folder itself is one of the entries";
}

// The build's index is what the game data is: a file beside it but not in it is not
// found, a name in it whose file is gone is missing (once, with a log line) and never
// read, and a missing or garbled index is said, naming it, the folder walked instead
// or as well, so the game starts with what there is.
TEST_F(FileUtilsTest, TheGameDataIsWhatItsIndexNames) {
    auto& files = FileUtils::instance();
    const std::string index = (data() / FileUtils::kIndexFile).string();
    const auto writeIndex = [&](const std::string& text) { std::ofstream(index, std::ios::binary) << text; };
    file(data() / "a" / "listed.png");
    file(data() / "unlisted.png");
    file(data() / "sounds" / "s.mp3");

    // A good index holds a comment, a line ended by \r\n and an empty line, none of which counts
    // as damage. unlisted.png is left out although it is on disk, and gone.png is named without a
    // file.
    writeIndex("# made by the build\na/listed.png\r\nsounds/s.mp3\n\ngone.png\n");
    files.indexGameData(data().string());
    files.addSearchPath("sounds");
    EXPECT_TRUE(textsOf("log", "text").empty()) << textsOf("log", "text").front();
    EXPECT_EQ(files.fullPathFor("a/listed.png"), (data() / "a" / "listed.png").string());
    EXPECT_EQ(files.fullPathFor("s.mp3"), (data() / "sounds" / "s.mp3").string()) << "inside a searched folder";
    EXPECT_EQ(files.findPath("unlisted.png"), "") << "the index is the game data, not the folder";
    EXPECT_EQ(files.findPath("gone.png"), data().string() + "/gone.png") << "a plain lookup trusts the index";
    // fullPathFor notices that the file is gone: three calls give three "missing" events but a
    // single log line.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(files.fullPathFor("gone.png"), "");
    EXPECT_EQ(countOf("missing", "name", "gone.png"), 3);
    EXPECT_EQ(countOf("log", "text", "game data: " + data().string() + "/gone.png cannot be read"), 1);
    EXPECT_EQ(files.findPath("gone.png"), "") << "once found unreadable, no lookup gives it";

    struct Case {
        const char* what;
        bool write;
        // A std::string, since the junk holds zero bytes that would end a C string. Split at \n
        // the junk makes four lines, all rejected; of the six names in the last case only
        // a/listed.png is accepted, which leaves five.
        std::string text;
        const char* said;
    } cases[] = {
        {"no index", false, "", " cannot be read; the game data is found by walking its folder"},
        {"an index of junk", true, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "\xff\xfe\n\x01\x02",
         " is damaged (4 lines are not names, 0 names read)"},
        {"names that climb out or are absolute", true,
         "a/listed.png\n../outside.png\n/etc/passwd\na//b.png\n./a/listed.png\nback\\slash.png\n",
         " is damaged (5 lines are not names, 1 names read)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(index);
        if (c.write) writeIndex(c.text);
        eng::Trace::instance().clear();
        files.indexGameData(data().string());
        EXPECT_TRUE(logged("game data: the index " + index + c.said)) << textsOf("log", "text").front();
        EXPECT_NE(files.fullPathFor("a/listed.png"), "");
        EXPECT_NE(files.fullPathFor("unlisted.png"), "") << "the folder walked for what the index lost";
        EXPECT_EQ(files.fullPathFor("../outside.png"), "");
    }
    // After the loop the trace is that of the last case, whose second line, ../outside.png, is its
    // first rejected name.
    EXPECT_TRUE(logged("game data: line 2 of the index " + index + " is not a name of the game data"));
}
