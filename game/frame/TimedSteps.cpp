/*
 * Builds one action sequence from a list of timed steps, with `stepsFromNow` turning times from
 * the start into gaps that `stepsOneAfterAnother` chains.
 */
#include "game/frame/TimedSteps.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

namespace act = eng::act;

eng::ActionPtr stepsOneAfterAnother(const std::vector<TimedStep>& steps) {
    std::vector<eng::ActionPtr> chain;
    chain.reserve(steps.size() * 2);
    for (const TimedStep& step : steps) {
        if (step.seconds > 0) chain.push_back(act::wait(step.seconds));
        // An empty `run` becomes a call that does nothing, because invoking an empty std::function
        // throws.
        chain.push_back(act::call(step.run ? step.run : [] {}));
    }
    return act::sequence(std::move(chain));
}

eng::ActionPtr stepsFromNow(const std::vector<TimedStep>& steps) {
    std::vector<TimedStep> chained;
    chained.reserve(steps.size());
    double before = 0;
    for (const TimedStep& step : steps) {
        // Times 1, 4, 3, 6 give gaps 1, 3, 0, 2: `before` stays at 4 for the late step, so the
        // last still runs at 6 s.
        double gap = step.seconds - before;
        if (gap < 0) {
            eng::log("timed steps out of order: %g s after %g s", step.seconds, before);
            gap = 0;
        } else {
            before = step.seconds;
        }
        chained.push_back({gap, step.run});
    }
    return stepsOneAfterAnother(chained);
}

void scheduleFromNow(eng::Node* runner, const std::vector<TimedStep>& steps) {
    if (runner) runner->runAction(stepsFromNow(steps));
}

void scheduleOneAfterAnother(eng::Node* runner, const std::vector<TimedStep>& steps) {
    if (runner) runner->runAction(stepsOneAfterAnother(steps));
}
