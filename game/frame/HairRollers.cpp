/*
 * Runs a chain of four drags. Enabling a roller loops its hint, picking it up stops the scene
 * timeline on that roller's frame, and dropping it on the target starts a delay, after which the
 * burst fires and the next roller is enabled. The fourth one ends the chain through the last hook.
 * `build` must run before `start`, which plays hints on the timeline stored there.
 */
#include "game/frame/HairRollers.h"

#include "game/base/loadAd.h"
#include "game/frame/TimedSteps.h"

using eng::Vec2;

namespace {

struct Roller {
    const char* tool;
    int pauseFrame;  ///< the scene timeline stops here when it is taken (ends the hint)
    const char* hint;
    Vec2 home;
};
constexpr std::array<Roller, 4> kRollers = {{
    {"roller1", 1150, "roller1Anim", {804.14f, 93.66f}},
    {"roller2", 1200, "roller2Anim", {785.1f, 124.46f}},
    {"roller3", 1250, "roller3Anim", {752.56f, 94.01f}},
    {"roller4", 1300, "roller4Anim", {769.54f, 108.33f}},
}};

}  // namespace

void HairRollers::build(loadAd* layer, eng::TimelinePtr timeline, const Look& look, Parts parts, Hooks hooks) {
    layer_ = layer;
    timeline_ = std::move(timeline);
    look_ = &look;
    parts_ = parts;
    hooks_ = std::move(hooks);
    // Each callback holds this object's address, so the object must stay where it is after `build`
    // and outlive the drags.
    for (int i = 0; i < static_cast<int>(kRollers.size()); ++i)
        rollers[i] = DragItem(parts_.root->child(kRollers[i].tool), {parts_.target}, kRollers[i].home,
                              {.pickedUp = [this, i] { pickedUp(i); },
                               .dropped = [this, i] { placed(i); },
                               .letGo = [this] { parts_.hintHand->setVisible(false); },
                               .backHome = [this, i] { timeline_->play(kRollers[i].hint, true); }});
}

void HairRollers::press(Vec2 world) {
    for (DragItem& roller : rollers) roller.press(world);
}

void HairRollers::move(Vec2 world) {
    for (DragItem& roller : rollers) roller.move(world);
}

void HairRollers::release() {
    for (DragItem& roller : rollers) roller.release();
}

void HairRollers::ready(int n) {
    rollers[n].enabled = true;
    timeline_->play(kRollers[n].hint, true);
}

void HairRollers::pickedUp(int n) {
    if (!look_->pickUpSoundLast) layer_->playEffect(look_->pickUpSound);
    parts_.hintHand->setVisible(true);
    timeline_->gotoFrameAndPause(kRollers[n].pauseFrame);
    if (look_->pickUpSoundLast) layer_->playEffect(look_->pickUpSound);
}

void HairRollers::placed(int n) {  // the drop has hidden the roller
    if (n == 0 && look_->firstPlacedSound) layer_->playEffect(look_->firstPlacedSound);
    parts_.hintHand->setVisible(false);
    if (parts_.onHead[n]) parts_.onHead[n]->setOpacity(255);
    hooks_.smile();
    if (look_->working[n]) timeline_->play(look_->working[n], false);
    // The index is captured by value because the step runs after this call has returned.
    scheduleFromNow(layer_, {{look_->nextAfter, [this, n] { settled(n); }}});
}

void HairRollers::settled(int n) {
    hooks_.burst();
    // Indexes run from 0 to 3: n = 2 gives 3 < 4 and readies the last roller, n = 3 gives 4 < 4
    // and falls through.
    if (n + 1 < static_cast<int>(rollers.size())) {
        ready(n + 1);
        return;
    }
    hooks_.allIn();
}
