#include "hosts/desktop/InputScript.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using Kind = ScriptCommand::Kind;

std::string trim(const std::string& s) {
    const char* blank = " \t\r\n\f\v";
    auto a = s.find_first_not_of(blank);
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(blank) - a + 1);
}

// Words split at blanks; a double-quoted part keeps its blanks (waitfor log
// text="scale of scene 0.900000"), the quotes themselves are dropped.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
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
    return out;
}

bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && errno == 0 && std::isfinite(out);
}

bool count(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < 0 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

// "@A/B" → "A/B"; false for anything that is not a path of non-empty names.
bool nodePath(const std::string& s, std::string& out) {
    if (s.size() < 2 || s[0] != '@') return false;
    out = s.substr(1);
    if (out.front() == '/' || out.back() == '/' || out.find("//") != std::string::npos) return false;
    return true;
}

// Parses one command; returns "" or the reason the line is wrong.
std::string command(const std::string& line, ScriptCommand& c) {
    auto w = words(line);
    const std::string name = w.front();
    const std::vector<std::string> args(w.begin() + 1, w.end());
    const std::string rest = trim(line.substr(name.size()));  // the line starts with its command

    if (name == "wait") {
        c.kind = Kind::Wait;
        if (args.size() != 1 || !number(args[0], c.seconds) || c.seconds < 0)
            return "'wait' needs one number of seconds (0 or more)";
        return {};
    }
    if (name == "down" || name == "move" || name == "up" || name == "tap") {
        c.kind = name == "down" ? Kind::Down : name == "move" ? Kind::Move : name == "up" ? Kind::Up : Kind::Tap;
        if (c.kind == Kind::Tap && args.size() == 1) {
            if (!nodePath(args[0], c.node)) return "'tap' needs X Y or @PATH, not '" + args[0] + "'";
            return {};
        }
        double x = 0, y = 0;
        if (args.size() != 2 || !number(args[0], x) || !number(args[1], y))
            return "'" + name + "' needs X Y" + (c.kind == Kind::Tap ? " or @PATH" : "");
        c.point = {static_cast<float>(x), static_cast<float>(y)};
        return {};
    }
    if (name == "drag" || name == "rub") {
        const bool drag = name == "drag";
        c.kind = drag ? Kind::Drag : Kind::Rub;
        const std::string form = drag ? "'drag' needs @FROM @TO [N]" : "'rub' needs @FROM @TO N";
        if (args.size() < (drag ? 2u : 3u) || args.size() > 3) return form;
        if (!nodePath(args[0], c.node) || !nodePath(args[1], c.target)) return form;
        c.count = 8;
        if (args.size() == 3 && !count(args[2], c.count)) return form + ", N a whole number";
        if (drag && c.count < 1) return "'drag' needs at least one move";
        return {};
    }
    if (name == "hold") {
        c.kind = Kind::Hold;
        if (args.size() != 2 || !nodePath(args[0], c.node) || !number(args[1], c.seconds) || c.seconds < 0)
            return "'hold' needs @PATH and a number of seconds";
        return {};
    }
    if (name == "key") {
        c.kind = Kind::KeyBack;
        if (args.size() != 1 || args[0] != "back") return "'key' knows only 'key back'";
        return {};
    }
    if (name == "waitfor") {
        c.kind = Kind::WaitFor;
        c.seconds = 60;
        if (args.empty()) return "'waitfor' needs an event type";
        c.text = args[0];
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "timeout") {
                if (i + 2 != args.size() || !number(args[i + 1], c.seconds) || c.seconds < 0)
                    return "'timeout' needs a number of seconds and comes last";
                break;
            }
            auto eq = args[i].find('=');
            if (eq == std::string::npos || eq == 0) return "'waitfor' fields are KEY=VALUE, not '" + args[i] + "'";
            c.fields.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
        }
        return {};
    }
    if (name == "shot" || name == "native") {
        c.kind = name == "shot" ? Kind::Shot : Kind::Native;
        c.text = rest;
        if (c.text.empty()) return name == "shot" ? "'shot' needs a file name" : "'native' needs a message";
        return {};
    }
    return "unknown command '" + name + "'";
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
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file, out, error);
}
