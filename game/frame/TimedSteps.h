#pragma once
// Timed steps written the way the story gives them, built into one sequence of wait
// and call actions. The node that runs the sequence owns it: when the node goes (or
// stops all its actions) the steps still to come never run.
//
// Two ways the chapters count their delays:
//  - from one moment: "after 1 s, 4 s, 6 s and 8.5 s" -> stepsFromNow, every time
//    measured from the start of the sequence;
//  - one after another: "after 1 s; after 1 s more" (and chapter 10's times counted
//    from the previous step) -> stepsOneAfterAnother, every time a wait after the
//    step before.
// Both accept a step at 0 s, which runs in the frame the sequence starts.
#include <functional>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/nodes/Node.h"

struct TimedStep {
    double seconds;              ///< when, as the story counts it
    std::function<void()> run;   ///< what happens then
};

/// Each step's time counted from the start. Times must not go backwards; a step that
/// does is logged ("timed steps out of order") and runs together with the one before.
eng::ActionPtr stepsFromNow(const std::vector<TimedStep>& steps);
/// Each step's time counted from the step before.
eng::ActionPtr stepsOneAfterAnother(const std::vector<TimedStep>& steps);

/// `runner` runs the steps (usually the scene's layer), e.g.
/// scheduleFromNow(this, {{1, [this] { show(); }}, {4, [this] { voice(); }}}).
void scheduleFromNow(eng::Node* runner, const std::vector<TimedStep>& steps);
void scheduleOneAfterAnother(eng::Node* runner, const std::vector<TimedStep>& steps);
