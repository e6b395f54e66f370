#include "hosts/desktop/ScriptWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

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

bool ScriptWriter::open(const std::string& path, std::string& why) {
    close();
    std::error_code ec;
    if (auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        why = std::strerror(errno);
        return false;
    }
    lines_ = 0;
    return true;
}

void ScriptWriter::comment(const std::string& text) { line("# " + text); }

void ScriptWriter::line(const std::string& text) {
    if (!file_) return;
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
    ++lines_;
}

void ScriptWriter::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::string ScriptWriter::wait(std::int64_t frames) {
    // Six decimals of a second are far finer than a frame: read back, the wait
    // rounds to exactly these frames again.
    return "wait " + number(static_cast<double>(frames) * eng::Clock::kFrame, 6);
}

std::string ScriptWriter::point(const char* verb, eng::Vec2 at) {
    return std::string(verb) + " " + number(at.x, 2) + " " + number(at.y, 2);
}
