/*
 * Runs a hair-styling chapter as a chain of touch steps. Entry looks the nodes up and builds the
 * steps with their hooks; after that a step becomes ready when the one before it sets its flag,
 * mostly from a timed callback. A touch is offered to the steps in story order, and those that are
 * not ready ignore it. Taps start an animation with a timed follow-up, while dragged tools report
 * back through their `rubbed` and `done` hooks. The scene timeline is shared by hints and working
 * animations, so a step that starts one takes it from the last.
 */
#include "game/frame/HairDesign.h"

#include "engine/actions/Actions.h"
#include "engine/io/SettingsStore.h"
#include "game/base/loadAd.h"
#include "game/frame/RoomDecorations.h"
#include "game/frame/StoryFrame.h"
#include "game/frame/StoryPopup.h"
#include "game/frame/TimedSteps.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

namespace sfx {
constexpr const char* handShowerVoice = "sounds/front-hairs-design/speaking/hand-shower.mp3";
constexpr const char* handShower = "sounds/front-hairs-design/hand-shower.wav";
constexpr const char* rubbing = "sounds/spa-scene/rubbing.mp3";
}  // namespace sfx

constexpr Vec2 kBrushHome{355.68f, 112.27f};
constexpr Vec2 kGelHandHome{482.08f, 517.45f};
constexpr float kGelHandLeavesX = 1250;  // off the right edge, at the height it was let go
constexpr int kBrushPauseFrame = 320;
constexpr int kMagazinePauseFrame = 1020;
// With one unit per move, hair that starts at 255 reaches 10 after 245 moves that touch it.
constexpr int kRoughGoal = 10;   // the brush goes on while the rough hair is above this
constexpr int kGelGoal = 250;    // the gel goes on while it is at 249 or less

}  // namespace

// Frame and values are kept by reference and must outlive this object. The callbacks made later
// capture `this`, so the object must also stay where it is, which is why it can't be copied.
HairDesign::HairDesign(loadAd* layer, StoryFrame& frame, const HairDesignValues& values)
    : layer_(layer), frame_(frame), values_(values) {}

// ---------------------------------------------------------------------------------
// Creation and entry

void HairDesign::create(eng::PhysicsWorld* world) {
    frame_.beginCreation();
    // Whatever the chapter before stored, the comb's design is 2 until one is picked.
    eng::SettingsStore::instance().setInt(key::styleVal, 2);
    // These callbacks are registered before the nodes and steps exist; those are made in `enter`.
    frame_.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                         [this](eng::Touch& t) { onTouchMoved(t); },
                         [this](eng::Touch& t) { onTouchEnded(t); }});
}

// The order matters: the frame's entry comes before its root and timeline are read, and the steps
// are built from the nodes just looked up. Call it once, since the lookups append to the roller
// lists and a second run would double them.
void HairDesign::enter() {
    frame_.enter();
    lookUpNodes();
    makeSteps();
    frame_.finishEntry();
}

void HairDesign::lookUpNodes() {
    root_ = frame_.root();
    timeline_ = frame_.timeline();
    RoomDecorations::start(root_);
    // Must come before the head is looked up, because `girl_.girl` is set here and the bone path
    // starts from it.
    girl_.start(layer_, root_, *values_.girl);

    // `onHead` searches below this node, so it has to be set before the first `onHead` call that
    // follows.
    head_ = values_.layersOnHead ? girl_.girl->path({"mainBone", "headBone"}) : root_;
    drops_ = onHead(values_.drops);
    gel_ = onHead(values_.gel);
    std::vector<eng::Node*> left, right;
    for (const char* name : values_.blownLeft) left.push_back(onHead(name));
    for (const char* name : values_.blownRight) right.push_back(onHead(name));
    blownHair_ = BlownHair(std::move(left), std::move(right));
    for (const char* name : values_.rollsOnHead) headRolls_.push_back(onHead(name));
    for (const char* name : values_.rollerPieces) rollerPieces_.push_back(root_->child(name));
    curls_ = {onHead("curl1"), onHead("curl2")};

    // Stays null in a chapter without a popup; `playIntro` tests the same value before it uses the
    // node.
    if (values_.storyPopupVoice) scenePopUp1_ = root_->child("scenePopUp1");
    btn3_ = root_->child("btn3");
    gelHand_ = root_->child("gelHand");
    handPHead_ = root_->child("handPHead");
    handPSteamer_ = root_->child("handPSteamer");
}

// Builds the tools and wires each one's end to the next step. Assigning a fresh `DragItem` leaves
// `enabled` false, so the brush and the gel hand can't be picked up until an earlier step turns
// them on.
void HairDesign::makeSteps() {
    eng::Node* hair = root_->child("dummyRect2");  // every tool of these scenes works on it

    handShower_ = TapTarget(root_->child("btn1"));
    std::vector<eng::Node*> rough;
    for (const char* name : values_.roughHair) rough.push_back(onHead(name));
    brushing_ = Rubbing(layer_, {.layers = std::move(rough),
                                 .unit = -1,
                                 .goal = kRoughGoal,
                                 .end = 0,
                                 .sound = values_.brushSound,
                                 .soundBeforeCount = values_.rubSoundBeforeCount,
                                 .contact = [this] { handPHead_->setVisible(false); },
                                 .done = [this] { brushDone(); }});
    // `rub` answers true when the work is complete, and the drag then ends for good with both
    // flags cleared. Lifting the finger after that does nothing, so `backHome` and its hint belong
    // to unfinished brushing alone.
    hairBrush_ = DragItem(root_->child("btn2"), {hair}, kBrushHome,
                          {.pickedUp = [this] { brushPickedUp(); },
                           .rubbed = [this](eng::Node*) { return brushing_.rub(); },
                           .letGo = [this] { handPHead_->setVisible(false); },
                           .backHome = [this] { hint("btn2Anim"); }});
    dropper_ = TapTarget(btn3_);
    gelRubbing_ = Rubbing(layer_, {.layers = {gel_},
                                   .goal = kGelGoal,
                                   .end = 255,
                                   .sound = sfx::rubbing,
                                   .soundBeforeCount = values_.rubSoundBeforeCount,
                                   .done = [this] { gelHandDone(); }});
    // Has no `letGo`, as this tool shows no hint hand; once back home it shakes instead of playing
    // a timeline hint.
    gelHandTool_ = DragItem(gelHand_, {hair}, kGelHandHome,
                            {.pickedUp = [this] { gelHandPickedUp(); },
                             .rubbed = [this](eng::Node*) { return gelRubbing_.rub(); },
                             .backHome = [this] { gelHandBackHome(); }});
    dryer_ = TapTarget(root_->child("btn4"));
    magazine_ = TapTarget(root_->child("magazine"));

    DesignGrid::Parts parts{.grid = root_->child("grid"),
                            .comb = root_->child("comb"),
                            .target = hair,
                            .hintHand = handPHead_,
                            .designs = {onHead(values_.designs[0]), onHead(values_.designs[1]),
                                        onHead(values_.designs[2])},
                            .fadingHair = {},
                            .clearedHair = {}};
    // Hair below the body hangs from the main bone, beside the head bone, so `onHead` would not
    // find it there.
    for (const FadingHair& layer : values_.fadingHair)
        parts.fadingHair.push_back(layer.belowBody ? girl_.girl->path({"mainBone", layer.name}) : onHead(layer.name));
    for (const char* name : values_.clearedHair) parts.clearedHair.push_back(onHead(name));
    // The grid keeps a pointer to the look it is given, so the row behind `values_.design` must
    // live as long as the steps.
    design_.build(layer_, timeline_, *values_.design, std::move(parts),
                  {.smile = [this] { girl_.smile(); },
                   .burst = [this] { frame_.completionBurst(); },
                   .combed = [this] { rollers_.start(); }});
    HairRollers::Parts rollerParts{.root = root_, .target = hair, .hintHand = handPHead_};
    // Bounded by both sizes, so a chapter listing more or fewer rolls than the array has slots
    // stays within both.
    for (std::size_t i = 0; i < headRolls_.size() && i < rollerParts.onHead.size(); ++i)
        rollerParts.onHead[i] = headRolls_[i];
    rollers_.build(layer_, timeline_, values_.rollers, rollerParts,
                   {.smile = [this] { girl_.smile(); },
                    .burst = [this] { frame_.completionBurst(); },
                    .allIn = [this] { pointOutSteamer(); }});
    steamer_ = TapTarget(root_->child("steamerBack"));
}

// ---------------------------------------------------------------------------------
// Touches: the frame first, then every step in the story's order (only a ready one answers).

bool HairDesign::onTouchBegan(eng::Touch& touch) {
    // The frame may use the touch up itself; its own answer is then passed on and no step sees the
    // touch.
    const auto start = frame_.prologue(touch);
    if (!start.goOn()) return start.claimed();
    const Vec2 at = start.at;
    // Tap targets are tested at the frame's point, while dragged tools take the world point and
    // convert it into their parent's space themselves.
    const Vec2 world = touch.getLocation();
    if (handShower_.take(at)) handShowerTapped();
    hairBrush_.press(world);
    if (dropper_.take(at)) dropperTapped();
    gelHandTool_.press(world);
    if (dryer_.take(at)) dryerTapped();
    if (magazine_.take(at)) magazineTapped();
    design_.choose(at);
    design_.pressComb(world);
    rollers_.press(world);
    if (steamer_.take(at)) steamerTapped();
    return true;
}

// The tools get the move without a check here: `DragItem::move` returns at once unless its item is
// being dragged.
void HairDesign::onTouchMoved(eng::Touch& touch) {
    const Vec2 world = touch.getLocation();
    frame_.sparkleMoved(layer_->convertToNodeSpace(world));
    hairBrush_.move(world);
    gelHandTool_.move(world);
    design_.moveComb(world);
    rollers_.move(world);
}

// A tool still held starts its trip home here; for one that isn't being dragged, `release` does
// nothing.
void HairDesign::onTouchEnded(eng::Touch&) {
    frame_.sparkleEnded();
    hairBrush_.release();
    gelHandTool_.release();
    design_.releaseComb();
    rollers_.release();
}

// Loops until another animation or a jump to a fixed frame takes the timeline over.
void HairDesign::hint(const char* anim) { timeline_->play(anim, true); }

// ---------------------------------------------------------------------------------
// Intro: with a story popup her hair is rough and the popup comes down, speaks and
// goes; without one the hand shower is pointed out at once and answers a second later.

void HairDesign::playIntro() {
    layer_->playEffect(values_.startVoice);
    if (!values_.storyPopupVoice) {
        hint("btn1Anim");
        // The hint already plays during this second, but a tap on the button is not answered yet.
        scheduleFromNow(layer_, {{1, [this] { handShower_.enabled = true; }}});
        return;
    }
    // The brush later takes this hair down from full opacity, so it has to be set before step 2.
    for (const char* name : values_.roughHair) onHead(name)->setOpacity(255);
    scenePopUp1_->child("text1")->setVisible(false);
    scenePopUp1_->child("text5")->setVisible(false);
    scenePopUp1_->child("text6")->setVisible(true);
    // The shower is pointed out and made ready together in `then`, so it can't be tapped while the
    // popup is still up.
    StoryPopup::show(scenePopUp1_, scenePopUp1_, layer_,
                     {.voice = values_.storyPopupVoice, .after = 2, .then = [this] {
                          hint("btn1Anim");
                          handShower_.enabled = true;
                      }});
}

// ---------------------------------------------------------------------------------
// Steps 1-5: wet, brush, serum, gel, dry.

void HairDesign::handShowerTapped() {  // step 1
    layer_->playEffect(sfx::handShowerVoice);
    timeline_->play("showerWorking", false);
    drops_->runAction(act::fadeTo(4, 255));
    layer_->playEffect(sfx::handShower, true);
    // Each delay counts from the step before: the shower ends at 5.8 s and the brush is ready at
    // 6.3 s. The drops reach full opacity at 4 s and hold for 1.8 s before they fade.
    scheduleOneAfterAnother(layer_, {
        {5.8, [this] {
             // The shower sound was started as a loop and would go on without this. It silences
             // all other effects too.
             layer_->stopAllEffect();
             drops_->runAction(act::fadeTo(0.5, 0));
             frame_.completionBurst();
         }},
        {0.5, [this] {
             girl_.smile();
             hairBrush_.enabled = true;
             hint("btn2Anim");
         }},
    });
}

void HairDesign::brushPickedUp() {  // step 2
    if (values_.brushPickUpSound) layer_->playEffect(values_.brushPickUpSound);
    // Stops the looping "btn2Anim" hint while the brush is in hand; `backHome` starts it again
    // after an unfinished try.
    timeline_->gotoFrameAndPause(kBrushPauseFrame);
    handPHead_->setVisible(true);
    if (values_.brushPickUpVoice) layer_->playEffect(values_.brushPickUpVoice);
}

// Reached from inside the brush's own move, which clears its flags once this returns. The finished
// brush is no longer dragged, so it has to be sent home from here; the dropper becomes ready when
// it arrives, 0.5 s later.
void HairDesign::brushDone() {
    girl_.smile();
    frame_.completionBurst();
    hairBrush_.sendHome([this] {
        dropper_.enabled = true;
        hint("btn3Anim");
    });
}

void HairDesign::dropperTapped() {  // step 3
    if (values_.dropperVoice) layer_->playEffect(values_.dropperVoice);
    timeline_->play("getWorking", false);
    // The button is hidden while "getWorking" plays and returns at 4.83 s; the gel hand follows at
    // 5.33 s.
    btn3_->setVisible(false);
    layer_->playEffect(values_.dropperSound, true);
    scheduleOneAfterAnother(layer_, {
        {4.83, [this] {
             layer_->stopAllEffect();
             btn3_->setVisible(true);
             frame_.completionBurst();
         }},
        {0.5, [this] {
             girl_.smile();
             gelHandTool_.enabled = true;
             // Shown and enabled in the same callback, then shaken as its hint, since this tool
             // has no timeline animation to point it out.
             gelHand_->setVisible(true);
             layer_->shakeNode(gelHand_, 7, 0, 0.3f);
         }},
    });
}

void HairDesign::gelHandPickedUp() {  // step 4; the press has stopped its shaking
    layer_->playEffect(hair_sfx::selection);
}

void HairDesign::gelHandDone() {
    if (values_.gelDoneVoice) layer_->playEffect(values_.gelDoneVoice);
    girl_.smile();
    frame_.completionBurst();
    // Starts from wherever the finger left the hand. The drag is over by now, so no further move
    // sets the position against this action.
    gelHand_->runAction(act::moveTo(0.5, {kGelHandLeavesX, gelHand_->getPosition().y}));
    // The wait matches the hand's 0.5 s exit: the gel starts to fade, and the dryer becomes ready,
    // as the hand arrives off screen.
    scheduleFromNow(layer_, {{0.5, [this] {
                                  gel_->runAction(act::fadeTo(0.5, 0));
                                  dryer_.enabled = true;
                                  hint("btn4Anim");
                              }}});
}

void HairDesign::gelHandBackHome() { layer_->shakeNode(gelHand_, 7, 0, 0.3f); }

void HairDesign::dryerTapped() {  // step 5
    timeline_->play("dryerWorking", false);
    layer_->playEffect(values_.dryerSound);
    // The hair's own beats come first and the chapter's are appended, so the delays below count on
    // from the last beat: burst at 1.34 s, smile at 1.84, old tools out at 2.34, new ones in at
    // 3.67, magazine ready at 5.
    std::vector<TimedStep> steps = blownHair_.beats();
    steps.push_back({1.34, [this] { frame_.completionBurst(); }});
    steps.push_back({0.5, [this] { girl_.smile(); }});
    // The first tools go, the second ones come: the magazine, the comb, the rollers, the steamer.
    steps.push_back({0.5, [this] { timeline_->play("btnsBack", false); }});
    steps.push_back({1.33, [this] { timeline_->play("btnsCome", false); }});
    steps.push_back({1.33, [this] {
                         magazine_.enabled = true;
                         hint("magAnim");
                         if (values_.magazineReadySound) layer_->playEffect(values_.magazineReadySound);
                     }});
    scheduleOneAfterAnother(layer_, steps);
}

// ---------------------------------------------------------------------------------
// Steps 6-8: the magazine brings the design grid; the comb reveals the design.

void HairDesign::magazineTapped() {  // step 6
    if (values_.magazineVoice) layer_->playEffect(values_.magazineVoice);
    // Ends the looping "magAnim" hint. From here the grid and the comb carry the story on by
    // themselves until `combed` starts the rollers.
    timeline_->gotoFrameAndPause(kMagazinePauseFrame);
    design_.comeIn();
    if (values_.magazineSound) layer_->playEffect(values_.magazineSound);
}

// ---------------------------------------------------------------------------------
// Step 13: the last hair tool turns the rollers into curls. It is pointed out once the
// fourth roller has settled.

void HairDesign::pointOutSteamer() {
    // Called through the rollers' `allIn` hook, which is the one place that makes the last tool
    // ready.
    steamer_.enabled = true;
    handPSteamer_->setVisible(true);
    layer_->shakeNode(handPSteamer_, 7, 0, 0.25f);
}

void HairDesign::steamerTapped() {
    handPSteamer_->setVisible(false);
    timeline_->play("steamerCome", false);
    layer_->playEffect(values_.steamerSound, values_.steamerSoundLoops);
    // The fades last as long as the first wait below, so the rollers are gone just as the curls
    // appear at full opacity.
    for (eng::Node* roll : headRolls_) roll->runAction(act::fadeTo(5.16, 0));
    for (eng::Node* piece : rollerPieces_) piece->runAction(act::fadeTo(5.16, 0));
    // Counted from the tap, the curls show at 5.16 s, the smile comes at 5.66 s and the chapter
    // ends at 7.66 s.
    scheduleOneAfterAnother(layer_, {
        {5.16, [this] {
             // Has to come before the curls' voice, or it would cut that voice off; the steamer
             // sound may be looping. The voice then plays here or with the smile half a second
             // later, depending on the chapter's values.
             layer_->stopAllEffect();
             if (!values_.curlsVoiceWithSmile) layer_->playEffect(values_.curlsVoice);
             for (eng::Node* curl : curls_) curl->setOpacity(255);
             frame_.completionBurst();
         }},
        {0.5, [this] {
             if (values_.curlsVoiceWithSmile) layer_->playEffect(values_.curlsVoice);
             girl_.smile();
         }},
        {2, [this] { frame_.chapterEnd(values_.scene); }},
    });
}
