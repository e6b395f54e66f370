/*
 * Turns a fixed table of beats into timed steps, each of which shows or hides all locks of one
 * side.
 */
#include "game/frame/BlownHair.h"

#include <array>
#include <utility>

namespace {

struct Beat {
    double wait;
    bool left;  ///< the left locks, else the right ones
    bool show;
};
// Each show is followed by a hide of the same side, so no lock is left visible. The waits add up
// to 6.29 seconds.
constexpr std::array<Beat, 8> kBeats = {{
    {0.5, true, true}, {1, true, false}, {0.83, false, true}, {0.83, false, false},
    {0.5, true, true}, {0.83, true, false}, {0.5, false, true}, {1.3, false, false},
}};

}  // namespace

BlownHair::BlownHair(std::vector<eng::Node*> left, std::vector<eng::Node*> right)
    : left_(std::move(left)), right_(std::move(right)) {}

std::vector<TimedStep> BlownHair::beats() const {
    std::vector<TimedStep> steps;
    for (const Beat& beat : kBeats)
        steps.push_back({beat.wait, [locks = beat.left ? left_ : right_, show = beat.show] {
                             for (eng::Node* lock : locks) lock->setVisible(show);
                         }});
    return steps;
}
