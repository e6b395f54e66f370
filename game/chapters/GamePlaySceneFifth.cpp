#include "game/chapters/GamePlaySceneFifth.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/io/SettingsStore.h"
#include "game/app/SettingsKeys.h"
#include "game/frame/RoomDecorations.h"
#include "game/frame/StoryPopup.h"
#include "game/frame/TimedSteps.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

namespace sfx {
constexpr const char* start = "sounds/front-hairs-design/speaking/start.mp3";
constexpr const char* storyPopup = "sounds/popups-sound/hair-style/popup.mp3";
constexpr const char* selection = "sounds/selection.mp3";
constexpr const char* handShowerVoice = "sounds/front-hairs-design/speaking/hand-shower.mp3";
constexpr const char* handShower = "sounds/front-hairs-design/hand-shower.wav";
constexpr const char* brushHair = "sounds/front-hairs-design/brush_hair.mp3";
constexpr const char* dropper = "sounds/front-hairs-design/dropper.mp3";
constexpr const char* rubbing = "sounds/spa-scene/rubbing.mp3";
constexpr const char* rubGel = "sounds/front-hairs-design/speaking/when-rub-gel.mp3";
constexpr const char* dryer = "sounds/front-hairs-design/dryer.mp3";
constexpr const char* chooseDesign = "sounds/front-hairs-design/speaking/choose-design-of-hairs.mp3";
constexpr const char* dragRollers = "sounds/front-hairs-design/drag-rollers.mp3";
constexpr const char* steamer = "sounds/front-hairs-design/hair-steamer.mp3";
constexpr const char* curlsApplied = "sounds/front-hairs-design/speaking/when-curls-appply.mp3";
}  // namespace sfx

constexpr Vec2 kBrushHome{355.68f, 112.27f};
constexpr Vec2 kGelHandHome{482.08f, 517.45f};
constexpr float kGelHandLeavesX = 1250;  // off the right edge, at the height it was let go
constexpr int kBrushPauseFrame = 320;
constexpr int kMagazinePauseFrame = 1020;
constexpr int kRoughGoal = 10;   // the brush goes on while the rough hair is above this
constexpr int kGelGoal = 250;    // the gel goes on while it is at 249 or less

// The long hair the comb fades as the design comes: the current hair and its bones.
constexpr const char* kBodyHairBone = "longHair1Bone";
constexpr std::array<const char*, 5> kHeadHairBones = {"leftHairBone1", "leftHairBone2", "leftHairBone3",
                                                       "rollerBone", "rightHair1Bone"};

// Each roller carried onto the hair shows its twin on her head; the next one is
// ready 0.5 s after one is placed.
constexpr std::array<const char*, 4> kHeadRolls = {"roll1", "roll2", "roll3", "roll4"};
constexpr HairRollers::Look kRollers = {
    .pickUpSound = sfx::dragRollers,
    .pickUpSoundLast = false,
    .firstPlacedSound = nullptr,
    .working = {},
    .nextAfter = 0.5,
};

}  // namespace

eng::ScenePtr GamePlaySceneFifth::createScene() { return makeScene<GamePlaySceneFifth>(true); }

// ---------------------------------------------------------------------------------
// Creation and entry

bool GamePlaySceneFifth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    eng::SettingsStore::instance().setInt(key::styleVal, 2);  // the comb's design until one is picked
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                        [this](eng::Touch& t) { onTouchMoved(t); },
                        [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneFifth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    lookUpNodes();
    makeSteps();
    frame.finishEntry();
}

void GamePlaySceneFifth::lookUpNodes() {
    root = frame.root();
    sceneTimeline = frame.timeline();
    RoomDecorations::start(root);
    girl.start(this, root, GirlIdle::kFrontGirl);

    headBone = girl.girl->path({"mainBone", "headBone"});
    hairDrops = headBone->child("hairDrops");
    gel1Mask = headBone->child("gel1Mask");
    blownHair = BlownHair({headBone->child("dryerHairLeft")}, {headBone->child("dryerHairRight")});
    for (std::size_t i = 0; i < kHeadRolls.size(); ++i) headRolls[i] = headBone->child(kHeadRolls[i]);
    curls = {headBone->child("curl1"), headBone->child("curl2")};

    scenePopUp1 = root->child("scenePopUp1");
    btn3 = root->child("btn3");
    gelHand = root->child("gelHand");
    handPHead = root->child("handPHead");
    handPSteamer = root->child("handPSteamer");
}

void GamePlaySceneFifth::makeSteps() {
    eng::Node* hair = root->child("dummyRect2");  // every tool of this scene works on it

    handShower = TapTarget(root->child("btn1"));
    brushing = Rubbing(this, {.layers = {headBone->child("roughHairs1"), headBone->child("roughHairs2")},
                              .unit = -1,
                              .goal = kRoughGoal,
                              .end = 0,
                              .sound = sfx::brushHair,
                              .contact = [this] { handPHead->setVisible(false); },
                              .done = [this] { brushDone(); }});
    hairBrush = DragItem(root->child("btn2"), {hair}, kBrushHome,
                         {.pickedUp = [this] { brushPickedUp(); },
                          .rubbed = [this](eng::Node*) { return brushing.rub(); },
                          .letGo = [this] { handPHead->setVisible(false); },
                          .backHome = [this] { hint("btn2Anim"); }});
    dropper = TapTarget(btn3);
    gelRubbing = Rubbing(this, {.layers = {gel1Mask},
                                .goal = kGelGoal,
                                .end = 255,
                                .sound = sfx::rubbing,
                                .done = [this] { gelHandDone(); }});
    gelHandTool = DragItem(gelHand, {hair}, kGelHandHome,
                           {.pickedUp = [this] { gelHandPickedUp(); },
                            .rubbed = [this](eng::Node*) { return gelRubbing.rub(); },
                            .backHome = [this] { gelHandBackHome(); }});
    dryer = TapTarget(root->child("btn4"));
    magazine = TapTarget(root->child("magazine"));

    DesignGrid::Parts parts{.grid = root->child("grid"),
                            .comb = root->child("comb"),
                            .target = hair,
                            .hintHand = handPHead,
                            .designs = {headBone->child("finalHairs1"), headBone->child("finalHairs2"),
                                        headBone->child("finalHairs3")},
                            .fadingHair = {headBone->child("hairs"), girl.girl->path({"mainBone", kBodyHairBone})},
                            .clearedHair = {}};
    for (const char* bone : kHeadHairBones) parts.fadingHair.push_back(headBone->child(bone));
    design.build(this, sceneTimeline, DesignGrid::kFrontHair, std::move(parts),
                 {.smile = [this] { girl.smile(); },
                  .burst = [this] { frame.completionBurst(); },
                  .combed = [this] { rollers.start(); }});
    rollers.build(this, sceneTimeline, kRollers,
                  {.root = root, .target = hair, .hintHand = handPHead, .onHead = headRolls},
                  {.smile = [this] { girl.smile(); },
                   .burst = [this] { frame.completionBurst(); },
                   .allIn = [this] { pointOutSteamer(); }});
    steamer = TapTarget(root->child("steamerBack"));
}

// ---------------------------------------------------------------------------------
// Touches: the frame first, then every step in the story's order (only a ready one answers).

bool GamePlaySceneFifth::onTouchBegan(eng::Touch& touch) {
    const auto start = frame.prologue(touch);
    if (!start.goOn()) return start.claimed();
    const Vec2 at = start.at;
    const Vec2 world = touch.getLocation();
    if (handShower.take(at)) handShowerTapped();
    hairBrush.press(world);
    if (dropper.take(at)) dropperTapped();
    gelHandTool.press(world);
    if (dryer.take(at)) dryerTapped();
    if (magazine.take(at)) magazineTapped();
    design.choose(at);
    design.pressComb(world);
    rollers.press(world);
    if (steamer.take(at)) steamerTapped();
    return true;
}

void GamePlaySceneFifth::onTouchMoved(eng::Touch& touch) {
    const Vec2 world = touch.getLocation();
    frame.sparkleMoved(convertToNodeSpace(world));
    hairBrush.move(world);
    gelHandTool.move(world);
    design.moveComb(world);
    rollers.move(world);
}

void GamePlaySceneFifth::onTouchEnded(eng::Touch&) {
    frame.sparkleEnded();
    hairBrush.release();
    gelHandTool.release();
    design.releaseComb();
    rollers.release();
}

void GamePlaySceneFifth::hint(const char* anim) { sceneTimeline->play(anim, true); }

// ---------------------------------------------------------------------------------
// Intro: her hair is rough; the story popup comes down, speaks and goes.

void GamePlaySceneFifth::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    playIntro();
}

void GamePlaySceneFifth::playIntro() {
    playEffect(sfx::start);
    headBone->child("roughHairs1")->setOpacity(255);
    headBone->child("roughHairs2")->setOpacity(255);
    scenePopUp1->child("text1")->setVisible(false);
    scenePopUp1->child("text5")->setVisible(false);
    scenePopUp1->child("text6")->setVisible(true);
    StoryPopup::show(scenePopUp1, scenePopUp1, this, {.voice = sfx::storyPopup, .after = 2, .then = [this] {
                                                          hint("btn1Anim");
                                                          handShower.enabled = true;
                                                      }});
}

// ---------------------------------------------------------------------------------
// Steps 1-5: wet, brush, serum, gel, dry.

void GamePlaySceneFifth::handShowerTapped() {  // step 1
    playEffect(sfx::handShowerVoice);
    sceneTimeline->play("showerWorking", false);
    hairDrops->runAction(act::fadeTo(4, 255));
    playEffect(sfx::handShower, true);
    scheduleOneAfterAnother(this, {
        {5.8, [this] {
             stopAllEffect();
             hairDrops->runAction(act::fadeTo(0.5, 0));
             frame.completionBurst();
         }},
        {0.5, [this] {
             girl.smile();
             hairBrush.enabled = true;
             hint("btn2Anim");
         }},
    });
}

void GamePlaySceneFifth::brushPickedUp() {  // step 2
    playEffect(sfx::selection);
    sceneTimeline->gotoFrameAndPause(kBrushPauseFrame);
    handPHead->setVisible(true);
}

void GamePlaySceneFifth::brushDone() {
    girl.smile();
    frame.completionBurst();
    hairBrush.sendHome([this] {
        dropper.enabled = true;
        hint("btn3Anim");
    });
}

void GamePlaySceneFifth::dropperTapped() {  // step 3
    sceneTimeline->play("getWorking", false);
    playEffect(sfx::dropper, true);
    btn3->setVisible(false);
    scheduleOneAfterAnother(this, {
        {4.83, [this] {
             stopAllEffect();
             btn3->setVisible(true);
             frame.completionBurst();
         }},
        {0.5, [this] {
             girl.smile();
             gelHandTool.enabled = true;
             gelHand->setVisible(true);
             shakeNode(gelHand, 7, 0, 0.3f);
         }},
    });
}

void GamePlaySceneFifth::gelHandPickedUp() {  // step 4; the press has stopped its shaking
    playEffect(sfx::selection);
}

void GamePlaySceneFifth::gelHandDone() {
    playEffect(sfx::rubGel);
    girl.smile();
    frame.completionBurst();
    gelHand->runAction(act::moveTo(0.5, {kGelHandLeavesX, gelHand->getPosition().y}));
    scheduleFromNow(this, {{0.5, [this] {
                                gel1Mask->runAction(act::fadeTo(0.5, 0));
                                dryer.enabled = true;
                                hint("btn4Anim");
                            }}});
}

void GamePlaySceneFifth::gelHandBackHome() { shakeNode(gelHand, 7, 0, 0.3f); }

void GamePlaySceneFifth::dryerTapped() {  // step 5
    sceneTimeline->play("dryerWorking", false);
    playEffect(sfx::dryer);
    std::vector<TimedStep> steps = blownHair.beats();
    steps.push_back({1.34, [this] { frame.completionBurst(); }});
    steps.push_back({0.5, [this] { girl.smile(); }});
    // The first tools go, the second ones come: the magazine, the comb, the rollers, the steamer.
    steps.push_back({0.5, [this] { sceneTimeline->play("btnsBack", false); }});
    steps.push_back({1.33, [this] { sceneTimeline->play("btnsCome", false); }});
    steps.push_back({1.33, [this] {
                         magazine.enabled = true;
                         hint("magAnim");
                     }});
    scheduleOneAfterAnother(this, steps);
}

// ---------------------------------------------------------------------------------
// Steps 6-8: the magazine brings the design grid; the comb reveals the design.

void GamePlaySceneFifth::magazineTapped() {  // step 6
    playEffect(sfx::chooseDesign);
    sceneTimeline->gotoFrameAndPause(kMagazinePauseFrame);
    design.comeIn();
}

// ---------------------------------------------------------------------------------
// Step 13: the steamer turns the rollers into curls. It is pointed out 0.5 s after the
// fourth roller is placed.

void GamePlaySceneFifth::pointOutSteamer() {
    steamer.enabled = true;
    handPSteamer->setVisible(true);
    shakeNode(handPSteamer, 7, 0, 0.25f);
}

void GamePlaySceneFifth::steamerTapped() {
    handPSteamer->setVisible(false);
    sceneTimeline->play("steamerCome", false);
    for (eng::Node* roll : headRolls) roll->runAction(act::fadeTo(5.16, 0));
    playEffect(sfx::steamer);
    scheduleOneAfterAnother(this, {
        {5.16, [this] {
             stopAllEffect();
             playEffect(sfx::curlsApplied);
             for (eng::Node* curl : curls) curl->setOpacity(255);
             frame.completionBurst();
         }},
        {0.5, [this] { girl.smile(); }},
        {2, [this] { frame.chapterEnd(5); }},
    });
}
