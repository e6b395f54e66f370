#include "game/chapters/GamePlaySceneFourth.h"

#include "engine/actions/Actions.h"
#include "game/frame/RoomDecorations.h"
#include "game/frame/StoryPopup.h"
#include "game/frame/TimedSteps.h"
#include "game/frame/Timelines.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

namespace sfx {
constexpr const char* start = "sounds/spa-scene/speaking/start.mp3";
constexpr const char* storyPopup = "sounds/popups-sound/spa-sceen/popup.mp3";
constexpr const char* pickUp = "sounds/sleeping-scene/blanket-drag.mp3";
constexpr const char* rubbing = "sounds/spa-scene/rubbing.mp3";
constexpr const char* towel = "sounds/spa-scene/towel.mp3";
constexpr const char* bubbles = "sounds/spa-scene/bubbles.mp3";
constexpr const char* maskApply = "sounds/spa-scene/speaking/mask-apply.mp3";
constexpr const char* towelUse = "sounds/spa-scene/speaking/towel-use.mp3";
constexpr const char* shower = "sounds/spa-scene/shower.mp3";
constexpr const char* showerDone = "sounds/spa-scene/speaking/shower-done.mp3";
constexpr const char* steamer = "sounds/spa-scene/hair-steamer.mp3";
constexpr const char* itemsMove = "sounds/popups-sound/popup-come.mp3";
constexpr const char* dryer = "sounds/spa-scene/dryer.mp3";
constexpr const char* drop = "sounds/spa-scene/drop.mp3";
constexpr const char* oilMassage = "sounds/spa-scene/speaking/oil-massage.mp3";
constexpr const char* magazineOpen = "sounds/spa-scene/speaking/while-magazine-open.mp3";
constexpr const char* scissorVoice = "sounds/spa-scene/speaking/scissor.mp3";
constexpr const char* scissor = "sounds/spa-scene/scissor.mp3";
}  // namespace sfx

// The three tools rubbed on the girl, in the order of the story. The work goes on
// while the layer is short of the goal (below it when the unit builds up, above it
// when it wipes away); the first contact move that finds it there completes it.
struct RubbedTool {
    const char* tool;       ///< touched and moved
    const char* target;     ///< the invisible rectangle it must touch
    const char* hintHand;   ///< hidden on contact and on release (nullptr: none)
    const char* layer;      ///< the head layer whose opacity shows the work
    int unit;
    int goal;
    int end;                ///< the layer's opacity once done
    const char* sound;      ///< every 30th counted move
    const char* speech;     ///< on completion
    Vec2 rest;
    int pauseFrame;         ///< the scene timeline stops here on pick-up (ends the hint)
};
constexpr int kMaskBrush = 0, kTowel = 1, kGelBrush = 2;
constexpr std::array<RubbedTool, 3> kRubbedTools = {{
    {"brush1", "dummyRect", "handPFace", "faceMask", +1, 250, 255, sfx::rubbing, sfx::maskApply, {231.99f, 103.99f}, 0},
    {"workingTowel", "dummyRect", nullptr, "faceDrops", -1, 10, 0, sfx::towel, sfx::towelUse, {830.74f, 83.92f}, 250},
    {"brush2", "dummyRect2", "handPHead", "gel1Mask", +1, 250, 255, sfx::bubbles, sfx::maskApply, {441.75f, 97.39f}, 310},
}};
constexpr int kRubSoundEvery = 30;

// The long hair the scissors take away: one bone on the body, five on the head.
constexpr const char* kBodyHairBone = "longHair1Bone";
constexpr std::array<const char*, 5> kHeadHairBones = {"leftHairBone1", "leftHairBone2", "leftHairBone3",
                                                       "rollerBone", "rightHair1Bone"};

}  // namespace

eng::ScenePtr GamePlaySceneFourth::createScene() { return makeScene<GamePlaySceneFourth>(true); }

// ---------------------------------------------------------------------------------
// Creation and entry

bool GamePlaySceneFourth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                        [this](eng::Touch& t) { onTouchMoved(t); },
                        [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneFourth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    lookUpNodes();
    makeSteps();
    frame.finishEntry();
}

void GamePlaySceneFourth::lookUpNodes() {
    root = frame.root();
    sceneTimeline = frame.timeline();
    RoomDecorations::start(root);
    girl.start(this, root, GirlIdle::kFrontGirl);

    eng::Node* mainBone = girl.girl->child("mainBone");
    eng::Node* headBone = mainBone->child("headBone");
    faceMask = headBone->child("faceMask");
    faceDrops = headBone->child("faceDrops");
    gel1Mask = headBone->child("gel1Mask");
    oilMask = headBone->child("oilMask");
    hairs = headBone->child("hairs");
    final3Hairs = headBone->child("final3Hairs");
    longHairBones[0] = mainBone->child(kBodyHairBone);
    for (std::size_t i = 0; i < kHeadHairBones.size(); ++i) longHairBones[i + 1] = headBone->child(kHeadHairBones[i]);

    magW = root->child("magW");
    magazineTimeline = attachTimeline(magW, "magazine.csb");
    magazineHand = magW->child("handP");
    magazineTick = magW->child("tick");

    scenePopUp1 = root->child("scenePopUp1");
    handPFace = root->child("handPFace");
    handPHead = root->child("handPHead");
    handP_223 = root->child("handP_223");
    // The two hands over her face and hair tremble all the time; the steps show and hide them.
    shakeNode(handPFace, 0.5f, 0, 0.35f);
    shakeNode(handPHead, 0.5f, 0, 0.35f);
    btn2 = root->child("btn2");
    btn3 = root->child("btn3");
    workingTowel = root->child("workingTowel");
}

// One rubbed tool from its row of the table; `pickedUp`, `followUp` (once it is home
// after its work) and `backHome` (let go before the work was done) are its step's own.
void GamePlaySceneFourth::makeRubbedTool(RubbedToolStep& step, int row, Hook pickedUp, Hook followUp, Hook backHome) {
    const RubbedTool& r = kRubbedTools[static_cast<std::size_t>(row)];
    eng::Node* layer = girl.girl->path({"mainBone", "headBone", r.layer});
    step.hintHand = r.hintHand ? root->child(r.hintHand) : nullptr;
    step.work = Rubbing(this, {.layers = {layer},
                               .unit = r.unit,
                               .goal = r.goal,
                               .end = r.end,
                               .sound = r.sound,
                               .soundEvery = kRubSoundEvery,
                               .contact =
                                   [&step] {
                                       if (step.hintHand) step.hintHand->setVisible(false);
                                   },
                               .done = [this, &step, row, followUp] { rubbedToolDone(step, row, followUp); }});
    step.tool = DragItem(root->child(r.tool), {root->child(r.target)}, r.rest,
                         {.pickedUp = [this, pickedUp] { (this->*pickedUp)(); },
                          .rubbed = [&step](eng::Node*) { return step.work.rub(); },
                          .letGo = [&step] {
                              if (step.hintHand) step.hintHand->setVisible(false);
                          },
                          .backHome = [this, backHome] { (this->*backHome)(); }});
}

void GamePlaySceneFourth::makeSteps() {
    using S = GamePlaySceneFourth;
    makeRubbedTool(maskBrush, kMaskBrush, &S::maskBrushPickedUp, &S::maskBrushFollowUp, &S::maskBrushBackHome);
    makeRubbedTool(towel, kTowel, &S::towelPickedUp, &S::towelFollowUp, &S::towelBackHome);
    makeRubbedTool(gelBrush, kGelBrush, &S::gelBrushPickedUp, &S::gelBrushFollowUp, &S::gelBrushBackHome);
    // The towel that works lies hidden under its folded icon "btn3": the touch finds
    // it there, and picking it up swaps the two.
    shower = TapTarget(btn2);
    steamer = TapTarget(root->child("steamerFront"));
    dryer = TapTarget(root->child("dryer"));
    oil = TapTarget(root->child("oil"));
    gloves = TapTarget(root->child("glove"));
    magazine = TapTarget(root->child("magazine"));
    styleChoice = TapTarget(magW->child("girl2"), magW);
    scissors = TapTarget(root->child("scissor1"));
}

// ---------------------------------------------------------------------------------
// Touches: the frame first, then every step in the story's order (only a ready one answers).

bool GamePlaySceneFourth::onTouchBegan(eng::Touch& touch) {
    const auto start = frame.prologue(touch);
    if (!start.goOn()) return start.claimed();
    const Vec2 at = start.at;
    const Vec2 world = touch.getLocation();
    maskBrush.tool.press(world);
    if (shower.take(at)) showerTapped();
    towel.tool.press(world);
    gelBrush.tool.press(world);
    if (steamer.take(at)) steamerTapped();
    if (dryer.take(at)) dryerTapped();
    if (oil.take(at)) oilTapped();
    if (gloves.take(at)) glovesTapped();
    if (magazine.take(at)) magazineTapped();
    if (styleChoice.take(at)) hairstyleChosen();
    if (scissors.take(at)) scissorsTapped();
    return true;
}

void GamePlaySceneFourth::onTouchMoved(eng::Touch& touch) {
    const Vec2 world = touch.getLocation();
    frame.sparkleMoved(convertToNodeSpace(world));
    for (RubbedToolStep* step : {&maskBrush, &towel, &gelBrush}) step->tool.move(world);
}

void GamePlaySceneFourth::onTouchEnded(eng::Touch&) {
    frame.sparkleEnded();
    for (RubbedToolStep* step : {&maskBrush, &towel, &gelBrush}) step->tool.release();
}

void GamePlaySceneFourth::hint(const char* anim) { sceneTimeline->play(anim, true); }

// ---------------------------------------------------------------------------------
// Intro: the story popup comes down, speaks and goes; then the mask brush is pointed out.

void GamePlaySceneFourth::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    playIntro();
}

void GamePlaySceneFourth::playIntro() {
    playEffect(sfx::start);
    scenePopUp1->child("text1")->setVisible(false);
    scenePopUp1->child("text4")->setVisible(false);
    scenePopUp1->child("text5")->setVisible(true);
    StoryPopup::show(scenePopUp1, scenePopUp1, this, {.voice = sfx::storyPopup, .after = 2, .then = [this] {
                                                          hint("btn1Anim");
                                                          maskBrush.tool.enabled = true;
                                                      }});
}

// ---------------------------------------------------------------------------------
// The rubbed tools: each works while it touches its target, says its line when done,
// heads home and hands over to the next step.

void GamePlaySceneFourth::rubbedToolDone(RubbedToolStep& step, int row, Hook followUp) {
    playEffect(kRubbedTools[static_cast<std::size_t>(row)].speech);
    girl.smile();
    frame.completionBurst();
    step.tool.sendHome([this, followUp] { (this->*followUp)(); });
}

void GamePlaySceneFourth::pauseFor(int row) {
    sceneTimeline->gotoFrameAndPause(kRubbedTools[static_cast<std::size_t>(row)].pauseFrame);
}

// ---------------------------------------------------------------------------------
// Step 1: the mask brush puts the face mask on.

void GamePlaySceneFourth::maskBrushPickedUp() {
    playEffect(sfx::pickUp);
    pauseFor(kMaskBrush);
    handPFace->setVisible(true);
}

void GamePlaySceneFourth::maskBrushBackHome() { hint("btn1Anim"); }

void GamePlaySceneFourth::maskBrushFollowUp() {
    shower.enabled = true;
    hint("btn2Anim");
}

// ---------------------------------------------------------------------------------
// Step 2: the shower washes the mask off.

void GamePlaySceneFourth::showerTapped() {  // step 2
    playEffect(sfx::pickUp);
    btn2->setVisible(false);
    sceneTimeline->play("showerWorking", false);
    faceMask->runAction(act::fadeTo(3.67, 0));
    faceDrops->runAction(act::fadeTo(3.67, 255));
    playEffect(sfx::shower);
    scheduleOneAfterAnother(this, {
        {3.67, [this] {
             btn2->setVisible(true);
             frame.completionBurst();
         }},
        {0.5, [this] {
             playEffect(sfx::showerDone);
             girl.smile();
             towel.tool.enabled = true;
             hint("btn3Anim");
         }},
    });
}

// ---------------------------------------------------------------------------------
// Step 3: the towel dries her face. The one that works lies hidden under its folded
// icon "btn3" until it is taken.

void GamePlaySceneFourth::towelPickedUp() {
    btn3->setVisible(false);
    workingTowel->setVisible(true);
    pauseFor(kTowel);
    playEffect(sfx::pickUp);
}

void GamePlaySceneFourth::towelBackHome() {
    workingTowel->setVisible(false);
    btn3->setVisible(true);
    hint("btn3Anim");
}

void GamePlaySceneFourth::towelFollowUp() {
    workingTowel->setVisible(false);
    btn3->setVisible(true);
    gelBrush.tool.enabled = true;
    hint("btn4Anim");
}

// ---------------------------------------------------------------------------------
// Step 4: the gel brush works gel into her hair.

void GamePlaySceneFourth::gelBrushPickedUp() {
    pauseFor(kGelBrush);
    handPHead->setVisible(true);
    playEffect(sfx::pickUp);
}

void GamePlaySceneFourth::gelBrushBackHome() { hint("btn4Anim"); }

void GamePlaySceneFourth::gelBrushFollowUp() {
    steamer.enabled = true;
    handP_223->setVisible(true);
    shakeNode(handP_223, 7, 0, 0.45f);
}

// ---------------------------------------------------------------------------------
// Steps 5-11: the tapped tools, each with its timed sequence on the layer.

void GamePlaySceneFourth::steamerTapped() {  // step 5
    sceneTimeline->play("steaming", false);
    handP_223->setVisible(false);
    playEffect(sfx::pickUp);
    gel1Mask->runAction(act::fadeTo(4, 0));
    playEffect(sfx::steamer);
    scheduleOneAfterAnother(this, {
        {4.15, [this] {
             stopAllEffect();
             frame.completionBurst();
         }},
        // The first tray of tools goes, the second comes.
        {0.5, [this] {
             playEffect(sfx::itemsMove);
             sceneTimeline->play("itemsBack", false);
         }},
        {2.3, [this] {
             sceneTimeline->play("itemsCome", false);
             playEffect(sfx::itemsMove);
         }},
        {2.3, [this] {
             girl.smile();
             hint("dryerAnim");
             dryer.enabled = true;
         }},
    });
}

void GamePlaySceneFourth::dryerTapped() {  // step 6
    sceneTimeline->play("dryerWorking", false);
    playEffect(sfx::pickUp);
    playEffect(sfx::dryer);
    scheduleOneAfterAnother(this, {
        {5.67, [this] { frame.completionBurst(); }},
        {0.5, [this] {
             girl.smile();
             hint("oilAnim");
             oil.enabled = true;
         }},
    });
}

void GamePlaySceneFourth::oilTapped() {  // step 7
    sceneTimeline->play("oilWorking", false);
    playEffect(sfx::pickUp);
    playEffect(sfx::drop, true);
    scheduleOneAfterAnother(this, {
        {2, [this] {
             stopAllEffect();
             frame.completionBurst();
         }},
        {0.5, [this] {
             girl.smile();
             hint("glovesAnim");
             gloves.enabled = true;
         }},
    });
}

void GamePlaySceneFourth::glovesTapped() {  // step 8
    sceneTimeline->play("glovesWorking", false);
    playEffect(sfx::pickUp);
    oilMask->runAction(act::fadeTo(4, 255));
    playEffect(sfx::bubbles, true);
    scheduleOneAfterAnother(this, {
        {4, [this] {
             stopAllEffect();
             oilMask->runAction(act::fadeTo(2, 0));
             playEffect(sfx::oilMassage);
         }},
        {2, [this] { frame.completionBurst(); }},
        {0.5, [this] {
             girl.smile();
             hint("magazineAnim");
             magazine.enabled = true;
         }},
    });
}

void GamePlaySceneFourth::magazineTapped() {  // step 9
    sceneTimeline->play("magzineCome", false);
    playEffect(sfx::magazineOpen);
    scheduleOneAfterAnother(this, {
        {3, [this] { frame.completionBurst(); }},
        {0.5, [this] { magazineTimeline->play("turnPage", false); }},
        {1.5, [this] {
             girl.smile();
             styleChoice.enabled = true;
             magazineHand->setVisible(true);
             shakeNode(magazineHand, 7, 0, 0.3f);
         }},
    });
}

void GamePlaySceneFourth::hairstyleChosen() {  // step 10
    magazineHand->setVisible(false);
    magazineTick->setVisible(true);
    playEffect(sfx::pickUp);
    scheduleOneAfterAnother(this, {
        {1, [this] { frame.completionBurst(); }},
        {0.5, [this] {
             playEffect(sfx::pickUp);
             sceneTimeline->play("magzineBack", false);
         }},
        {1, [this] {
             girl.smile();
             scissors.enabled = true;
             hint("scissorAnim");
         }},
    });
}

void GamePlaySceneFourth::scissorsTapped() {  // step 11
    playEffect(sfx::scissorVoice);
    sceneTimeline->play("scissorWorking", false);
    hairs->runAction(act::fadeTo(5.67, 0));
    playEffect(sfx::scissor, true);
    scheduleOneAfterAnother(this, {
        {4, [this] {
             final3Hairs->setOpacity(255);
             stopAllEffect();
             girl.smile();
             for (eng::Node* bone : longHairBones) bone->setVisible(false);
             frame.completionBurst();
         }},
        {2, [this] { frame.chapterEnd(4); }},
    });
}
