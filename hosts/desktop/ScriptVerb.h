#pragma once
// The table of input-script commands: each entry holds a command's name, its form
// and help line, how its words are read and how it is played. The parser, the
// player and --help all read this one table, so a new command is one new entry.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/desktop/ScriptCommand.h"

class ScriptPlayer;

struct ScriptVerb {
    /// Reads the words after the name (`rest` is the line after it, blanks kept) into
    /// `c`; returns "" or the reason the line is wrong.
    using Parse = std::string (*)(const std::vector<std::string>& args, const std::string& rest, ScriptCommand& c);
    /// Starts the command; false when it cannot be carried out (the player has failed).
    using Play = bool (*)(ScriptPlayer& player, const ScriptCommand& c);

    const char* name;
    const char* form;  ///< "drag @FROM @TO [N]"
    const char* help;  ///< what it does, one line
    bool takesText;    ///< reads the rest of the line as it stands, quotes and all
    Parse parse;
    Play play;

    static std::span<const ScriptVerb> all();
    /// The entry of that name, or nullptr.
    static const ScriptVerb* find(std::string_view name);
    /// "  FORM  HELP" a line each, for --help.
    static std::string helpText();
};
