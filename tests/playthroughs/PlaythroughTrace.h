#pragma once
// One chapter played headless by the real program from the chapter's entry (a script
// of tests/playthroughs/), its event trace then read back for the checks of a test
// suite: events found in order, counted, and the game time between two of them.
// Output (trace, host log, screenshots) stays in the suite's own test-output folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TraceFile.h"

namespace playthrough {

using Fields = testing_support::TraceFile::Match;

/// What a run left: the host's exit status, the script line it stopped at, the events.
struct Played {
    int status = -1;
    std::string hostError;
    std::vector<testing_support::TraceFile::Line> events;

    static constexpr std::size_t npos = testing_support::TraceFile::npos;

    /// Plays `script` from a first launch that hands over to `scene`, in `out`.
    static Played play(const std::string& program, const std::string& scene, const std::string& script,
                       const std::filesystem::path& out) {
        Played run;
        std::error_code ec;
        std::filesystem::remove_all(out, ec);  // every run starts from a first launch
        std::filesystem::create_directories(out);
        const std::string command = "cd '" + out.string() + "' && '" + program + "' --headless --scene " + scene +
                                    " --script '" + script + "' --trace trace.jsonl --writable writable" +
                                    " > host.log 2>&1";
        run.status = std::system(command.c_str());
        std::ifstream log(out / "host.log");
        for (std::string line; std::getline(log, line);)
            if (line.find(".script:") != std::string::npos) run.hostError = line;
        run.events = testing_support::TraceFile(out / "trace.jsonl").lines();
        return run;
    }

    std::size_t find(const std::string& type, const Fields& want, std::size_t from = 0) const {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].matches(type, want)) return i;
        return npos;
    }
    /// Events of that kind between `from` and `to` (the whole run by default).
    int count(const std::string& type, const Fields& want = {}, std::size_t from = 0, std::size_t to = npos) const {
        int n = 0;
        for (std::size_t i = from; i < events.size() && i < to; ++i) n += events[i].matches(type, want) ? 1 : 0;
        return n;
    }
    double time(std::size_t i) const { return events.at(i).t; }
};

inline Fields effect(const std::string& path) { return {{"path", path}}; }
inline Fields anim(const std::string& file, const std::string& name) { return {{"file", file}, {"anim", name}}; }
inline Fields setting(const std::string& key, const std::string& value) { return {{"key", key}, {"value", value}}; }

/// One frame of the game's loop: the tolerance of a delay measured in the trace.
constexpr double kFrame = 1.0 / 30;

/// A story step: what the trace shows, and its delay after the step before it when
/// the story gives one (negative: only the order is checked).
struct Step {
    const char* what;
    std::string type;
    Fields fields;
    double after = -1;
};

/// Finds the steps one after the other in the run; each delay within a frame.
inline void expectStory(const Played& run, const std::vector<Step>& story) {
    std::size_t at = 0;
    double previous = 0;
    for (const Step& s : story) {
        const std::size_t found = run.find(s.type, s.fields, at);
        ASSERT_NE(found, Played::npos) << "no \"" << s.what << "\" after the step before it";
        if (s.after >= 0 && at > 0) {
            EXPECT_NEAR(run.time(found) - previous, s.after, kFrame + 1e-4) << "\"" << s.what << "\"";
        }
        previous = run.time(found);
        at = found + 1;
    }
}

/// The suite: one run of the chapter shared by all its checks.
template <class Chapter>
class Suite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = Played::play(BRAIDORA_PROGRAM, Chapter::kScene, PLAYTHROUGH_SCRIPT, PLAYTHROUGH_OUT); }
    void SetUp() override {
        ASSERT_EQ(run.status, 0) << "the host did not finish the script: " << run.hostError << " (see "
                                 << PLAYTHROUGH_OUT << "/host.log)";
    }
    static inline Played run;
};

inline void expectNothingMissing(const Played& run) {
    for (auto& e : run.events)
        if (e.type == "missing") ADD_FAILURE() << "missing " << e.text("kind") << " " << e.text("name");
}

inline void expectScreenshots(std::initializer_list<const char*> shots) {
    for (const char* shot : shots) {
        const std::filesystem::path file = std::filesystem::path(PLAYTHROUGH_OUT) / shot;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
    }
}

}  // namespace playthrough
