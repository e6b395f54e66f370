#pragma once
// A trace file the program wrote (--trace FILE), read back: one event a line, each a
// JSON object with the game time "t", the "type" and the event's own fields. Every
// field is kept as text: strings as they are, anything else as compact JSON ("950",
// "true", "0.5", {"k":"v"}). Lines that are not JSON objects are kept aside in `bad`.
#include <jansson.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class TraceFile {
public:
    using Match = std::vector<std::pair<std::string, std::string>>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    struct Line {
        double t = 0;
        std::string type;
        std::map<std::string, std::string> fields;

        /// The field as text, "" when the event has none.
        std::string text(const std::string& key) const {
            auto it = fields.find(key);
            return it == fields.end() ? std::string() : it->second;
        }
        bool matches(const std::string& wantType, const Match& want) const {
            if (type != wantType) return false;
            for (const auto& [k, v] : want) {
                auto it = fields.find(k);
                if (it == fields.end() || it->second != v) return false;
            }
            return true;
        }
    };

    explicit TraceFile(const std::filesystem::path& path) {
        std::ifstream in(path);
        opened_ = static_cast<bool>(in);
        for (std::string text; std::getline(in, text);) {
            json_error_t error;
            json_t* o = json_loads(text.c_str(), 0, &error);
            if (!json_is_object(o)) {
                bad_.push_back(text);
                json_decref(o);
                continue;
            }
            Line line;
            const char* key;
            json_t* value;
            json_object_foreach(o, key, value) {
                const std::string k = key;
                if (k == "t")
                    line.t = json_number_value(value);
                else if (k == "type")
                    line.type = asText(value);
                else
                    line.fields[k] = asText(value);
            }
            lines_.push_back(std::move(line));
            json_decref(o);
        }
    }

    bool opened() const { return opened_; }
    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<std::string>& bad() const { return bad_; }

    /// The first event of `type` with every field of `want`, at or after `from`; npos when none.
    std::size_t find(const std::string& type, const Match& want = {}, std::size_t from = 0) const {
        for (std::size_t i = from; i < lines_.size(); ++i)
            if (lines_[i].matches(type, want)) return i;
        return npos;
    }
    int count(const std::string& type, const Match& want = {}) const {
        int n = 0;
        for (const Line& l : lines_) n += l.matches(type, want) ? 1 : 0;
        return n;
    }

private:
    static std::string asText(const json_t* v) {
        if (json_is_string(v)) return json_string_value(v);
        char* dumped = json_dumps(v, JSON_COMPACT | JSON_ENCODE_ANY);
        std::string s = dumped ? dumped : "";
        std::free(dumped);
        return s;
    }

    bool opened_ = false;
    std::vector<Line> lines_;
    std::vector<std::string> bad_;
};

}  // namespace testing_support
