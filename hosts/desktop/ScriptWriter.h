#pragma once
// Writes input played into the game as an input script that plays it again: the
// lines are those InputScript reads, every number written so that reading it back
// gives the same value (points to a hundredth, waits as whole frames). Each line is
// on disk once written, so a run that crashes leaves its script up to the crash.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/Geometry.h"

class ScriptWriter {
public:
    ScriptWriter() = default;
    ~ScriptWriter() { close(); }
    ScriptWriter(const ScriptWriter&) = delete;
    ScriptWriter& operator=(const ScriptWriter&) = delete;

    /// Creates the file (and its folders); false with the reason.
    bool open(const std::string& path, std::string& why);
    bool isOpen() const { return file_ != nullptr; }
    /// A `# ` comment line.
    void comment(const std::string& text);
    /// One command line as it stands.
    void line(const std::string& text);
    void close();
    /// Lines written so far, comments included: the number of the last one.
    int lines() const { return lines_; }

    // -- the lines ------------------------------------------------------
    static std::string wait(std::int64_t frames);
    static std::string down(eng::Vec2 at) { return point("down", at); }
    static std::string move(eng::Vec2 at) { return point("move", at); }
    static std::string up(eng::Vec2 at) { return point("up", at); }
    static std::string tap(eng::Vec2 at) { return point("tap", at); }
    static std::string keyBack() { return "key back"; }

private:
    static std::string point(const char* verb, eng::Vec2 at);

    std::FILE* file_ = nullptr;
    int lines_ = 0;
};
