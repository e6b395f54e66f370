#pragma once
// The input-script lines the monkey plays, written so that reading them back gives
// the same values (points to a hundredth, waits as whole frames). They are read by
// InputScript like any script's; the recording of what was played is InputRecorder's.
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

class ScriptWriter {
public:
    static std::string wait(std::int64_t frames);
    static std::string down(eng::Vec2 at) { return point("down", at); }
    static std::string move(eng::Vec2 at) { return point("move", at); }
    static std::string up(eng::Vec2 at) { return point("up", at); }
    static std::string tap(eng::Vec2 at) { return point("tap", at); }
    static std::string keyBack() { return "key back"; }
    /// "finger down|move|up ID X Y": a phone's finger of its own.
    static std::string finger(const char* phase, int id, eng::Vec2 at) {
        return point((std::string("finger ") + phase + " " + std::to_string(id)).c_str(), at);
    }

private:
    static std::string point(const char* verb, eng::Vec2 at);
};
