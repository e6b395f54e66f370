#pragma once
// One headless run of the real program on a playthrough script, from a first launch
// straight into one scene, and its trace read back for the checks: events found in
// order, counted, and the game time between two of them. The run's output (trace,
// host log, screenshots, writable folder) stays in its own folder of the test output.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TraceFile.h"

namespace playthrough {

using testing_support::TraceFile;
using Fields = TraceFile::Match;
constexpr std::size_t npos = TraceFile::npos;

class PlaythroughRun {
public:
    /// Something the trace should hold: an event type and the fields it must carry.
    struct Event {
        std::string type;
        Fields fields;
    };
    static constexpr std::size_t npos = TraceFile::npos;

    int status = -1;
    std::string hostError;  ///< the host's "FILE:LINE: reason" line when it stopped, if any
    std::filesystem::path out;

    /// Plays `script` in a fresh `out` folder, from a first launch that hands over to
    /// `scene` ("" the splash, as a player's launch), with `options` for the program too.
    static PlaythroughRun play(const std::string& scene, const std::string& script, const std::filesystem::path& out,
                               const std::string& options = "") {
        PlaythroughRun run;
        run.out = out;
        std::error_code ec;
        std::filesystem::remove_all(out, ec);  // every run starts from a first launch
        std::filesystem::create_directories(out);
        const std::string command = "cd '" + out.string() + "' && '" BRAIDORA_PROGRAM "' --headless" +
                                    (scene.empty() ? "" : " --scene " + scene) + " --script '" + script +
                                    "' --trace trace.jsonl --writable writable " + options + " > host.log 2>&1";
        run.status = std::system(command.c_str());
        std::ifstream log(out / "host.log");
        for (std::string line; std::getline(log, line);)
            if (line.find(".script:") != std::string::npos) run.hostError = line;
        run.trace_ = TraceFile(out / "trace.jsonl");
        return run;
    }

    const TraceFile& trace() const { return trace_; }
    const std::vector<TraceFile::Line>& events() const { return trace_.lines(); }
    double time(std::size_t i) const { return events().at(i).t; }

    /// The first such event at or after `from`, or npos.
    std::size_t find(const std::string& type, const Fields& want, std::size_t from = 0) const {
        return trace_.find(type, want, from);
    }
    std::size_t find(const Event& e, std::size_t from = 0) const { return find(e.type, e.fields, from); }
    /// Events of that kind between `from` and `to` (the whole run by default).
    int count(const std::string& type, const Fields& want = {}, std::size_t from = 0, std::size_t to = npos) const {
        int n = 0;
        for (std::size_t i = from; i < events().size() && i < to; ++i) n += events()[i].matches(type, want) ? 1 : 0;
        return n;
    }
    int count(const Event& e, std::size_t from = 0, std::size_t to = npos) const {
        return count(e.type, e.fields, from, to);
    }
    /// Every such event from `from` on, before `before`.
    std::vector<std::size_t> all(const Event& e, std::size_t from = 0, std::size_t before = npos) const {
        std::vector<std::size_t> found;
        for (std::size_t i = find(e, from); i != npos && i < before; i = find(e, i + 1)) found.push_back(i);
        return found;
    }
    /// Game time of the first such event at or after `from`, or -1.
    double timeOf(const std::string& type, const Fields& want, std::size_t from = 0) const {
        const std::size_t i = find(type, want, from);
        return i == npos ? -1 : time(i);
    }

private:
    TraceFile trace_{std::filesystem::path()};
};

using Event = PlaythroughRun::Event;
inline Event effect(const std::string& path) { return {"effect", {{"path", path}}}; }
inline Event anim(const std::string& file, const std::string& name) {
    return {"timeline", {{"file", file}, {"anim", name}}};
}
inline Event setting(const std::string& key, const std::string& value) {
    return {"setting", {{"key", key}, {"value", value}}};
}

}  // namespace playthrough
