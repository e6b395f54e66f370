#pragma once
// The dryer of chapters 5 and 6 blows the girl's hair to one side, then the other:
// eight beats, each a wait after the one before, that show or hide the blown locks of
// the left or the right side. Chapter 5 has one lock a side, chapter 6 a pair; the
// beats are the same. The chapter runs them as the first of its dryer steps and
// carries on with its own.
#include <vector>

#include "engine/nodes/Node.h"
#include "game/frame/TimedSteps.h"

class BlownHair {
public:
    BlownHair() = default;
    BlownHair(std::vector<eng::Node*> left, std::vector<eng::Node*> right);

    /// The eight beats, one after another; they hold the locks, never this object.
    std::vector<TimedStep> beats() const;

private:
    std::vector<eng::Node*> left_;
    std::vector<eng::Node*> right_;
};
