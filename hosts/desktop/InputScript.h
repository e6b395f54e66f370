#pragma once
// An input script, read and checked completely before anything plays, so a typo on
// the last line fails at once instead of after minutes of play.
//
// One command a line; a '#' at the start of a line or after a blank starts a
// comment; blank lines are ignored. Coordinates are design points (origin lower
// left); @A/B names node B found below node A.
//   wait S | down X Y | move X Y | up X Y | tap X Y | tap @PATH [DX DY]
//   drag @FROM @TO [N] | rub @FROM @TO N | hold @PATH S [DX DY] | key back
//   waitfor TYPE [KEY=VALUE ...] [timeout S] | shot FILE | dump FILE | native TEXT | memory LABEL
// (the table of commands is ScriptVerb's)
#include <cstddef>
#include <string>
#include <vector>

#include "hosts/desktop/ScriptCommand.h"

class InputScript {
public:
    /// Far more than any playthrough; a file beyond it is not a script.
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

    /// Reads the file; false with "FILE:LINE: reason" (or "FILE: reason") on failure.
    static bool load(const std::string& file, InputScript& out, std::string& error);
    /// Parses script text; `file` names it in error messages.
    static bool parse(const std::string& text, const std::string& file, InputScript& out, std::string& error);

    const std::string& file() const { return file_; }
    const std::vector<ScriptCommand>& commands() const { return commands_; }

private:
    std::string file_;
    std::vector<ScriptCommand> commands_;
};
