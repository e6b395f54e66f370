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
    void file(const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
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
        void (*plant)(const fs::path& data, const fs::path& outside);
        const char* unreachable;
    } cases[] = {
        {"a link out of the game data",
         [](const fs::path& d, const fs::path& out) { fs::create_directory_symlink(out, d / "out"); }, "out/far.png"},
        {"a link to an outside folder holding a link back",
         [](const fs::path& d, const fs::path& out) {
             fs::create_directory_symlink(out, d / "out");
             fs::create_directory_symlink(d, out / "back");
         },
         "out/back/a/near.png"},
        {"two links to the folder itself",
         [](const fs::path& d, const fs::path&) {
             fs::create_directory_symlink(".", d / "self1");
             fs::create_directory_symlink(".", d / "self2");
         },
         "self1/self2/a/near.png"},
        {"a link to a folder inside", [](const fs::path& d, const fs::path&) { fs::create_directory_symlink("a", d / "alias"); },
         "alias/near.png"},
    };
    for (auto& c : cases) {
        fs::remove_all(data());
        fs::remove_all(dir / "outside");
        file(data() / "a" / "near.png");
        file(dir / "outside" / "far.png");
        c.plant(data(), dir / "outside");
        eng::Trace::instance().clear();
        auto& files = FileUtils::instance();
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
    for (int i = 0; i < FileUtils::kMaxIndexDepth + 1; ++i) {
        deepest /= "d";
        file(deepest / "f.png");
    }
    auto& files = FileUtils::instance();
    files.setDefaultRoot(data().string());
    std::string name;
    for (int i = 0; i < FileUtils::kMaxIndexDepth - 1; ++i) name += "d/";
    EXPECT_TRUE(files.exists(name + "d/f.png")) << "as deep as allowed";
    EXPECT_FALSE(files.exists(name + "d/d/f.png")) << "one deeper";
    EXPECT_TRUE(logged("game data: ")) << "one folder too deep is said";

    fs::remove_all(data());
    fs::create_directories(data() / "many");
    for (std::size_t i = 0; i < FileUtils::kMaxIndexEntries; ++i) std::ofstream(data() / "many" / std::to_string(i));
    eng::Trace::instance().clear();
    files.setDefaultRoot(data().string());
    EXPECT_TRUE(logged("game data: " + data().string() + "/ holds more than 20000 files and folders"));
    int found = 0;
    for (std::size_t i = 0; i < FileUtils::kMaxIndexEntries; ++i) found += files.exists("many/" + std::to_string(i));
    EXPECT_EQ(found, static_cast<int>(FileUtils::kMaxIndexEntries) - 1) << "the folder itself is one of the entries";
}
