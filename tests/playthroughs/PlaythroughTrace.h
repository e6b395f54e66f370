#pragma once
// One chapter played headless by the real program from the chapter's entry (a script
// of tests/playthroughs/), its event trace then read back for the checks of a test
// suite: events found in order, counted, and the game time between two of them.
// Output (trace, host log, screenshots) stays in the suite's own test-output folder.
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace playthrough {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Event {
    double t = 0;
    std::string type;
    std::map<std::string, std::string> fields;
    bool matches(const std::string& wantType, const Fields& want) const {
        if (type != wantType) return false;
        for (auto& [k, v] : want) {
            auto it = fields.find(k);
            if (it == fields.end() || it->second != v) return false;
        }
        return true;
    }
};

inline std::string textOf(json_t* v) {
    if (json_is_string(v)) return json_string_value(v);
    if (json_is_integer(v)) return std::to_string(json_integer_value(v));
    if (json_is_real(v)) return std::to_string(json_real_value(v));
    if (json_is_true(v)) return "true";
    if (json_is_false(v)) return "false";
    return "";
}

/// What a run left: the host's exit status, the script line it stopped at, the events.
struct Played {
    int status = -1;
    std::string hostError;
    std::vector<Event> events;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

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
        std::ifstream trace(out / "trace.jsonl");
        for (std::string line; std::getline(trace, line);) {
            json_error_t err;
            json_t* o = json_loads(line.c_str(), 0, &err);
            if (json_is_object(o)) {
                Event e;
                const char* key;
                json_t* value;
                json_object_foreach(o, key, value) {
                    const std::string k = key;
                    if (k == "type")
                        e.type = textOf(value);
                    else if (k == "t")
                        e.t = json_number_value(value);
                    else
                        e.fields[k] = textOf(value);
                }
                run.events.push_back(std::move(e));
            }
            json_decref(o);
        }
        return run;
    }

    std::size_t find(const std::string& type, const Fields& want, std::size_t from = 0) const {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].matches(type, want)) return i;
        return npos;
    }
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
        if (e.type == "missing") ADD_FAILURE() << "missing " << e.fields.at("kind") << " " << e.fields.at("name");
}

inline void expectScreenshots(std::initializer_list<const char*> shots) {
    for (const char* shot : shots) {
        const std::filesystem::path file = std::filesystem::path(PLAYTHROUGH_OUT) / shot;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
    }
}

}  // namespace playthrough
