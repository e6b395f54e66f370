#pragma once
// One headless run of the real program on a playthrough script, its trace read back
// for the checks: events in order, the time between two of them, counts. The run's
// output (trace, host log, screenshots) stays in its own folder of the test output.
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

/// Something the trace should hold: an event type and the fields it must carry.
struct Expected {
    std::string type;
    Fields fields;
};
inline Expected effect(const std::string& path) { return {"effect", {{"path", path}}}; }
inline Expected anim(const std::string& file, const std::string& name) {
    return {"timeline", {{"file", file}, {"anim", name}}};
}

constexpr std::size_t npos = static_cast<std::size_t>(-1);
constexpr double kFrame = 1.0 / 30;

class PlaythroughRun {
public:
    /// Plays `script` from a first launch straight into `scene`, in a fresh `out` folder.
    PlaythroughRun(const std::string& program, const std::string& scene, const std::string& script, const std::string& out) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::remove_all(out, ec);
        fs::create_directories(out);
        const std::string command = "cd '" + out + "' && '" + program + "' --headless --scene " + scene +
                                    " --script '" + script + "' --trace trace.jsonl --writable writable" +
                                    " > host.log 2>&1";
        status = std::system(command.c_str());
        std::ifstream log(fs::path(out) / "host.log");
        for (std::string line; std::getline(log, line);)
            if (line.find(".script:") != std::string::npos) hostError = line;
        std::ifstream trace(fs::path(out) / "trace.jsonl");
        for (std::string line; std::getline(trace, line);) read(line);
    }

    int status = -1;
    std::string hostError;  ///< the host's complaint about the script, if any
    std::vector<Event> events;

    std::size_t find(const Expected& e, std::size_t from = 0) const {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].matches(e.type, e.fields)) return i;
        return npos;
    }
    int count(const Expected& e) const {
        int n = 0;
        for (auto& ev : events) n += ev.matches(e.type, e.fields) ? 1 : 0;
        return n;
    }
    double time(std::size_t i) const { return events[i].t; }

private:
    static std::string textOf(json_t* v) {
        if (json_is_string(v)) return json_string_value(v);
        if (json_is_integer(v)) return std::to_string(json_integer_value(v));
        if (json_is_real(v)) return std::to_string(json_real_value(v));
        if (json_is_true(v)) return "true";
        if (json_is_false(v)) return "false";
        return "";
    }
    void read(const std::string& line) {
        json_error_t err;
        json_t* o = json_loads(line.c_str(), 0, &err);
        if (json_is_object(o)) {
            Event e;
            const char* key;
            json_t* value;
            json_object_foreach(o, key, value) {
                if (std::string(key) == "type")
                    e.type = textOf(value);
                else if (std::string(key) == "t")
                    e.t = json_number_value(value);
                else
                    e.fields[key] = textOf(value);
            }
            events.push_back(std::move(e));
        }
        json_decref(o);
    }
};

/// A step of a chapter timed from an earlier one: `what` comes `after` seconds past
/// the anchor (the event found at or after the anchor's own place).
struct Timed {
    const char* what;
    Expected event;
    double after;
};

/// Checks that every step follows the anchor at its delay, to within a frame, in the order given.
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
