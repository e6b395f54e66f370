/*
 * Lets the player pick one of three hair designs on a sliding grid, confirm it with a tick and
 * comb it into view. After build, comeIn brings the grid and choose handles its taps; the tick
 * sends the grid away and enables the comb. The pick travels through the settings store: pick
 * writes it and combOnce reads it back while the comb rubs. Rubbing reports the end to combDone,
 * which calls the chapter's hooks. A Look holds what differs between the two kinds of hair.
 */
#include "game/frame/DesignGrid.h"

#include <cstdint>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/io/SettingsStore.h"
#include "game/base/loadAd.h"
#include "game/frame/TimedSteps.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

constexpr double kSqueeze = 0.15;    // an item or the tick shrinks this fast, and holds as long
constexpr double kGridIn = 0.5;
constexpr double kGridOut = 0.75;    // and the comb is ready when the grid is gone
constexpr float kTickSqueeze = 0.15f, kTickSettle = 0.25f;
constexpr int kDesignGoal = 250;     // combing goes on while the design is at 249 or less
constexpr double kCombTrip = 0.5;
constexpr int kDefaultDesign = 2;    // what the scenes write at creation

}  // namespace

// A Look's tick sound, confirmed voice, comb pick-up sound and combed speech may be null and are
// then skipped. The pick sound is played without such a test, so it must be set.
const DesignGrid::Look DesignGrid::kFrontHair = {
    .gridIn = {471.65f, 113.65f},
    .gridOut = {479.38f, -185.44f},  // off the bottom of the screen
    .bounces = {{{0.75f, 1.0f, 0.5}, {0.75f, 1.0f, 0.15}, {0.75f, 1.0f, 0.15}}},
    .pickSound = "sounds/front-hairs-design/select-hair-design.mp3",
    .tickSound = "sounds/front-hairs-design/select-hair-design.mp3",
    .confirmedVoice = nullptr,
    .designPrefix = "finalHairs",
    .combPickUpSound = "sounds/selection.mp3",
    .combSound = "sounds/front-hairs-design/brush_hair.mp3",
    .combSoundBeforeCount = false,
    .combedSpeech = "sounds/front-hairs-design/speaking/when-hair-style-done.mp3",
    .combLeaves = false,
    .combLeavesTo = {},
};

const DesignGrid::Look DesignGrid::kBackHair = {
    .gridIn = {107.93f, 359.09f},
    .gridOut = {-139.15f, 347.03f},  // off the left edge
    .bounces = {{{0.35f, 0.5f, 0.5}, {0.3f, 0.47f, 0.15}, {0.35f, 0.55f, 0.15}}},
    .pickSound = "sounds/back-hairs/speaking/design-make.mp3",
    .tickSound = nullptr,
    .confirmedVoice = "sounds/back-hairs/speaking/combing.mp3",
    .designPrefix = "h",
    .combPickUpSound = nullptr,
    .combSound = "sounds/back-hairs/brush_hair.mp3",
    .combSoundBeforeCount = true,
    .combedSpeech = nullptr,
    .combLeaves = true,
    .combLeavesTo = {1500, 320},  // off the right edge
};

void DesignGrid::build(loadAd* layer, eng::TimelinePtr timeline, const Look& look, Parts parts, Hooks hooks) {
    layer_ = layer;
    timeline_ = std::move(timeline);
    // Only the address is kept, so the Look must outlive this object, as the static kFrontHair and
    // kBackHair do.
    look_ = &look;
    parts_ = std::move(parts);
    hooks_ = std::move(hooks);
    // Without a grid no items, tick or comb are made, and comeIn then does nothing.
    if (!parts_.grid) return;
    // The grid's children are named from "1" while the array counts from 0, so child "3" becomes
    // items_[2].
    for (int n = 1; n <= 3; ++n) items_[n - 1] = TapTarget(parts_.grid->child(std::to_string(n)), parts_.grid);
    tick_ = TapTarget(parts_.grid->child("tick"), parts_.grid);
    combing = Rubbing(layer_, {.layers = {},  // the chosen design, looked up on each move
                               .goal = kDesignGoal,
                               .end = 255,
                               .sound = look_->combSound,
                               .soundBeforeCount = look_->combSoundBeforeCount,
                               .contact = [this] { parts_.hintHand->setVisible(false); },
                               .worked =
                                   [this] {
                                       for (eng::Node* hair : parts_.fadingHair)
                                           if (hair->getOpacity() > 0)
                                               hair->setOpacity(static_cast<std::uint8_t>(hair->getOpacity() - 1));
                                   },
                               .done = [this] { combDone(); }});
    comb = DragItem(parts_.comb, {parts_.target}, kCombHome,
                    {.pickedUp = [this] { combPickedUp(); },
                     .rubbed = [this](eng::Node*) { return combOnce(); },
                     .letGo = [this] { parts_.hintHand->setVisible(false); },
                     .backHome = [this] { timeline_->play("combAnim", true); }});
}

void DesignGrid::comeIn() {
    if (!parts_.grid) return;
    parts_.grid->runAction(act::moveTo(kGridIn, look_->gridIn));
    // The tick is armed on each entry, since a tap that it takes switches it off.
    tick_.enabled = true;
}

void DesignGrid::choose(Vec2 at) {
    // A tap that comes before build finds no look and is ignored.
    if (!look_) return;
    for (int n = 1; n <= 3; ++n)
        if (items_[n - 1].hit(at)) pick(n);
    // The tick answers once a showing: a second tap as the grid slides away would send
    // it off again and point the comb out twice.
    if (tick_.take(at)) tick();
}

void DesignGrid::pick(int n) {
    layer_->playEffect(look_->pickSound);
    // The stored number is the only record of the pick; chosenDesign reads it again on each rub,
    // so a changed pick takes effect at once.
    eng::SettingsStore::instance().setInt(key::styleVal, n);
    const Bounce& b = look_->bounces[n - 1];
    // Item 2 of kFrontHair shrinks to 0.75 in 0.15 seconds, holds for 0.15 and grows to 1.0 in
    // another 0.15.
    items_[n - 1].node()->runAction(act::sequence({
        act::scaleTo(kSqueeze, b.squeeze),
        act::wait(kSqueeze),
        act::scaleTo(b.settleSeconds, b.settle),
    }));
}

void DesignGrid::tick() {
    if (look_->tickSound) layer_->playEffect(look_->tickSound);
    parts_.grid->runAction(act::moveTo(kGridOut, look_->gridOut));
    tick_.node()->runAction(act::sequence({
        act::scaleTo(kSqueeze, kTickSqueeze),
        act::wait(kSqueeze),
        act::scaleTo(kSqueeze, kTickSettle),
    }));
    // The delay equals the grid's slide of 0.75 seconds, so the comb can't be picked up while the
    // grid is still leaving.
    scheduleFromNow(layer_, {{kGridOut, [this] {
                                  if (look_->confirmedVoice) layer_->playEffect(look_->confirmedVoice);
                                  comb.enabled = true;
                                  timeline_->play("combAnim", true);
                              }}});
}

void DesignGrid::combPickedUp() {
    // The hand shows what to do with the comb; it is hidden at the comb's first contact or when
    // the comb is let go.
    parts_.hintHand->setVisible(true);
    timeline_->gotoFrameAndPause(kCombPauseFrame);
    if (look_->combPickUpSound) layer_->playEffect(look_->combPickUpSound);
}

eng::Node* DesignGrid::chosenDesign() const {
    int n = eng::SettingsStore::instance().getInt(key::styleVal, kDefaultDesign);
    // Only this scene and its neighbour write the key, always 1, 2 or 3; anything else
    // reveals the design the scene starts with rather than nothing.
    if (n < 1 || n > 3) n = kDefaultDesign;
    return parts_.designs[n - 1];
}

bool DesignGrid::combOnce() {
    eng::Node* design = chosenDesign();
    // The rubbing rule is changed only when the design differs from the one it watches, so
    // repeated moves over the same design leave it alone.
    if (combing.rule.watched != design) {  // a new pick since the last move
        combing.rule.layers = {design};
        combing.rule.watched = design;
    }
    return combing.rub();
}

void DesignGrid::combDone() {
    // The two lists are treated differently: fading hair is made invisible whatever opacity it has
    // reached, while cleared hair stays visible as a node but drops to opacity 0.
    for (eng::Node* hair : parts_.fadingHair) hair->setVisible(false);
    for (eng::Node* hair : parts_.clearedHair) hair->setOpacity(0);
    // `smile` and `burst` are called without a test, so the chapter must supply both.
    hooks_.smile();
    if (look_->combedSpeech) layer_->playEffect(look_->combedSpeech);
    hooks_.burst();
    if (!look_->combLeaves) {
        // The comb that stays goes back home, and `combed` is handed along with it; the other path
        // calls the hook itself.
        comb.sendHome(hooks_.combed);
        return;
    }
    eng::Node* c = parts_.comb;
    c->runAction(act::moveTo(kCombTrip, look_->combLeavesTo));
    // The delay matches the comb's trip, so it is hidden on arrival. The step holds the comb's
    // node and a copy of the hook, not this object; an empty hook is skipped.
    scheduleFromNow(layer_, {{kCombTrip, [c, then = hooks_.combed] {
                                  c->setVisible(false);
                                  if (then) then();
                              }}});
}
