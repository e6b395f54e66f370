#pragma once
// One line of an input script, checked and ready to play. Node paths stay text:
// they are looked up when the command starts, on the screen shown then.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"

struct ScriptVerb;

struct ScriptCommand {
    const ScriptVerb* verb = nullptr;  ///< its entry in the table of commands
    int line = 0;
    eng::Vec2 point;     ///< down, move, up, and tap given as X Y; tap and hold @PATH: DX DY from its centre
    std::string node;    ///< the node touched (tap, hold, FROM of drag and rub), "" for a point
    std::string target;  ///< TO of drag and rub
    double seconds = 0;  ///< wait, hold, waitfor's timeout
    int count = 0;       ///< drag: moves; rub: back-and-forth moves
    std::string text;    ///< waitfor: event type; shot and dump: file; native: message
    std::vector<std::pair<std::string, std::string>> fields;  ///< waitfor KEY=VALUE

    /// The command's name as written ("wait", "tap", ...).
    std::string_view name() const;
};
