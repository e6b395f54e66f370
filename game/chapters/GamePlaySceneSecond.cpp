/*
 * Drives the chapter as a relay between delayed steps and taps. A scheduled list plays sounds and
 * animations, its last steps open one TapTarget, and the tap on that target starts the next list.
 * onEnter fills the node and timeline pointers before onEnterTransitionDidFinish starts the intro,
 * so the steps can use them unchecked. Control then runs from playIntro through tapPrince, the
 * eight feed rows, arrival, the four contract buttons and the printer to pressPen, which ends the
 * chapter. The `enabled` flags are the shared state that keeps this order, while two constant
 * tables hold what differs between feeding rows and between buttons.
 */
#include "game/chapters/GamePlaySceneSecond.h"

#include <string>

#include "engine/actions/Actions.h"
#include "game/frame/StoryPopup.h"
#include "game/frame/Timelines.h"
#include "game/frame/TimedSteps.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

namespace sfx {
constexpr const char* clouds = "sounds/cloud-sound.mp3";
constexpr const char* panelComes = "sounds/popups-sound/popup-come.mp3";
constexpr const char* story = "sounds/2nd-scene-popup.mp3";
constexpr const char* underClouds = "sounds/contract-scene/under-clouds.mp3";
constexpr const char* princeGoesUp = "sounds/contract-scene/speaking/when-prince-gp-up.mp3";
constexpr const char* upstairs = "sounds/contract-scene/prince-go-upstairs.mp3";
constexpr const char* whileUpstairs = "sounds/contract-scene/speaking/while-going-upstairs.mp3";
constexpr const char* itemsCome = "sounds/sleeping-scene/blanket-drag.mp3";
constexpr const char* startEating = "sounds/contract-scene/speaking/when-both-girls-start-eating.mp3";
constexpr const char* girlEating = "sounds/contract-scene/girl-eating.mp3";
constexpr const char* eating2 = "sounds/contract-scene/eating-2.mp3";
constexpr const char* drink = "sounds/contract-scene/drink.mp3";
// The two lines alternate through the feeding rows, so the same one isn't heard twice running;
// speech2 is used once more in arrival, after the last bite.
constexpr const char* speech1 = "sounds/contract-scene/speaking/while-eating-items (1).mp3";
constexpr const char* speech2 = "sounds/contract-scene/speaking/while-eating-items (2).mp3";
constexpr const char* signPopup = "sounds/popups-sound/2nd-level/sign-contract.mp3";
constexpr const char* signNow = "sounds/contract-scene/speaking/sign-contract.mp3";
constexpr const char* buttonPressed = "sounds/contract-scene/button-pressed.mp3";
constexpr const char* whenPrinting = "sounds/contract-scene/speaking/when-printing.mp3";
constexpr const char* printerWorking = "sounds/contract-scene/printer-working.MP3";
constexpr const char* printed = "sounds/contract-scene/speaking/when-contract-print.mp3";
constexpr const char* penComes = "sounds/contract-scene/sign-contract.mp3";
constexpr const char* signing = "sounds/contract-scene/speaking/when-do-sign.mp3";
}  // namespace sfx

// The feeding, one row per tap. The first girl eats the four items, then the second
// girl eats the same four nodes again. Each row's follow-up speaks, shows whose turn
// it is with the next item in her popup, and marks that item on the table.
struct FeedingRow {
    // Counted from 1, while popups, popupItems and kGirlIdle count from 0, so each lookup there
    // subtracts 1.
    int girl;                  // 1 or 2: who eats
    const char* item;          // the node in "part2"
    const char* panelAnim;     // on the panel timeline
    const char* sound;
    const char* speech;        // the follow-up's; none after the last row (the arrival)
    // This picture and the marker below describe the row after this one, because nextItem applies
    // them once this row has been eaten.
    const char* nextPicture;   // the popup's "item" for the next row; none: unchanged
    Vec2 nextMarker;           // where "ParticleIndication" marks the next item
};
// Row order is eating order, and the row number is also the index into itemTargets, whose size of
// 8 is fixed in the header: a longer table needs a longer array there. Row 0, for example, feeds
// the burger to the first girl, then puts "2ndScene/2.png" in her popup and the marker at (385.47,
// 285.69) for row 1, the sandwich.
constexpr std::array<FeedingRow, 8> kFeeding = {{
    {1, "burger1", "item1Girl1Eating", sfx::girlEating, sfx::speech1, "2ndScene/2.png", {385.47f, 285.69f}},
    {1, "sandwich", "item2Girl1Eating", sfx::girlEating, sfx::speech2, "2ndScene/3.png", {503.6f, 253.91f}},
    {1, "plate3", "item3Girl1Eating", sfx::girlEating, sfx::speech1, "2ndScene/4.png", {501.15f, 329.69f}},
    {1, "glass", "item3Girl1Drinking", sfx::drink, sfx::speech2, nullptr, {616.85f, 295.47f}},
    {2, "burger1", "item1Girl2Eating", sfx::eating2, sfx::speech1, "2ndScene/2.png", {385.47f, 285.69f}},
    {2, "sandwich", "item2Girl2Eating", sfx::eating2, sfx::speech2, "2ndScene/3.png", {503.6f, 253.91f}},
    {2, "plate3", "item3Girl2Eating", sfx::eating2, sfx::speech1, "2ndScene/4.png", {501.15f, 329.69f}},
    {2, "glass", "item4Girl2Eating", sfx::drink, nullptr, nullptr, {}},
}};
constexpr const char* kGirlIdle[2] = {"anim1", "anim"};  // on each girl's own timeline
// arrival repeats this wait as a literal 2.25 for its first step, so a change here leaves the
// pause after the last drink as it was.
constexpr double kEatingTime = 2.25;                     // from a tap to the next item

// The contract's four buttons, pressed in turn, each with its animation.
struct ContractButton {
    const char* node;  // in "part3"
    const char* anim;  // on the contract timeline
};
// Array order is pressing order, and the index is shared with contractButtons, which also has four
// places.
constexpr std::array<ContractButton, 4> kContractButtons = {{
    {"btn1", "anim1"},
    {"btn2", "anim2"},
    {"btn3", "anim3"},
    {"btn4", "anim4"},
}};

// The hint bob of whatever is to be pressed next.
constexpr float kBobX = 0, kBobY = 10, kBobTime = 0.25f;
// Added to his position before he is seen and taken off again by the slide, so he ends where the
// scene file puts him.
constexpr float kPrinceSlide = 600;  // he slides in from this far right

}  // namespace

eng::ScenePtr GamePlaySceneSecond::createScene() { return makeScene<GamePlaySceneSecond>(true); }

// ---------------------------------------------------------------------------------
// Creation and entry

bool GamePlaySceneSecond::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    // Only the touch handlers are handed over here. The node pointers stay null until onEnter, so
    // code that runs during creation must not use them.
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                        [this](eng::Touch& t) { onTouchMoved(t); },
                        [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneSecond::onEnter() {
    loadAd::onEnter();
    frame.enter();
    // Has to follow the build in init, since it starts from the frame's root and timeline.
    lookUpNodes();
    frame.finishEntry();
}

// Attaches one timeline to each animated part. Where an animation name is passed, it loops from
// the start; the panel, the second girl, the contract and the printer get none and wait for a play
// call. All tap targets are made here too, still disabled, so a tap does nothing until a later
// step opens one.
void GamePlaySceneSecond::lookUpNodes() {
    root = frame.root();
    sceneTimeline = frame.timeline();
    scenePopUp1 = root->child("scenePopUp1");

    clouds = root->child("clouds");
    cloudsTimeline = attachTimeline(clouds, "storyCloud.csb", "cloudAnim");
    longBg = root->child("longBg");
    towerTimeline = attachTimeline(longBg, "longBg.csb", "breath");
    prince = longBg->child("prince");
    princeTimeline = attachTimeline(prince, "princeSkeleton.csb", "breath");
    hangingGirlTimeline = attachTimeline(longBg->child("girl"), "hangingHairGirlSkeleton.csb", "anim");

    part2 = root->child("part2");
    panelTimeline = attachTimeline(part2, "2ndScenePart2.csb");
    // A second prince with the same skeleton file as the climbing one under "longBg". The two have
    // separate nodes and timelines, so hiding this one's legs in arrival doesn't touch the
    // climber.
    sittingPrince = part2->child("sittingPrince");
    sittingPrinceTimeline = attachTimeline(sittingPrince, "princeSkeleton.csb", "breath");
    girl1 = part2->child("girl1");
    girl1Timeline = attachTimeline(girl1, "girl1Skeleton2ndScene.csb", "anim1");
    eng::Node* head = girl1->path({"mainBone", "headBone"});
    girl1Lip = head->child("lip");
    girl1OpenLip = head->child("lip2");
    girl2 = part2->child("girl2");
    girl2Timeline = attachTimeline(girl2, "2ndScenegirl2Skeleton.csb");
    // She idles and dances by turns, whatever else her timeline was asked to play.
    girl2->runAction(act::forever(stepsOneAfterAnother({
        {1.5, [this] { girl2Timeline->play("anim", true); }},
        {2, [this] { girl2Timeline->play("dance", true); }},
    })));
    const char* popupNames[2] = {"girl1Popup", "girl2Popup"};
    for (int i = 0; i < 2; ++i) {
        popups[i] = part2->child(popupNames[i]);
        popupItems[i] = popups[i]->child<eng::Sprite>("item");
        popupTimelines[i] = attachTimeline(popups[i], "popup2ndScene.csb", "anim1");
    }
    particleIndication = part2->child("ParticleIndication");
    part3 = part2->child("part3");
    contractTimeline = attachTimeline(part3, "2ndScenePart3.csb");
    part4 = part2->child("part4");
    printTimeline = attachTimeline(part4, "2ndScenePart4.csb");

    princeTarget = TapTarget(prince);
    // Eight targets over four nodes: rows 0 and 4 both point at "burger1", yet each has its own
    // flag, so the flag tells which girl the tap feeds.
    for (std::size_t row = 0; row < kFeeding.size(); ++row) itemTargets[row] = TapTarget(part2->child(kFeeding[row].item));
    for (std::size_t n = 0; n < kContractButtons.size(); ++n)
        contractButtons[n] = TapTarget(part3->child(kContractButtons[n].node), part3);
    printButton = TapTarget(part4->child("printBtn"), part4);
    pen = TapTarget(part4->child("pen"), part4);
}

// ---------------------------------------------------------------------------------
// Touches: every check runs, each guarded by its own flag.

bool GamePlaySceneSecond::onTouchBegan(eng::Touch& touch) {
    const auto start = frame.prologue(touch);
    // When the frame says not to go on, no target is tested, and the frame's own answer is
    // returned as to whether the touch is claimed.
    if (!start.goOn()) return start.claimed();
    const Vec2 at = start.at;
    // The handlers never clear `enabled` themselves; using a target once per opening rests on
    // take().
    if (princeTarget.take(at)) tapPrince();
    // One touch can't run through two rows: feed opens the next row only after its delay, long
    // after this loop has ended, even though rows 0 and 4 lie on the same node.
    for (int row = 0; row < static_cast<int>(kFeeding.size()); ++row)
        if (itemTargets[row].take(at)) feed(row);
    for (int n = 0; n < static_cast<int>(kContractButtons.size()); ++n)
        if (contractButtons[n].take(at)) pressContractButton(n);
    if (printButton.take(at)) pressPrint();
    if (pen.take(at)) pressPen();
    return true;
}

void GamePlaySceneSecond::onTouchMoved(eng::Touch& touch) { frame.sparkleMoved(convertToNodeSpace(touch.getLocation())); }

void GamePlaySceneSecond::onTouchEnded(eng::Touch&) { frame.sparkleEnded(); }

// ---------------------------------------------------------------------------------
// The cloud story, told once the scene has faded in; then the prince comes.

void GamePlaySceneSecond::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    playIntro();
}

// The times count from this call, not from the step before, so moving one step doesn't shift the
// later ones. The prince can first be tapped at 24.75 s.
void GamePlaySceneSecond::playIntro() {
    scenePopUp1->child("text1")->setVisible(false);
    scenePopUp1->child("text2")->setVisible(true);
    scheduleFromNow(this, {
        {2, [this] { playEffect(sfx::clouds, true); }},
        {8, [this] {
             // The cloud sound was started as a loop and would go on under the story. This
             // silences every effect, so it must come before the panel sound, which would
             // otherwise be cut off at once.
             stopAllEffect();  // the clouds fall silent
             playEffect(sfx::panelComes);
             cloudsTimeline->play("storyTextCome", false);
         }},
        {9, [this] {
             playEffect(sfx::story);
             cloudsTimeline->play("storyAnim", false);
         }},
        {18.25, [this] {
             playEffect(sfx::panelComes);
             cloudsTimeline->play("storyTextBack", false);
         }},
        {20.75, [this] {
             playEffect(sfx::underClouds);
             cloudsTimeline->play("cloudsScatters", false);
         }},
        {21.75, [this] {
             // A second after the clouds begin to scatter, the cloud layer and the background are
             // hidden together, which clears the view for the prince's entry at 22.25 s.
             root->child("bg")->setVisible(false);
             clouds->setVisible(false);
         }},
        {22.25, [this] {
             playEffect(sfx::underClouds);
             sceneTimeline->play("princeCome", false);
         }},
        {24.75, [this] {
             playEffect(sfx::princeGoesUp);
             // Loops until tapPrince plays "bgMove" on the same timeline.
             sceneTimeline->play("handAnim", true);
             princeTarget.enabled = true;
         }},
    });
}

// ---------------------------------------------------------------------------------
// The prince climbs the girl's hair; the dining table comes in.

void GamePlaySceneSecond::tapPrince() {
    playEffect(sfx::upstairs);
    towerTimeline->play("princeGoingToPrincess1", false);
    sceneTimeline->play("bgMove", false);
    princeTimeline->play("climbing1", true);
    scheduleFromNow(this, {
        {4, [this] { playEffect(sfx::whileUpstairs); }},
        {5, [this] {
             towerTimeline->play("breath", true);
             frame.completionBurst();
         }},
        {8, [this] {
             playEffect(sfx::underClouds);
             sceneTimeline->play("part2Come", false);
         }},
        {10, [this] {
             playEffect(sfx::itemsCome);
             panelTimeline->play("itemsCome", false);
         }},
        {11, [this] { feedingStarts(); }},
    });
}

// Opens row 0 by hand, because nextItem only ever opens the row after one that has been eaten. The
// first popup keeps the picture it already has.
void GamePlaySceneSecond::feedingStarts() {
    playEffect(sfx::startEating);
    popups[0]->setVisible(true);
    itemTargets[0].enabled = true;
    particleIndication->setVisible(true);  // on the burger, where the scene file puts it
}

// ---------------------------------------------------------------------------------
// Feeding: the enabled item is eaten, and 2.25 s later the next one is offered.

void GamePlaySceneSecond::feed(int row) {
    const FeedingRow& r = kFeeding[static_cast<std::size_t>(row)];
    particleIndication->setVisible(false);
    popups[r.girl - 1]->setVisible(false);
    if (r.girl == 1) {
        girl1Lip->setVisible(false);
        girl1OpenLip->setVisible(true);  // her mouth open from the first bite on
    }
    panelTimeline->play(r.panelAnim, false);
    (r.girl == 1 ? girl1Timeline : girl2Timeline)->play("eating", true);
    playEffect(r.sound);
    if (row + 1 < static_cast<int>(kFeeding.size()))
        scheduleFromNow(this, {{kEatingTime, [this, row] { nextItem(row); }}});
    else
        arrival();
}

// Takes row 0 to 6 only, since it reads row + 1 from the table; feed keeps row 7 away from it. Row
// 3 is where the turn changes: the next row's girl is 2, so `next` is 1 and the second popup
// appears, its picture unchanged, while the first girl returns to "anim1" and target 4 opens.
void GamePlaySceneSecond::nextItem(int row) {
    const FeedingRow& r = kFeeding[static_cast<std::size_t>(row)];
    const int next = kFeeding[static_cast<std::size_t>(row) + 1].girl - 1;
    playEffect(r.speech);
    popups[next]->setVisible(true);
    if (r.nextPicture) changeTexture(popupItems[next], r.nextPicture);
    particleIndication->setPosition(r.nextMarker);
    particleIndication->setVisible(true);
    (r.girl == 1 ? girl1Timeline : girl2Timeline)->play(kGirlIdle[r.girl - 1], true);
    itemTargets[static_cast<std::size_t>(row) + 1].enabled = true;
}

// The second girl has eaten everything: the seated prince slides in, the story popup
// asks for the contract, and the contract panel comes in.
void GamePlaySceneSecond::arrival() {
    // The last row has no nextItem, so its closing speech and the second girl's return to idle are
    // done here.
    scheduleFromNow(this, {
        {2.25, [this] { playEffect(sfx::speech2); }},
        {3.25, [this] {
             girl2Timeline->play("anim", true);
             frame.completionBurst();
         }},
        {4.75, [this] {
             girl2->setVisible(false);
             eng::Node* bones = sittingPrince->child("mainBone");
             bones->child("rightLeg1Bone")->setVisible(false);  // he sits: the table hides his legs
             bones->child("leftleg1Bone")->setVisible(false);
             sittingPrince->setVisible(true);
             // Moved while the slide hasn't begun: made visible at 4.75 s, he already stands 600
             // to the right. The slide starts at 5.25 s and takes 3.5 s, so he arrives at 8.75 s,
             // just as the story popup is shown.
             sittingPrince->setPosition(sittingPrince->getPosition() + Vec2{kPrinceSlide, 0});
         }},
        {5.25, [this] { sittingPrince->runAction(act::moveBy(3.5, {-kPrinceSlide, 0})); }},
        {8.75, [this] { StoryPopup::show(this, scenePopUp1, this, {.voice = sfx::signPopup, .stay = 4}); }},
        {14.75, [this] {
             playEffect(sfx::panelComes);
             panelTimeline->play("part3Come", false);
         }},
        {15.75, [this] {
             playEffect(sfx::signNow);
             contractButtonReady(0);
         }},
    });
}

// ---------------------------------------------------------------------------------
// The contract: four buttons in turn, only the bobbing one answers.

void GamePlaySceneSecond::contractButtonReady(int n) {
    TapTarget& button = contractButtons[static_cast<std::size_t>(n)];
    button.enabled = true;
    shakeNode(button.node(), kBobX, kBobY, kBobTime);
}

void GamePlaySceneSecond::pressContractButton(int n) {
    const auto i = static_cast<std::size_t>(n);
    contractButtons[i].node()->stopAllActions();  // it stops bobbing
    contractTimeline->play(kContractButtons[i].anim, false);
    playEffect(sfx::buttonPressed);
    // Buttons 0 to 2 open their successor after 1 s, with a burst. Button 3 has none, so
    // contractSigned gives its burst, also after 1 s.
    if (n + 1 < static_cast<int>(kContractButtons.size())) {
        scheduleFromNow(this, {{1, [this, n] {
                                    contractButtonReady(n + 1);
                                    frame.completionBurst();
                                }}});
        return;
    }
    contractSigned();
}

// The contract panel leaves at 3 s and the printer panel enters at 4.5 s. Both animations belong
// to the panel timeline, so they are started one after the other, and the print button opens only
// at 6 s.
void GamePlaySceneSecond::contractSigned() {
    scheduleFromNow(this, {
        {1, [this] { frame.completionBurst(); }},
        {3, [this] {
             playEffect(sfx::panelComes);
             panelTimeline->play("part3Back", false);
         }},
        {4.5, [this] {
             playEffect(sfx::panelComes);
             panelTimeline->play("part4Come", false);
         }},
        {6, [this] {
             playEffect(sfx::whenPrinting);
             printButton.enabled = true;
             shakeNode(printButton.node(), kBobX, kBobY, kBobTime);
         }},
    });
}

// ---------------------------------------------------------------------------------
// The printer prints the contract, the pen signs it, and the chapter is over.

void GamePlaySceneSecond::pressPrint() {
    // Ends the endless hint bob, which would otherwise go on while the printer works.
    printButton.node()->stopAllActions();
    printTimeline->play("anim1", false);
    playEffect(sfx::printerWorking);
    scheduleFromNow(this, {
        {2.5, [this] { playEffect(sfx::printed); }},
        {3.5, [this] { frame.completionBurst(); }},
        {4.5, [this] {
             // The pen is brought in a second before it starts to bob and can be tapped, so the
             // hint doesn't mix with its entry.
             playEffect(sfx::penComes);
             printTimeline->play("sigPenCome", false);
         }},
        {5.5, [this] {
             shakeNode(pen.node(), kBobX, kBobY, kBobTime);
             pen.enabled = true;
         }},
    });
}

void GamePlaySceneSecond::pressPen() {
    pen.node()->stopAllActions();
    printTimeline->play("sigAnim", false);
    playEffect(sfx::buttonPressed);
    scheduleFromNow(this, {
        {2.25, [this] { playEffect(sfx::signing); }},
        {3.25, [this] { frame.completionBurst(); }},
        {4.25, [this] {
             playEffect(sfx::panelComes);
             // The panel gets 2.5 s to leave before chapterEnd is called at 6.75 s with 2, the
             // same number the frame was set up with.
             panelTimeline->play("part4Back", false);
         }},
        {6.75, [this] { frame.chapterEnd(2); }},
    });
}
