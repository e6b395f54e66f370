/*
 * Turns a cycle's data into one endless sequence of waits and timeline plays. The sequence keeps
 * running through a smile, so its next beat takes the timeline over again.
 */
#include "game/frame/GirlIdle.h"

#include <string>

#include "engine/actions/Actions.h"
#include "game/frame/Timelines.h"

namespace act = eng::act;

void GirlIdle::start(eng::Node* runner, eng::Node* root, const Cycle& cycle) {
    if (!runner || !root) return;
    girl = root->child(cycle.node);
    timeline = attachTimeline(girl, cycle.file);
    std::vector<eng::ActionPtr> beats;
    for (const Beat& beat : cycle.beats) {
        beats.push_back(act::wait(beat.wait));
        // Captures the timeline and a copy of the name, as the call runs long after this loop.
        beats.push_back(act::call([t = timeline, anim = std::string(beat.anim)] { t->play(anim, false); }));
    }
    beats.push_back(act::wait(cycle.rest));
    runner->runAction(act::forever(act::sequence(std::move(beats))));
}

void GirlIdle::smile() {
    if (!timeline) return;
    timeline->pause();
    timeline->play("smile", false);
}
