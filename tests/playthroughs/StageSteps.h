#pragma once
// The steps the hair-care chapters (4, 5 and 6) repeat at every tool: the girl's
// smile, the completion burst, the next tool's looping hint on the stage's timeline,
// and that timeline resting at a tool's frame when the tool is picked up.
#include <string>

#include "PlaythroughStep.h"

namespace playthrough {

struct StageSteps {
    const char* stage;  ///< the chapter's main file, whose timeline plays the hints
    const char* girl;   ///< the girl's skeleton file, whose timeline plays her smile

    Step smile(const char* what, double after = -1) const { return {what, anim(girl, "smile"), after}; }
    Step burst(const char* what, double after = -1) const { return {what, effect("sounds/completion.mp3"), after}; }
    Step hint(const char* what, const char* name, double after = -1) const {
        return {what, {"timeline", {{"file", stage}, {"anim", name}, {"loop", "true"}}}, after};
    }
    Step paused(const char* what, const char* frame, double after = -1) const {
        return {what, {"timeline-pause", {{"file", stage}, {"frame", frame}}}, after};
    }
};

}  // namespace playthrough
