#pragma once
// Random play from a seed: taps, drags, rubs and holds aimed mostly at what the
// screen shows (so the run gets through the chapters), sometimes at any point or
// off the screen, the back key now and then, and pauses. The monkey only writes
// input-script lines; the host reads them as it reads a script and plays them
// through the same player, so a recorded run replays frame for frame.
//
// It draws from its own generator, never the game's: a replay without the monkey
// must leave the game's random numbers exactly as they were.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

class Monkey {
public:
    explicit Monkey(std::uint64_t seed);

    /// The next script line; a new gesture is chosen on `scene` (the one on the
    /// screen now, or nullptr) once the lines of the one before have all been taken.
    std::string next(const eng::Node* scene);

    /// Uniform 0 … n − 1 from the monkey's generator (splitmix64, the same on every machine).
    std::uint64_t below(std::uint64_t n);

    /// What a finger would aim at: nodes shown on the screen, neither too small to
    /// hit nor as large as the screen (a backdrop), their centres on the screen, in
    /// drawing order (the last on top).
    static std::vector<eng::Vec2> targets(const eng::Node* scene);

private:
    void gesture(const eng::Node* scene);
    eng::Vec2 anyPoint();
    eng::Vec2 pick(const std::vector<eng::Vec2>& targets);
    void stroke(eng::Vec2 from, eng::Vec2 to, int moves);
    void pause(std::int64_t frames);

    std::uint64_t state_;
    std::deque<std::string> lines_;
};
