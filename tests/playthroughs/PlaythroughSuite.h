#pragma once
// A playthrough test suite: the program plays the suite's script once, from a first
// launch straight into `Chapter::kScene`, and every check of the suite reads that run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaythroughRun.h"
#include "PlaythroughStep.h"

namespace playthrough {

template <class Chapter>
class PlaythroughSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = PlaythroughRun::play(Chapter::kScene, PLAYTHROUGH_SCRIPT, PLAYTHROUGH_OUT); }
    void SetUp() override {
        ASSERT_EQ(run.status, 0) << "the host did not finish the script: " << run.hostError << " (see "
                                 << (run.out / "host.log").string() << ")";
    }
    static inline PlaythroughRun run;
};

/// Every trace line was an event, and nothing the game asked for by name was missing.
inline void expectNothingMissing(const PlaythroughRun& run) {
    EXPECT_TRUE(run.trace().bad().empty()) << "not a trace line: " << run.trace().bad().front();
    for (auto& e : run.events())
        if (e.type == "missing") ADD_FAILURE() << "missing " << e.text("kind") << " " << e.text("name");
}

/// The screenshots the script took are kept in the run's folder for a person to look at.
inline void expectScreenshots(const PlaythroughRun& run, const std::vector<std::string>& shots) {
    for (const std::string& shot : shots) {
        const std::filesystem::path file = run.out / shot;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
    }
}

}  // namespace playthrough
