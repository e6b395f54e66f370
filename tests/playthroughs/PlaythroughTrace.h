#pragma once
// One headless run of the real program over an input script, its event trace read
// back for the checks of a whole suite. The run starts from a first launch in a fresh
// folder below the build's test output; its screenshots stay there to be looked at.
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

struct TraceRun {
    int status = -1;
    std::string hostError;  ///< the host's "script:line: reason", when it stopped early
    std::vector<Event> events;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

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
        std::ifstream trace(out / "trace.jsonl");
        for (std::string line; std::getline(trace, line);) {
            json_error_t err;
            json_t* o = json_loads(line.c_str(), 0, &err);
            if (!json_is_object(o)) {
                json_decref(o);
                continue;
            }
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
            events.push_back(std::move(e));
            json_decref(o);
        }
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
