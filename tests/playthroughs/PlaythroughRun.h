#pragma once
// One headless run of the real program on a playthrough script, from a first launch
// straight into one scene, and its trace read back for the checks: what comes after
// what, and how long after. The run's output (trace, host log, screenshots) stays in
// its own folder of the test output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/TraceFile.h"

namespace playthrough {

using testing_support::TraceFile;
constexpr std::size_t npos = TraceFile::npos;
constexpr double kFrame = 1.0 / 30;
using Fields = TraceFile::Match;

struct Run {
    int status = -1;
    std::string hostError;  ///< the host's "FILE:LINE: reason" line, if any
    std::unique_ptr<TraceFile> trace;

    static constexpr std::size_t npos = TraceFile::npos;

    /// Plays `script` headless in a fresh `out` folder with the extra `options`.
    static Run play(const std::filesystem::path& out, const std::string& program, const std::string& script,
                    const std::string& options) {
        Run run;
        std::error_code ec;
        std::filesystem::remove_all(out, ec);  // every run starts from a first launch
        std::filesystem::create_directories(out);
        const std::string command = "cd '" + out.string() + "' && '" + program + "' --headless " + options +
                                    " --script '" + script + "' --trace trace.jsonl --writable writable > host.log 2>&1";
        run.status = std::system(command.c_str());
        std::ifstream log(out / "host.log");
        for (std::string line; std::getline(log, line);)
            if (line.find(".script:") != std::string::npos) run.hostError = line;
        run.trace = std::make_unique<TraceFile>(out / "trace.jsonl");
        return run;
    }

    const std::vector<TraceFile::Line>& events() const { return trace->lines(); }
    std::size_t find(const std::string& type, const Fields& want, std::size_t from = 0) const {
        return trace->find(type, want, from);
    }
    int count(const std::string& type, const Fields& want = {}) const { return trace->count(type, want); }
    /// Game time of the first such event at or after `from`, or -1.
    double timeOf(const std::string& type, const Fields& want, std::size_t from = 0) const {
        const std::size_t i = find(type, want, from);
        return i == npos ? -1 : events()[i].t;
    }
};



/// Something the trace should hold: an event type and the fields it must carry.
struct Expected {
    std::string type;
    TraceFile::Match fields;
};
inline Expected effect(const std::string& path) { return {"effect", {{"path", path}}}; }
inline Expected anim(const std::string& file, const std::string& name) {
    return {"timeline", {{"file", file}, {"anim", name}}};
}

class PlaythroughRun {
public:
    PlaythroughRun(const std::string& program, const std::string& scene, const std::string& script,
                   const std::string& out)
        : run_(Run::play(out, program, script, "--scene " + scene)), status(run_.status),
          hostError(run_.hostError), trace(*run_.trace) {}

private:
    Run run_;

public:
    int status = -1;
    std::string hostError;  ///< the host's complaint about the script, if any
    const TraceFile& trace;

    std::size_t find(const Expected& e, std::size_t from = 0) const { return trace.find(e.type, e.fields, from); }
    int count(const Expected& e) const { return trace.count(e.type, e.fields); }
    double time(std::size_t i) const { return trace.lines()[i].t; }
};

/// A step of a chapter timed from an earlier moment: `event` comes `after` seconds past it.
struct Timed {
    const char* what;
    Expected event;
    double after;
};

/// Every step follows the anchor at its delay, to within a frame, each found at or
/// after the step before it.
inline void expectTimedFrom(const PlaythroughRun& run, std::size_t anchor, const std::vector<Timed>& steps) {
    ASSERT_NE(anchor, npos) << "the moment the steps are timed from never came";
    std::size_t at = anchor;
    for (const Timed& s : steps) {
        const std::size_t found = run.find(s.event, at);
        ASSERT_NE(found, npos) << "no \"" << s.what << "\" after the step before it";
        EXPECT_NEAR(run.time(found) - run.time(anchor), s.after, kFrame + 1e-3) << s.what;
        at = found;
    }
}

}  // namespace playthrough
