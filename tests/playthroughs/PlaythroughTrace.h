#pragma once
// One headless run of the real program over an input script, its event trace read
// back (support/TraceFile.h) for the checks of a whole suite. The run starts from a
// first launch in a fresh folder below the build's test output; its screenshots stay
// there to be looked at.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TraceFile.h"

namespace playthrough {

using Fields = testing_support::TraceFile::Match;
using Event = testing_support::TraceFile::Line;

struct TraceRun {
    int status = -1;
    std::string hostError;  ///< the host's "script:line: reason", when it stopped early
    std::vector<Event> events;

    static constexpr std::size_t npos = testing_support::TraceFile::npos;

    /// Plays `script` from the screen class `scene` with the program, in `out`.
    void play(const std::string& program, const std::string& scene, const std::string& script,
              const std::filesystem::path& out) {
        std::error_code ec;
        std::filesystem::remove_all(out, ec);
        std::filesystem::create_directories(out);
        const std::string command = "cd '" + out.string() + "' && '" + program + "' --headless --scene " + scene +
                                    " --script '" + script + "' --trace trace.jsonl --writable writable > host.log 2>&1";
        status = std::system(command.c_str());
        std::ifstream log(out / "host.log");
        for (std::string line; std::getline(log, line);)
            if (line.find(".script:") != std::string::npos) hostError = line;
        events = testing_support::TraceFile(out / "trace.jsonl").lines();
    }

    std::size_t find(const std::string& type, const Fields& want, std::size_t from = 0) const {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].matches(type, want)) return i;
        return npos;
    }
    /// Every matching event from `from` on, before `before`.
    std::vector<std::size_t> all(const std::string& type, const Fields& want, std::size_t from = 0,
                                 std::size_t before = npos) const {
        std::vector<std::size_t> found;
        for (std::size_t i = from; i < events.size() && i < before; ++i)
            if (events[i].matches(type, want)) found.push_back(i);
        return found;
    }
    int count(const std::string& type, const Fields& want = {}, std::size_t from = 0, std::size_t before = npos) const {
        return static_cast<int>(all(type, want, from, before).size());
    }
    double at(std::size_t i) const { return events.at(i).t; }
};

inline Fields effect(const std::string& path) { return {{"path", path}}; }
inline Fields anim(const std::string& file, const std::string& name) { return {{"file", file}, {"anim", name}}; }

}  // namespace playthrough
