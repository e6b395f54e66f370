#pragma once
// One headless run of the real program on an input script, its trace read back as
// events with their fields as text, for the playthrough checks.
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
    bool matches(const std::string& ty, const Fields& want) const {
        if (type != ty) return false;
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

struct Run {
    int status = -1;
    std::string hostError;  ///< the host's "FILE:LINE: reason" line, if any
    std::vector<Event> events;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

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
                if (std::string(key) == "type")
                    e.type = textOf(value);
                else if (std::string(key) == "t")
                    e.t = json_number_value(value);
                else
                    e.fields[key] = textOf(value);
            }
            run.events.push_back(std::move(e));
            json_decref(o);
        }
        return run;
    }

    std::size_t find(const std::string& type, const Fields& want, std::size_t from = 0) const {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].matches(type, want)) return i;
        return npos;
    }
    int count(const std::string& type, const Fields& want = {}) const {
        int n = 0;
        for (auto& e : events) n += e.matches(type, want) ? 1 : 0;
        return n;
    }
    /// Game time of the first such event at or after `from`, or -1.
    double timeOf(const std::string& type, const Fields& want, std::size_t from = 0) const {
        const std::size_t i = find(type, want, from);
        return i == npos ? -1 : events[i].t;
    }
};

}  // namespace playthrough
