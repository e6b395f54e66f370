// The engine's log lines go through SDL's log, as on a phone, and still reach
// standard error here exactly as written: no "INFO: " before them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "hosts/sdl/SdlLog.h"
#include "support/EngineFixture.h"

using testing_support::EngineFixture;

namespace {

struct Heard {
    int category;
    SDL_LogPriority priority;
    std::string text;
};
std::vector<Heard> heard;

void SDLCALL listen(void*, int category, SDL_LogPriority priority, const char* message) {
    heard.push_back({category, priority, message});
}

}  // namespace

class SdlLogTest : public EngineFixture {
protected:
    void TearDown() override {
        SdlLog::uninstall();
        SDL_LogSetOutputFunction(original, originalData);
        EngineFixture::TearDown();
    }
    SDL_LogOutputFunction original = nullptr;
    void* originalData = nullptr;
};

TEST_F(SdlLogTest, LinesGoThroughSdlsLogAndReadAsBefore) {
    SDL_LogGetOutputFunction(&original, &originalData);
    SdlLog::install();
    SDL_LogOutputFunction plain = nullptr;
    void* plainData = nullptr;
    SDL_LogGetOutputFunction(&plain, &plainData);
    ASSERT_NE(plain, nullptr);

    // What SDL is handed: the application's lines, at the priority SDL shows by default.
    heard.clear();
    SDL_LogSetOutputFunction(&listen, nullptr);
    eng::setLogQuiet(false);  // the fixture silences the engine's lines
    eng::log("settings: could not open %s (%s)", "x.db", "gone");
    eng::setLogQuiet(true);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].category, SDL_LOG_CATEGORY_APPLICATION);
    EXPECT_EQ(heard[0].priority, SDL_LOG_PRIORITY_INFO);
    EXPECT_EQ(heard[0].text, "settings: could not open x.db (gone)");
    EXPECT_EQ(countOf("log", "text", "settings: could not open x.db (gone)"), 1) << "and the trace still has it";

    // What the desktop's writer makes of it on standard error.
    const std::string file = (dir / "stderr.txt").string();
    std::fflush(stderr);
    const int saved = dup(fileno(stderr));
    ASSERT_NE(std::freopen(file.c_str(), "w", stderr), nullptr);
    plain(plainData, SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "policy Call");
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "policy Call\n");
}
