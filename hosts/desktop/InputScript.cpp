#include "hosts/desktop/InputScript.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "hosts/desktop/ScriptVerb.h"

namespace {

std::string trim(const std::string& s) {
    const char* blank = " \t\r\n\f\v";
    auto a = s.find_first_not_of(blank);
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(blank) - a + 1);
}

// Words split at blanks; a double-quoted part keeps its blanks (waitfor log
// text="scale of scene 0.900000"), the quotes themselves are dropped. False when a
// quote is left open.
bool words(const std::string& s, std::vector<std::string>& out) {
    std::string word;
    bool quoted = false, any = false;
    for (char ch : s) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(ch))) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += ch;
            any = true;
        }
    }
    if (any) out.push_back(word);
    return !quoted;
}

// Parses one command; returns "" or the reason the line is wrong.
std::string command(const std::string& line, ScriptCommand& c) {
    if (line.find('\0') != std::string::npos) return "a NUL byte in the line";
    std::vector<std::string> w;
    const bool closed = words(line, w);
    const std::string name = w.empty() ? line : w.front();
    c.verb = ScriptVerb::find(name);
    if (!c.verb) return "unknown command '" + name + "'";
    if (!closed && !c.verb->takesText) return "a '\"' without its closing '\"'";
    const std::vector<std::string> args(w.begin() + 1, w.end());
    const std::string rest = trim(line.substr(name.size()));  // the line starts with its command
    return c.verb->parse(args, rest, c);
}

}  // namespace

bool InputScript::parse(const std::string& text, const std::string& file, InputScript& out, std::string& error) {
    out = InputScript{};
    out.file_ = file;
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
                raw.resize(i);
                break;
            }
        }
        std::string line = trim(raw);
        if (line.empty()) continue;
        ScriptCommand c;
        c.line = number;
        if (std::string why = command(line, c); !why.empty()) {
            error = file + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        out.commands_.push_back(std::move(c));
    }
    return true;
}

bool InputScript::load(const std::string& file, InputScript& out, std::string& error) {
    // Only a regular file has an end: a folder reads as nothing, a device may never stop.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        error = file + ": cannot be read";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = file + ": is not a regular file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    // The file may still grow after the look: read no more than the limit and one byte,
    // a piece at a time, so a script of a few lines costs a few lines' memory at launch
    // and not the limit's.
    std::string text;
    const std::size_t limit = static_cast<std::size_t>(kMaxBytes) + 1;
    std::size_t piece = std::min<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, limit);
    while (text.size() < limit && in) {
        const std::size_t at = text.size();
        text.resize(std::min(limit, at + piece));
        in.read(text.data() + at, static_cast<std::streamsize>(text.size() - at));
        text.resize(at + static_cast<std::size_t>(in.gcount()));
        piece = std::size_t{64} << 10;
    }
    if (in.bad()) {
        error = file + ": cannot be read";
        return false;
    }
    if (text.size() > kMaxBytes) {
        error = file + ": is larger than " + std::to_string(kMaxBytes / (1024 * 1024)) + " MiB";
        return false;
    }
    return parse(text, file, out, error);
}
