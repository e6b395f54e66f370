#pragma once
// A dragged tool that works while it touches its target: a brush that paints a style
// on, a towel that wipes drops away, a party popper swung through its area. Work is
// counted in moves, not time: every move that touches the target does one unit, so a
// faster finger works faster. The rule, written once:
//
//   on each contact move:  `contact` hook (pause a hint, hide a hand);
//   if the watched layer is short of the goal:
//       count one move (every `soundEvery`-th counted move plays `sound`),
//       every layer's opacity moves one unit from its own value, `worked` hook;
//   otherwise the work is done:
//       the count goes back to 0, the layers take `end` (when given), `done` hook.
//
// The chapters differ by fields: the unit (+1 builds up, -1 wipes away), the goal,
// the sound and how often it plays, whether the sound is tested before the count is
// raised (the first contact sounds at once), and whether every contact move is
// counted, the completing one too, before the goal is looked at.
//
// A release does not reset the work: the next drag goes on from the opacity reached
// and from the count, so the sound keeps its rhythm.
#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Node.h"

class Music;

class Rubbing {
public:
    struct Rule {
        std::vector<eng::Node*> layers;  ///< whose opacity moves by `unit` on each unit of work
        eng::Node* watched = nullptr;    ///< whose opacity decides; the first layer when not given
        int unit = 1;                    ///< +1 builds a layer up, -1 wipes it away
        /// Work goes on while the watched opacity is below the goal (unit +1) or above it (unit -1).
        int goal = 250;
        int end = -1;                    ///< every layer's opacity once done (-1: left as it is)
        std::string sound;               ///< the rubbing sound
        int soundEvery = 30;             ///< counted moves between two rubbing sounds
        bool soundBeforeCount = false;   ///< test the count for the sound before raising it
        bool countEveryContact = false;  ///< count (and sound) on every contact, before the goal test
        std::function<void()> contact{};  ///< first thing on every contact move
        std::function<void()> worked{};   ///< after each unit of work
        std::function<void()> done{};     ///< the goal was reached
    };

    Rubbing() = default;
    /// `sound` plays the rubbing sound (the scene's layer); it must outlive the rubbing.
    Rubbing(Music* sound, Rule rule);

    /// One contact move of the tool on its target. True when this move finished the work.
    bool rub();

    /// Counted moves since the work last finished (the chapters' `rubCount`).
    int count = 0;
    Rule rule;

private:
    bool shortOfGoal() const;
    void countMove();

    Music* sound_ = nullptr;
};
