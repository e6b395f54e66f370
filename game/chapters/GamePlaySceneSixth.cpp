#include "game/chapters/GamePlaySceneSixth.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/io/SettingsStore.h"
#include "game/app/SettingsKeys.h"
#include "game/frame/RoomDecorations.h"
#include "game/frame/TimedSteps.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

namespace sfx {
constexpr const char* start = "sounds/back-hairs/speaking/start.mp3";
constexpr const char* selection = "sounds/selection.mp3";
constexpr const char* handShowerVoice = "sounds/front-hairs-design/speaking/hand-shower.mp3";
constexpr const char* handShower = "sounds/front-hairs-design/hand-shower.wav";
constexpr const char* combing = "sounds/back-hairs/speaking/combing.mp3";
constexpr const char* brushHair = "sounds/back-hairs/brush_hair.mp3";
constexpr const char* gelVoice = "sounds/back-hairs/speaking/gel.mp3";
constexpr const char* dropper = "sounds/back-hairs/dropper.mp3";
constexpr const char* rubbing = "sounds/spa-scene/rubbing.mp3";
constexpr const char* dryer = "sounds/back-hairs/dryer.mp3";
constexpr const char* dragRollers = "sounds/back-hairs/drag-rollers.mp3";
constexpr const char* firstRollerIn = "sounds/spa-scene/brush_hair.mp3";
constexpr const char* straightener = "sounds/back-hairs/staitner.mp3";
constexpr const char* curlsApplied = "sounds/front-hairs-design/speaking/when-curls-appply.mp3";
}  // namespace sfx

constexpr Vec2 kBrushHome{355.68f, 112.27f};
constexpr Vec2 kGelHandHome{482.08f, 517.45f};
constexpr float kGelHandLeavesX = 1250;  // off the right edge, at the height it was let go
constexpr int kBrushPauseFrame = 320;
constexpr int kMagazinePauseFrame = 1020;
constexpr int kRoughGoal = 10;   // the brush goes on while the rough hair is above this
constexpr int kGelGoal = 250;    // the gel goes on while it is at 249 or less
constexpr int kRollerPieces = 12;

// The four rollers: each is carried onto the hair and works its pieces in there; only
// the first one is heard going in, and the next one is ready 2.33 s after one is placed.
constexpr HairRollers::Look kRollers = {
    .pickUpSound = sfx::dragRollers,
    .pickUpSoundLast = true,
    .firstPlacedSound = sfx::firstRollerIn,
    .working = {"rollerWorking1", "rollerWorking2", "rollerWorking3", "rollerWorking4"},
    .nextAfter = 2.33,
};

}  // namespace

eng::ScenePtr GamePlaySceneSixth::createScene() { return makeScene<GamePlaySceneSixth>(true); }

// ---------------------------------------------------------------------------------
// Creation and entry

bool GamePlaySceneSixth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    // Whatever the front hair design stored, the back hair starts from design 2.
    eng::SettingsStore::instance().setInt(key::styleVal, 2);
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                        [this](eng::Touch& t) { onTouchMoved(t); },
                        [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneSixth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    lookUpNodes();
    makeSteps();
    frame.finishEntry();
}

void GamePlaySceneSixth::lookUpNodes() {
    root = frame.root();
    sceneTimeline = frame.timeline();
    RoomDecorations::start(root);
    girl.start(this, root, GirlIdle::kBackGirl);

    waterDrops = root->child("waterDrops");
    gelPaste = root->child("gelPaste");
    // The dryer blows her hair two locks a side.
    blownHair = BlownHair({root->child("dryerHairLeft1"), root->child("dryerHairLeft2")},
                          {root->child("dryerHairRight1"), root->child("dryerHairRight2")});
    for (int i = 0; i < kRollerPieces; ++i) rollerPieces[i] = root->child(std::to_string(i + 1));
    curls = {root->child("curl1"), root->child("curl2")};

    btn3 = root->child("btn3");
    gelHand = root->child("gelHand");
    handPHead = root->child("handPHead");
    handPSteamer = root->child("handPSteamer");
}

void GamePlaySceneSixth::makeSteps() {
    eng::Node* hair = root->child("dummyRect2");  // every tool of this scene works on it

    handShower = TapTarget(root->child("btn1"));
    brushing = Rubbing(this, {.layers = {root->child("roughHair1"), root->child("roughHair2")},
                              .unit = -1,
                              .goal = kRoughGoal,
                              .end = 0,
                              .sound = sfx::brushHair,
                              .soundBeforeCount = true,
                              .contact = [this] { handPHead->setVisible(false); },
                              .done = [this] { brushDone(); }});
    hairBrush = DragItem(root->child("btn2"), {hair}, kBrushHome,
                         {.pickedUp = [this] { brushPickedUp(); },
                          .rubbed = [this](eng::Node*) { return brushing.rub(); },
                          .letGo = [this] { handPHead->setVisible(false); },
                          .backHome = [this] { hint("btn2Anim"); }});
    dropper = TapTarget(btn3);
    gelRubbing = Rubbing(this, {.layers = {gelPaste},
                                .goal = kGelGoal,
                                .end = 255,
                                .sound = sfx::rubbing,
                                .soundBeforeCount = true,
                                .done = [this] { gelHandDone(); }});
    gelHandTool = DragItem(gelHand, {hair}, kGelHandHome,
                           {.pickedUp = [this] { gelHandPickedUp(); },
                            .rubbed = [this](eng::Node*) { return gelRubbing.rub(); },
                            .backHome = [this] { gelHandBackHome(); }});
    dryer = TapTarget(root->child("btn4"));
    magazine = TapTarget(root->child("magazine"));

    design.build(this, sceneTimeline, DesignGrid::kBackHair,
                 {.grid = root->child("grid"),
                  .comb = root->child("comb"),
                  .target = hair,
                  .hintHand = handPHead,
                  .designs = {root->child("h1"), root->child("h2"), root->child("h3")},
                  .fadingHair = {},
                  .clearedHair = {root->child("hair1")}},
                 {.smile = [this] { girl.smile(); },
                  .burst = [this] { frame.completionBurst(); },
                  .combed = [this] { rollers.start(); }});
    rollers.build(this, sceneTimeline, kRollers, {.root = root, .target = hair, .hintHand = handPHead},
                  {.smile = [this] { girl.smile(); },
                   .burst = [this] { frame.completionBurst(); },
                   .allIn = [this] { pointOutLastTool(); }});
    steamer = TapTarget(root->child("steamerBack"));
}

// ---------------------------------------------------------------------------------
// Touches: the frame first, then every step in the story's order (only a ready one answers).

bool GamePlaySceneSixth::onTouchBegan(eng::Touch& touch) {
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

void GamePlaySceneSixth::onTouchMoved(eng::Touch& touch) {
    const Vec2 world = touch.getLocation();
    frame.sparkleMoved(convertToNodeSpace(world));
    hairBrush.move(world);
    gelHandTool.move(world);
    design.moveComb(world);
    rollers.move(world);
}

void GamePlaySceneSixth::onTouchEnded(eng::Touch&) {
    frame.sparkleEnded();
    hairBrush.release();
    gelHandTool.release();
    design.releaseComb();
    rollers.release();
}

void GamePlaySceneSixth::hint(const char* anim) { sceneTimeline->play(anim, true); }

// ---------------------------------------------------------------------------------
// Intro: no popup; the hand shower is pointed out at once and answers a second later.

void GamePlaySceneSixth::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    playIntro();
}

void GamePlaySceneSixth::playIntro() {
    playEffect(sfx::start);
    hint("btn1Anim");
    scheduleFromNow(this, {{1, [this] { handShower.enabled = true; }}});
}

// ---------------------------------------------------------------------------------
// Steps 1-5: wet, brush, serum, gel, dry.

void GamePlaySceneSixth::handShowerTapped() {  // step 1
    playEffect(sfx::handShowerVoice);
    sceneTimeline->play("showerWorking", false);
    waterDrops->runAction(act::fadeTo(4, 255));
    playEffect(sfx::handShower, true);
    scheduleOneAfterAnother(this, {
        {5.8, [this] {
             stopAllEffect();
             waterDrops->runAction(act::fadeTo(0.5, 0));
             frame.completionBurst();
         }},
        {0.5, [this] {
             girl.smile();
             hairBrush.enabled = true;
             hint("btn2Anim");
         }},
    });
}

void GamePlaySceneSixth::brushPickedUp() {  // step 2
    sceneTimeline->gotoFrameAndPause(kBrushPauseFrame);
    handPHead->setVisible(true);
    playEffect(sfx::combing);
}

void GamePlaySceneSixth::brushDone() {
    girl.smile();
    frame.completionBurst();
    hairBrush.sendHome([this] {
        dropper.enabled = true;
        hint("btn3Anim");
    });
}

void GamePlaySceneSixth::dropperTapped() {  // step 3
    playEffect(sfx::gelVoice);
    sceneTimeline->play("getWorking", false);
    btn3->setVisible(false);
    playEffect(sfx::dropper, true);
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

void GamePlaySceneSixth::gelHandPickedUp() {  // step 4; the press has stopped its shaking
    playEffect(sfx::selection);
}

void GamePlaySceneSixth::gelHandDone() {  // no speech in this scene
    girl.smile();
    frame.completionBurst();
    gelHand->runAction(act::moveTo(0.5, {kGelHandLeavesX, gelHand->getPosition().y}));
    scheduleFromNow(this, {{0.5, [this] {
                                gelPaste->runAction(act::fadeTo(0.5, 0));
                                dryer.enabled = true;
                                hint("btn4Anim");
                            }}});
}

void GamePlaySceneSixth::gelHandBackHome() { shakeNode(gelHand, 7, 0, 0.3f); }

void GamePlaySceneSixth::dryerTapped() {  // step 5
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
                         playEffect(sfx::selection);
                     }});
    scheduleOneAfterAnother(this, steps);
}

// ---------------------------------------------------------------------------------
// Steps 6-8: the magazine brings the design grid; the comb reveals the design.

void GamePlaySceneSixth::magazineTapped() {  // step 6, no speech
    sceneTimeline->gotoFrameAndPause(kMagazinePauseFrame);
    design.comeIn();
    playEffect(sfx::selection);
}

// ---------------------------------------------------------------------------------
// Step 13: the last hair tool turns the rollers into curls. It is pointed out 2.33 s
// after the fourth roller is placed.

void GamePlaySceneSixth::pointOutLastTool() {
    steamer.enabled = true;
    handPSteamer->setVisible(true);
    shakeNode(handPSteamer, 7, 0, 0.25f);
}

void GamePlaySceneSixth::steamerTapped() {
    handPSteamer->setVisible(false);
    sceneTimeline->play("steamerCome", false);
    playEffect(sfx::straightener, true);
    for (eng::Node* piece : rollerPieces) piece->runAction(act::fadeTo(5.16, 0));
    scheduleOneAfterAnother(this, {
        {5.16, [this] {
             stopAllEffect();
             for (eng::Node* curl : curls) curl->setOpacity(255);
             frame.completionBurst();
         }},
        {0.5, [this] {
             playEffect(sfx::curlsApplied);
             girl.smile();
         }},
        {2, [this] { frame.chapterEnd(6); }},
    });
}
