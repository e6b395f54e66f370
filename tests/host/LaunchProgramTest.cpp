// What the real program maps as it launches: the sound and network libraries are
// bound when a run first needs them, so a headless run that plays no sound and
// fetches nothing never loads them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

TEST(LaunchProgramTest, AHeadlessRunWithoutSoundOrServerLoadsNeitherTheMixerNorLibcurl) {
    const fs::path out = fs::path(HOST_TEST_OUTPUT) / "LaunchProgramTest";
    fs::remove_all(out);
    fs::create_directories(out / "loader");
    // The loader says every object it maps, each process (an emulator's too) in a file of its own.
    const std::string cmd = "cd '" + out.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files LD_DEBUG_OUTPUT='" +
                            (out / "loader" / "files").string() + "' '" BRAIDORA_PROGRAM
                            "' --headless --renderer software --seconds 1 --writable '" + (out / "data").string() +
                            "' >'" + (out / "stderr.txt").string() + "' 2>&1";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
    std::string loaded;
    for (const auto& entry : fs::directory_iterator(out / "loader")) {
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        loaded += ss.str();
    }
    ASSERT_NE(loaded.find("libSDL2-2.0.so"), std::string::npos) << "the loader's own record was read";
    EXPECT_EQ(loaded.find("libSDL2_mixer"), std::string::npos);
    EXPECT_EQ(loaded.find("libcurl"), std::string::npos);
    EXPECT_EQ(loaded.find("libSDL2_image"), std::string::npos);
}
