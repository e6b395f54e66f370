#include "game/frame/StoryPopup.h"

#include "engine/actions/Actions.h"
#include "game/base/Music.h"

namespace act = eng::act;

static constexpr double kSlide = 1;

void StoryPopup::show(eng::Node* runner, eng::Node* popup, Music* sound, Show visit) {
    if (!runner || !popup) return;
    auto slide = [runner, popup](eng::Vec2 to) -> eng::ActionPtr {
        // Run by the popup, the move is a step of its own sequence; run by another node,
        // the popup is sent on its way and the runner waits the same second.
        if (runner == popup) return act::moveTo(kSlide, to);
        return act::sequence({act::call([popup, to] { popup->runAction(act::moveTo(kSlide, to)); }), act::wait(kSlide)});
    };
    std::vector<eng::ActionPtr> visitSteps;
    if (visit.after > 0) visitSteps.push_back(act::wait(visit.after));
    visitSteps.push_back(slide(kIn));
    visitSteps.push_back(act::call([sound, voice = visit.voice] {
        if (sound && !voice.empty()) sound->playEffect(voice);
    }));
    visitSteps.push_back(act::wait(visit.stay));
    visitSteps.push_back(slide(kOut));
    visitSteps.push_back(act::call([then = std::move(visit.then)] {
        if (then) then();
    }));
    runner->runAction(act::sequence(std::move(visitSteps)));
}
