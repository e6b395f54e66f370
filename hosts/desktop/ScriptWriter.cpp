#include "hosts/desktop/ScriptWriter.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Clock.h"

namespace {

// Shortest text of `v` to two decimals: 120 rather than 120.00, 0.5 rather than 0.50.
std::string number(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

}  // namespace

std::string ScriptWriter::wait(std::int64_t frames) {
    // Six decimals of a second are far finer than a frame: read back, the wait
    // rounds to exactly these frames again.
    return "wait " + number(static_cast<double>(frames) * eng::Clock::kFrame, 6);
}

std::string ScriptWriter::point(const char* verb, eng::Vec2 at) {
    return std::string(verb) + " " + number(at.x, 2) + " " + number(at.y, 2);
}
