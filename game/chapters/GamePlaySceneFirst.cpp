/*
 * Runs the bedtime chapter as one chain of steps, from laying the first blanket to painting the
 * hair. Entry finds the scene's nodes, then builds tap targets and drag items from them. Touches
 * are offered to these in turn, and their `enabled` flags decide which step may answer; the step's
 * callback plays its sounds and animations, then schedules the call that enables the next one.
 * Hints run on the scene timeline or on a panel's own timeline and are stopped by pausing at a
 * resting frame. The chosen hair colour travels from the colour panel to the brush through the
 * settings store.
 */
#include "game/chapters/GamePlaySceneFirst.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/io/SettingsStore.h"
#include "game/frame/StoryPopup.h"
#include "game/frame/TimedSteps.h"
#include "game/frame/Timelines.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

// Where things go, in the layer's space (the scene root covers it exactly).
constexpr Vec2 kBlanketHome{65.82f, 512.6f};
// Both girls walk to this same spot, one after the other; the first has been swapped for her dummy
// in bed before the second comes.
constexpr Vec2 kGirlStands{801.31f, 306.38f};
constexpr Vec2 kGirl1InBed{399.79f, 269.21f};
constexpr Vec2 kGirl2InBed{653.05f, 477.46f};
constexpr Vec2 kBlanketAside{508.53f, -20};
constexpr Vec2 kBlanketOnBed{445.39f, 231.81f};
constexpr Vec2 kStarsLanding{501.97f, 258.03f};
constexpr std::array<Vec2, 6> kStarsPath = {{
    {408.77f, 364.78f}, {390.3f, 274.13f}, {492.7f, 237.2f}, {485.99f, 282.53f}, {361.77f, 274.13f}, {279.52f, 265.74f},
}};
constexpr Vec2 kStyleGridIn{587.69f, 70.77f};
constexpr Vec2 kStyleGridOut{587.69f, -270.77f};
constexpr Vec2 kColorGridOut{577.69f, -206.12f};
constexpr Vec2 kBrushHome{584.06f, 428.33f};

// Frames of the scene timeline outside every animation: pausing there stops a hint.
constexpr int kBlanketRestFrame = 50;
// openStick parks the scene timeline here, which ends the looping "btn4Anim" hint.
constexpr int kStickRestFrame = 950;
// The painting's contact callback parks the scene timeline here, which ends the looping
// "handOnFace" hint while the brush is rubbing.
constexpr int kPaintRestFrame = 1319;

constexpr std::uint8_t kGhost = 120;  // a faint picture of where a piece belongs
// Lower than the 255 given as the rubbing's end value, so the player need not rub the overlay to
// full opacity.
constexpr int kPaintFull = 230;       // overlay opacity at which the painting is done
constexpr int kBrushSoundEvery = 30;  // strokes between two brush sounds
constexpr double kStyleEvery = 7;     // seconds between two style previews

// The fairy puzzle, in the puzzle panel's space.
struct PuzzlePiece {
    // Both names are children of the puzzle panel, and the hint is an animation of the panel's own
    // timeline, not of the scene's.
    const char* piece;
    const char* slot;
    Vec2 home;
    const char* hint;
};
// The row order is the order of play: pieceLaid(n) enables row n + 1, and the last row starts the
// fairy sequence. The loop in makeSteps counts to 4, so it must change together with the number of
// rows.
constexpr std::array<PuzzlePiece, 4> kPieces = {{
    {"b1", "1", {200.08f, -55.9f}, "btn1Anim"},
    {"b2", "2", {310.99f, -52.72f}, "btn2Anim"},
    {"b3", "3", {423.92f, -38.73f}, "btn3Anim"},
    {"b4", "4", {531.31f, -48.7f}, "btn4Anim"},
}};

// The magic stick, in the stick panel's space. Every part is carried to "star".
struct StickPart {
    // The ghost and lit lists may differ: the first part shows only "star" faintly while it is
    // carried, but fades in both "star" and "stick" when it fits.
    const char* part;
    std::vector<const char*> ghosts;  // shown faintly while the part is carried
    std::vector<const char*> lit;     // faded in when it fits
    Vec2 home;
    const char* hint;
};
// Const rather than constexpr, because the rows hold vectors. As with the puzzle, the row order is
// the order in which the parts are offered.
const std::array<StickPart, 4> kStickParts = {{
    {"b1", {"star"}, {"star", "stick"}, {178.98f, -7.43f}, "btn1Anim"},
    {"b2", {"r1", "r2", "r3", "r4", "r5", "r6"}, {"r1", "r2", "r3", "r4", "r5", "r6"}, {300.51f, 9.73f}, "btn2Anim"},
    {"b3", {"redStone"}, {"redStone"}, {402.02f, 11.16f}, "btn3Anim"},
    {"b4", {"blue1", "blue2", "blue3", "blue4", "blue5"}, {"blue1", "blue2", "blue3", "blue4", "blue5"},
     {506.39f, -0.28f}, "btn4Anim"},
}};
constexpr const char* kStickTarget = "star";

// The brush picture for each hair colour ("colorVal" 1, 2, 3).
constexpr std::array<const char*, 3> kBrushPictures = {"color/red.png", "color/blue.png", "color/green.png"};

namespace sfx {
constexpr const char* start = "sounds/sleeping-scene/speaking/start.mp3";
constexpr const char* storyPopup = "sounds/popups-sound/1st-level/popup.mp3";
constexpr const char* blanketDrag = "sounds/sleeping-scene/blanket-drag.mp3";
constexpr const char* inPlace = "sounds/sleeping-scene/drag-items-on-place.mp3";
constexpr const char* panelComes = "sounds/popups-sound/popup-come.mp3";
constexpr const char* colour = "sounds/sleeping-scene/colour-of-blanket.mp3";
constexpr const char* selection = "sounds/selection.mp3";
constexpr const char* praisePrefix = "sounds/sleeping-scene/speaking/";
constexpr const char* fairyMade = "sounds/sleeping-scene/speaking/when-fairy-make.mp3";
constexpr const char* longHairPopup = "sounds/sleeping-scene/speaking/when-see-long-hairs-popup.mp3";
constexpr const char* stickDone = "sounds/sleeping-scene/speaking/when-magic-stick-done.mp3";
constexpr const char* hairLong = "sounds/sleeping-scene/speaking/when-fairy-done-making-hairs-long.mp3";
constexpr const char* paintNow = "sounds/sleeping-scene/speaking/when-do-painting (1).mp3";
constexpr const char* paintDone = "sounds/sleeping-scene/speaking/when-do-painting (2).mp3";
constexpr const char* brushWorks = "sounds/sleeping-scene/paint-brush-working.mp3";
}  // namespace sfx

// Builds node names and picture paths: ("gb", 3, "") gives "gb3" and ("blanketData/", 3, ".png")
// gives "blanketData/3.png".
std::string numbered(const std::string& prefix, int n, const std::string& suffix) {
    return prefix + std::to_string(n) + suffix;
}

}  // namespace

eng::ScenePtr GamePlaySceneFirst::createScene() { return makeScene<GamePlaySceneFirst>(true); }

// ---------------------------------------------------------------------------------
// Creation and entry

bool GamePlaySceneFirst::init(eng::PhysicsWorld* world) {
    // The frame is not touched when the layer itself fails to initialise; the caller only gets
    // false.
    if (!Layer::init()) return false;
    frame.beginCreation();
    // The store would otherwise hand styleChosen a colour from an earlier play.
    eng::SettingsStore::instance().setInt(key::colorVal, 0);  // no hair colour chosen yet
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                        [this](eng::Touch& t) { onTouchMoved(t); },
                        [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

// The order matters: lookUpNodes reads the root and the timeline from the frame, and makeSteps
// builds its targets from the nodes just found, so neither can move up.
void GamePlaySceneFirst::onEnter() {
    loadAd::onEnter();
    frame.enter();
    lookUpNodes();
    makeSteps();
    frame.finishEntry();
}

// Fills the node pointers and timelines that the later steps use without looking them up again. A
// node renamed in the scene must be renamed here or in the tables above.
void GamePlaySceneFirst::lookUpNodes() {
    root = frame.root();
    sceneTimeline = frame.timeline();

    girl1 = root->child("girl1");
    girl1Timeline = attachTimeline(girl1, "girl1Skeleton_0.csb");  // started by the intro
    eyeLens = girl1->path({"mainBone", "headBone", "lenzBone", "lenz"});
    // Taken before any touch has moved the lens: followEyes measures from this point and
    // onTouchEnded puts the lens back on it.
    eyeRestPosition = eyeLens->getPosition();
    girl2 = root->child("girl2");
    girl2Timeline = attachTimeline(girl2, "girl2Skeleton.csb", "anim");
    girl1Dummy = root->child("girl1Dummy");
    girl2Dummy = root->child("girl2Dummy");

    blanket0 = root->child<eng::Sprite>("blanket0");
    blanket1 = root->child<eng::Sprite>("blanket1");
    pillow0 = root->child("pillow0");
    pillow1 = root->child("pillow1");
    underBlanket0 = root->child("underBlanket0");
    underBlanket1 = root->child("underBlanket1");
    handPointing = root->child("handPointing");
    scenePopUp1 = root->child("scenePopUp1");
    grid = root->child("grid");

    puzzlePanel = root->child("fairyPuzzle");
    puzzleTimeline = attachTimeline(puzzlePanel, "fairyPuzzle.csb", "anim1");
    for (std::size_t i = 0; i < kPieces.size(); ++i) puzzleSlots[i] = puzzlePanel->child(kPieces[i].slot);
    puzzleLook = puzzlePanel->child("look");

    stickPanel = root->child("magicStick");
    stickTimeline = attachTimeline(stickPanel, "magicStick.csb", "anim1");
    // Resolves the names of each row once, so that picking up, letting go and fitting a part only
    // walk ready lists with the same index as the part.
    for (std::size_t i = 0; i < kStickParts.size(); ++i) {
        for (const char* name : kStickParts[i].ghosts) stickGhosts[i].push_back(stickPanel->child(name));
        for (const char* name : kStickParts[i].lit) stickLit[i].push_back(stickPanel->child(name));
    }

    fairy = root->child("fairy");
    fairyTimeline = attachTimeline(fairy, "fairySkeleton.csb", "anim1");
    fairyParticle = fairy->child("Particle_3");

    // The nodes are numbered from 1 and the arrays from 0, so popups[0] is "blanketPopUp1".
    for (int i = 0; i < 2; ++i) {
        popups[i] = root->child(numbered("blanketPopUp", i + 1, ""));
        popupTimelines[i] = attachTimeline(popups[i], "blanketPopUp.csb");
        popupStyles[i] = popups[i]->path<eng::Sprite>({"bg", "colorStyle"});
    }

    magicStars = root->child("magicStars");
    hair1 = root->child("hair1");
    redBrush = root->child<eng::Sprite>("redBrush");
    // The order counts: the first two overlays are also the brush's targets, while the flowers on
    // the two dummies are only painted along with them.
    paintOverlays = {root->child<eng::Sprite>("girl1Style"), root->child<eng::Sprite>("girl2Style"),
                     girl1Dummy->path<eng::Sprite>({"mainBone", "headBone", "flower"}),
                     girl2Dummy->path<eng::Sprite>({"mainBone", "headBone", "flower"})};
    colorGrid = root->child("colorGrid");
    styleGrid = root->child("styleGrid");
}

// Binds nodes to what happens on them. Nothing is enabled here; the story enables each target when
// its turn comes, starting with the first blanket after the intro.
void GamePlaySceneFirst::makeSteps() {
    girl1Tap = TapTarget(girl1);
    girl2Tap = TapTarget(girl2);
    patternButton = TapTarget(root->child("btn2"));
    for (int n = 1; n <= 5; ++n) patternItems[n - 1] = TapTarget(grid->child(numbered("gb", n, "")), grid);
    crossButton = TapTarget(grid->child("crossBtn"), grid);
    puzzleButton = TapTarget(root->child("btn3"));
    stickButton = TapTarget(root->child("btn4"));
    colorButton = TapTarget(root->child("btn5"));
    for (int n = 1; n <= 3; ++n) {
        colorItems[n - 1] = TapTarget(colorGrid->child(std::to_string(n)), colorGrid);
        // Looked up as sprites because chooseColor casts these nodes back to eng::Sprite to change
        // their pictures.
        styleItems[n - 1] = TapTarget(styleGrid->child<eng::Sprite>(std::to_string(n)), styleGrid);
    }

    // Picking the blanket up stops the hand's hint, so a blanket that goes back home has to start
    // "handAnim" again.
    firstBlanket = DragItem(root->child("workingBlanket"), {blanket0}, kBlanketHome,
                            {.pickedUp = [this] { firstBlanketPickedUp(); },
                             .dropped = [this] { firstBlanketLaid(); },
                             .backHome = [this] { sceneTimeline->play("handAnim", true); }});
    secondBlanket = DragItem(root->child("workingBlanket2"), {blanket1}, kBlanketHome,
                             {.pickedUp = [this] { secondBlanketPickedUp(); },
                              .dropped = [this] { secondBlanketLaid(); },
                              .backHome = [this] {
                                  // secondBlanketPickedUp made the hand transparent; without this
                                  // the restarted hint would play unseen.
                                  handPointing->setOpacity(255);
                                  sceneTimeline->play("hand2Anim", true);
                              }});
    for (int i = 0; i < 4; ++i) {
        const PuzzlePiece& row = kPieces[i];
        // Piece i accepts only slot i. Letting go hides the faint slot picture that the pickup
        // showed, and the return home restarts the hint that the pickup stopped.
        pieces[i] = DragItem(puzzlePanel->child(row.piece), {puzzleSlots[i]}, row.home,
                             {.pickedUp = [this, i] { piecePickedUp(i); },
                              .dropped = [this, i] { pieceLaid(i); },
                              .letGo = [this, i] { puzzleSlots[i]->setOpacity(0); },
                              .backHome = [this, i] { puzzleTimeline->play(kPieces[i].hint, true); }});
    }
    // Unlike the puzzle pieces, the four stick parts share this one target; which part can be
    // carried is settled by the enabled flags alone.
    eng::Node* star = stickPanel->child(kStickTarget);
    for (int i = 0; i < 4; ++i) {
        const StickPart& row = kStickParts[i];
        stickParts[i] = DragItem(stickPanel->child(row.part), {star}, row.home,
                                 {.pickedUp = [this, i] { stickPartPickedUp(i); },
                                  .dropped = [this, i] { stickPartFitted(i); },
                                  .letGo =
                                      [this, i] {
                                          // Takes away the faint pictures that stickPartPickedUp
                                          // showed for this part.
                                          for (eng::Node* n : stickGhosts[i]) n->setOpacity(0);
                                      },
                                  .backHome = [this, i] { stickTimeline->play(kStickParts[i].hint, true); }});
    }
    // The brush has no drop action: rubbing over either girl's style feeds `painting`, which
    // decides when the work is done and calls paintingComplete.
    brush = DragItem(redBrush, {paintOverlays[0], paintOverlays[1]}, kBrushHome,
                     {.pickedUp = [this] { brushPickedUp(); },
                      .rubbed = [this](eng::Node*) { return painting.rub(); },
                      .backHome = [this] { brushBackHome(); }});
    // Both girls are painted at once: the first girl's style decides when it is done.
    painting = Rubbing(this, {.layers = {paintOverlays.begin(), paintOverlays.end()},
                              .goal = kPaintFull,
                              .end = 255,
                              .sound = sfx::brushWorks,
                              .soundEvery = kBrushSoundEvery,
                              .contact = [this] { sceneTimeline->gotoFrameAndPause(kPaintRestFrame); },
                              .done = [this] { paintingComplete(); }});
}

// ---------------------------------------------------------------------------------
// Touches

bool GamePlaySceneFirst::onTouchBegan(eng::Touch& touch) {
    // The frame sees the touch first and may keep it; then its own claimed() answer is returned
    // and no step of the story is tried. The eye callback lets the girl look at the touch from its
    // very start.
    const auto start = frame.prologue(touch, [this](Vec2 p) { followEyes(p); });
    if (!start.goOn()) return start.claimed();
    const Vec2 at = start.at;
    const Vec2 world = touch.getLocation();
    // Every check runs: they are independent, and one touch may satisfy several.
    firstBlanket.press(world);
    // Taps are tested in the layer's space, whereas the drag items are given the world position,
    // here as well as in onTouchMoved.
    if (girl1Tap.take(at)) tapGirl1();
    secondBlanket.press(world);
    if (girl2Tap.take(at)) tapGirl2();
    if (patternButton.take(at)) openPatternPanel();
    choosePattern(at);
    if (crossButton.take(at)) closePatternPanel();
    if (puzzleButton.take(at)) openPuzzle();
    for (auto& piece : pieces) piece.press(world);
    if (stickButton.take(at)) openStick();
    for (auto& part : stickParts) part.press(world);
    if (colorButton.take(at)) openColorPanel();
    chooseColor(at);
    chooseStyle(at);
    brush.press(world);
    return true;
}

// Each drag item is offered the movement, so none of the steps has to be singled out here. The
// sparkle and the eyes want the layer's space, hence the converted point.
void GamePlaySceneFirst::onTouchMoved(eng::Touch& touch) {
    const Vec2 world = touch.getLocation();
    const Vec2 at = convertToNodeSpace(world);
    frame.sparkleMoved(at);
    followEyes(at);
    firstBlanket.move(world);
    secondBlanket.move(world);
    for (auto& piece : pieces) piece.move(world);
    for (auto& part : stickParts) part.move(world);
    brush.move(world);
}

// Releases the drag items, whichever of them is being carried, and lets the eye look straight
// ahead again.
void GamePlaySceneFirst::onTouchEnded(eng::Touch&) {
    frame.sparkleEnded();
    eyeLens->setPosition(eyeRestPosition);
    firstBlanket.release();
    secondBlanket.release();
    for (auto& piece : pieces) piece.release();
    for (auto& part : stickParts) part.release();
    brush.release();
}

void GamePlaySceneFirst::followEyes(Vec2 location) { iMover(3, eyeLens, eyeRestPosition, location); }

// ---------------------------------------------------------------------------------
// Intro: the girl idles, the story popup comes and goes, the hand shows the blanket.

void GamePlaySceneFirst::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    playIntro();
}

// The idle steps add up to 1 + 1 + 2 + 2 = 6 seconds and then repeat. The last step is empty: it
// only gives "breath" time before the loop begins anew.
void GamePlaySceneFirst::playIntro() {
    playEffect(sfx::start);
    girl1->runAction(act::forever(stepsOneAfterAnother({
        {1, [this] { girl1Timeline->play("anim1", false); }},
        {1, [this] { girl1Timeline->play("curlyAnim", false); }},
        {2, [this] { girl1Timeline->play("breath", false); }},
        {2, {}},
    })));
    // The chain of steps hangs on this callback: the first blanket cannot be dragged until the
    // popup has called firstBlanketReady.
    StoryPopup::show(this, scenePopUp1, this,
                     {.voice = sfx::storyPopup, .after = 3, .then = [this] { firstBlanketReady(); }});
}

// First link of the chain; from here on each finished step enables the next.
void GamePlaySceneFirst::firstBlanketReady() {
    firstBlanket.enabled = true;
    sceneTimeline->play("handAnim", true);
}

// ---------------------------------------------------------------------------------
// Bedtime: blanket, girl, blanket, girl.

void GamePlaySceneFirst::firstBlanketPickedUp() {
    playEffect(sfx::blanketDrag);
    sceneTimeline->gotoFrameAndPause(kBlanketRestFrame);
}

// These delays follow one another, so the bed is made after 1 second, the girl walks in after 2
// and waits for the tap after 3. Her walk takes half a second and is over before she can be
// tapped.
void GamePlaySceneFirst::firstBlanketLaid() {
    playEffect(sfx::inPlace);
    blanket0->setVisible(true);
    sceneTimeline->play("blanketAnim", false);
    scheduleOneAfterAnother(this, {
        {1, [this] { firstBedMade(); }},
        {1, [this] { girl1WalksIn(); }},
        {1, [this] { girl1WaitsForTap(); }},
    });
}

void GamePlaySceneFirst::firstBedMade() {
    pillow0->setVisible(true);
    underBlanket0->setVisible(true);
    frame.completionBurst();
}

// She has to be shown here, as the intro's idle loop runs on her whether she is visible or not.
void GamePlaySceneFirst::girl1WalksIn() {
    girl1->setVisible(true);
    girl1->runAction(act::moveTo(0.5, kGirlStands));
}

void GamePlaySceneFirst::girl1WaitsForTap() {
    sceneTimeline->play("girlHandAnim", true);
    girl1Tap.enabled = true;
}

// The move and the shrinking run together for 0.5 seconds, and girl1InBed is set for the same
// moment, so the swap for the dummy comes as she arrives.
void GamePlaySceneFirst::tapGirl1() {
    playEffect(sfx::inPlace);
    handPointing->setOpacity(0);
    girl1->runAction(act::spawn({act::moveTo(0.5, kGirl1InBed), act::scaleTo(0.5, 0.25f)}));
    scheduleFromNow(this, {{0.5, [this] { girl1InBed(); }}});
}

// Swaps the walking girl for the dummy lying in bed. The hand was made transparent by the tap and
// must be opaque again before its next hint.
void GamePlaySceneFirst::girl1InBed() {
    girl1->setVisible(false);
    girl1Dummy->setVisible(true);
    handPointing->setOpacity(255);
    sceneTimeline->play("hand2Anim", true);
    secondBlanket.enabled = true;
}

// Here the hand is hidden by its opacity and the timeline runs on, so whoever shows the next hint
// must set the opacity back to 255.
void GamePlaySceneFirst::secondBlanketPickedUp() {
    handPointing->setOpacity(0);
    playEffect(sfx::blanketDrag);
}

// Same rhythm as for the first bed: made after 1 second, the second girl in after 2, ready for her
// tap after 3.
void GamePlaySceneFirst::secondBlanketLaid() {
    playEffect(sfx::inPlace);
    sceneTimeline->play("blanket2Anim", false);  // the animation shows "blanket1"
    scheduleOneAfterAnother(this, {
        {1, [this] { secondBedMade(); }},
        {1, [this] { girl2WalksIn(); }},
        {1, [this] { girl2WaitsForTap(); }},
    });
}

void GamePlaySceneFirst::secondBedMade() {
    pillow1->setVisible(true);
    underBlanket1->setVisible(true);
    frame.completionBurst();
}

void GamePlaySceneFirst::girl2WalksIn() {
    girl2->runAction(act::moveTo(0.5, kGirlStands));
    girl2->setVisible(true);
}

// The hand has been transparent since the second blanket was picked up, so it is shown again
// before the hint starts.
void GamePlaySceneFirst::girl2WaitsForTap() {
    handPointing->setOpacity(255);
    sceneTimeline->play("girlHand2Anim", true);
    girl2Tap.enabled = true;
}

// The move takes 0.5 seconds but the swap waits a full second, so she rests in place for half a
// second before the dummy replaces her.
void GamePlaySceneFirst::tapGirl2() {
    handPointing->setOpacity(0);
    playEffect(sfx::inPlace);
    girl2->runAction(act::spawn({act::moveTo(0.5, kGirl2InBed), act::scaleTo(0.5, 0.2f)}));
    scheduleFromNow(this, {{1, [this] { girl2InBed(); }}});
}

// Ends the bedtime part: both dummies now lie in their beds, and the pattern button opens the next
// part.
void GamePlaySceneFirst::girl2InBed() {
    girl2->setVisible(false);
    girl2Dummy->setVisible(true);
    patternButton.enabled = true;
    sceneTimeline->play("btn2Anim", true);
}

// ---------------------------------------------------------------------------------
// Blanket pattern: a panel of five patterns, any number of choices, a close button.

void GamePlaySceneFirst::openPatternPanel() {
    sceneTimeline->play("gridCome", false);
    crossButton.enabled = true;  // the panel is open
    playEffect(sfx::panelComes);
}

// The patterns are tested with hit(), and the cross button's flag stands for "panel open". Nothing
// is disabled after a choice, so the player can try one pattern after another; both blankets get
// the same picture.
void GamePlaySceneFirst::choosePattern(Vec2 location) {
    if (!crossButton.enabled) return;  // the panel is not open
    for (int n = 1; n <= 5; ++n) {
        if (!patternItems[n - 1].hit(location)) continue;
        playEffect(sfx::colour);
        blanket0->setVisible(true);
        const std::string picture = numbered("blanketData/", n, ".png");
        changeTexture(blanket0, picture);
        changeTexture(blanket1, picture);
    }
}

void GamePlaySceneFirst::closePatternPanel() {
    // The cross answers once per opening: a second tap while the panel is leaving would
    // enable the puzzle button a second time, after the player may already have pressed it.
    sceneTimeline->play("gridBack", false);
    // The one-second wait lets the panel slide away before the puzzle button is offered.
    scheduleFromNow(this, {{1, [this] { puzzleButtonReady(); }}});
}

void GamePlaySceneFirst::puzzleButtonReady() {
    puzzleButton.enabled = true;
    sceneTimeline->play("btn3Anim", true);
}

// ---------------------------------------------------------------------------------
// Fairy puzzle: four pieces, each onto its slot, then the fairy comes.

void GamePlaySceneFirst::openPuzzle() {
    // The panel slides in on the scene timeline while its own timeline loops "anim1"; a second
    // later the hint for the first piece replaces that loop and the piece can be dragged.
    playEffect(sfx::selection);
    sceneTimeline->play("fairyPuzzleCome", false);
    puzzleTimeline->play("anim1", true);
    scheduleFromNow(this, {{1, [this] {
                                puzzleTimeline->play(kPieces[0].hint, true);
                                pieces[0].enabled = true;
                            }}});
}

void GamePlaySceneFirst::piecePickedUp(int n) {
    playEffect(sfx::inPlace);
    puzzleTimeline->gotoFrameAndPause(0);  // stops the hint
    // Shows the slot faintly as the goal. pieceLaid fades it on to full opacity, and letting go
    // sets it back to 0.
    puzzleSlots[n]->setOpacity(kGhost);
}

// With four pieces, n = 0 readies piece 1 a second later; n = 3 gives 4, which is not below 4, so
// the last piece goes on to the fairy sequence instead.
void GamePlaySceneFirst::pieceLaid(int n) {
    praise();
    puzzleSlots[n]->runAction(act::fadeTo(1, 255));
    if (n + 1 < static_cast<int>(pieces.size())) {
        scheduleFromNow(this, {{1, [this, n] { pieceReady(n + 1); }}});
        return;
    }
    // The puzzle is whole: the fairy sequence, as delays from this drop.
    scheduleFromNow(this, {
        {1, [this] { puzzleFinished(); }},
        {4, [this] { puzzleLeaves(); }},
        {6, [this] { fairyAppears(); }},
        {8.5, [this] { stickButtonReady(); }},
    });
}

void GamePlaySceneFirst::pieceReady(int n) {
    frame.completionBurst();
    puzzleTimeline->play(kPieces[n].hint, true);
    pieces[n].enabled = true;
}

// The finished picture fades in within a quarter of a second, while the slots take a full second
// to fade out, so it already covers the place as they vanish.
void GamePlaySceneFirst::puzzleFinished() {
    frame.completionBurst();
    puzzleLook->runAction(act::fadeTo(0.25, 255));
    for (eng::Node* slot : puzzleSlots) slot->runAction(act::fadeTo(1, 0));
}

// Called 4 seconds after the last drop, which leaves 2 seconds for the panel to go before the
// fairy appears at 6.
void GamePlaySceneFirst::puzzleLeaves() { sceneTimeline->play("fairyPuzzleBack", false); }

void GamePlaySceneFirst::fairyAppears() {
    playEffect(sfx::fairyMade);
    fairy->setVisible(true);
    fairyParticle->setVisible(false);
}

// Last step of the fairy sequence. Besides the hand's hint, the first blanket popup loops
// "magicStickAnim" until hairIsLong rests it at frame 0.
void GamePlaySceneFirst::stickButtonReady() {
    sceneTimeline->play("btn4Anim", true);
    popupTimelines[0]->play("magicStickAnim", true);
    stickButton.enabled = true;
    playEffect(sfx::longHairPopup);
}

// ---------------------------------------------------------------------------------
// Magic stick: four parts onto its star, then the stars make the hair long.

void GamePlaySceneFirst::openStick() {
    // This panel is faded in rather than slid in, so the scene timeline is free to be parked,
    // which also stops the button's hint. The fade takes 1 second, and the first part is readied
    // when it ends.
    playEffect(sfx::selection);
    stickPanel->runAction(act::fadeTo(1, 255));
    sceneTimeline->gotoFrameAndPause(kStickRestFrame);
    stickTimeline->play("anim1", true);
    scheduleFromNow(this, {{1, [this] { stickPartReady(0); }}});
}

void GamePlaySceneFirst::stickPartPickedUp(int n) {
    stickTimeline->gotoFrameAndPause(0);  // stops the hint
    // For the first part the faint node is "star", which is also the drop target of all four
    // parts.
    for (eng::Node* ghost : stickGhosts[n]) ghost->setOpacity(kGhost);
}

// Fades in what the part adds to the stick. After parts 0 to 2 the burst comes at 1 second and the
// next part is ready at 2; after part 3 the long-hair sequence starts.
void GamePlaySceneFirst::stickPartFitted(int n) {
    praise();
    for (eng::Node* node : stickLit[n]) node->runAction(act::fadeTo(1, 255));
    if (n + 1 < static_cast<int>(stickParts.size())) {
        scheduleOneAfterAnother(this, {
            {1, [this] { frame.completionBurst(); }},
            {1, [this, n] { stickPartReady(n + 1); }},
        });
        return;
    }
    // The stick is whole: the long-hair sequence, as delays from this drop.
    scheduleFromNow(this, {
        {1, [this] { frame.completionBurst(); }},
        {3, [this] { stickFades(); }},
        {4, [this] { starsFlyToTheGirls(); }},
        {7.5, [this] { starsSprinkle(); }},
        {10.5, [this] { hairIsLong(); }},
        {11.5, [this] { blanketBack(); }},
    });
}

// The hint plays on the stick panel's own timeline; stickPartPickedUp stops it, and the part's
// return home starts it again.
void GamePlaySceneFirst::stickPartReady(int n) {
    stickTimeline->play(kStickParts[n].hint, true);
    stickParts[n].enabled = true;
}

// Starts 3 seconds after the last drop and fades for 1 second, so the panel is gone when the stars
// set off at 4.
void GamePlaySceneFirst::stickFades() {
    stickPanel->runAction(act::fadeTo(1, 0));
    playEffect(sfx::stickDone);
}

// The flight takes 3.5 seconds from second 4 of the sequence, so it lands at 7.5, exactly when
// starsSprinkle starts the next move. Changing one time means changing the other, or two moves
// would pull at the same node.
void GamePlaySceneFirst::starsFlyToTheGirls() {
    magicStars->setVisible(true);
    magicStars->runAction(act::moveTo(3.5, kStarsLanding));
    blanket0->runAction(act::moveTo(0.5, kBlanketAside));  // off the girls, so the hair shows
}

// Six points at 0.5 seconds each make 3 seconds, as long as the hair's fade, and from 7.5 that
// ends at 10.5, when hairIsLong hides the stars. A longer path would need later delays in
// stickPartFitted.
void GamePlaySceneFirst::starsSprinkle() {
    fairyParticle->setVisible(false);
    magicStars->setVisible(true);
    std::vector<eng::ActionPtr> path;
    for (Vec2 p : kStarsPath) path.push_back(act::moveTo(0.5, p));
    magicStars->runAction(act::sequence(std::move(path)));
    hair1->runAction(act::fadeTo(3, 255));
}

// Closes the magic part and opens the colour part. Both popup timelines are rested first, so that
// "colorAnim" takes over from the looping "magicStickAnim" on the first popup.
void GamePlaySceneFirst::hairIsLong() {
    magicStars->setVisible(false);
    playEffect(sfx::hairLong);
    for (auto& timeline : popupTimelines) timeline->gotoFrameAndPause(0);
    colorButton.enabled = true;
    sceneTimeline->play("btn5Anim", true);
    popupTimelines[0]->play("colorAnim", true);
    // The preview loop is an action of the first popup's node, but each round changes the pictures
    // in both popups.
    popups[0]->runAction(act::forever(stepsOneAfterAnother({{kStyleEvery, [this] { showRandomStyle(); }}})));
}

// Undoes the move made in starsFlyToTheGirls, a second after the hair is shown to be long.
void GamePlaySceneFirst::blanketBack() { blanket0->runAction(act::moveTo(0.5, kBlanketOnBed)); }

// ---------------------------------------------------------------------------------
// Colour, style and painting

void GamePlaySceneFirst::showRandomStyle() {
    // The remainder is 0 to 2, so adding 1 gives the picture numbers 1 to 3; colour 2 with style 3
    // is "color/2/3.png".
    const int colour = 1 + static_cast<int>(lrand48() % 3);
    const int style = 1 + static_cast<int>(lrand48() % 3);
    const std::string picture = "color/" + std::to_string(colour) + "/" + std::to_string(style) + ".png";
    for (eng::Sprite* preview : popupStyles) {
        changeTexture(preview, picture);
        // An absolute scale, so repeating it every round does not make the preview grow.
        preview->setScale(2.0f);
    }
}

// Stops the popups' animations, since the choice is now made on the panel, and lets the three
// colours answer from this moment.
void GamePlaySceneFirst::openColorPanel() {
    playEffect(sfx::colour);
    sceneTimeline->play("colorGridCome", false);
    for (auto& timeline : popupTimelines) timeline->gotoFrameAndPause(0);
    for (TapTarget& item : colorItems) item.enabled = true;
}

// A panel's items answer from its coming in until a choice is made on it: a second tap
// as it slides away would start its moves and sounds again.
void GamePlaySceneFirst::chooseColor(Vec2 location) {
    // The flags are changed only after the loop, so each colour is tested under the same
    // conditions.
    bool chosen = false;
    for (int n = 1; n <= 3; ++n) {
        if (!colorItems[n - 1].answers(location)) continue;
        chosen = true;
        playEffect(sfx::colour);
        styleGrid->runAction(act::moveTo(0.5, kStyleGridIn));
        colorGrid->runAction(act::moveTo(0.5, kColorGridOut));
        // Kept for styleChosen, which reads the colour back to pick the brush and the overlay
        // pictures.
        eng::SettingsStore::instance().setInt(key::colorVal, n);
        // Fills the style panel with the chosen colour's three styles; for colour 2 these are
        // "color/2/1.png" to "color/2/3.png".
        for (int j = 1; j <= 3; ++j)
            changeTexture(static_cast<eng::Sprite*>(styleItems[j - 1].node()),
                          "color/" + std::to_string(n) + "/" + std::to_string(j) + ".png");
    }
    // A touch that hit no colour must leave the flags alone, or the style items would be enabled
    // without a colour having been chosen.
    if (!chosen) return;
    for (TapTarget& item : colorItems) item.enabled = false;
    for (TapTarget& item : styleItems) item.enabled = true;
}

// Hands the chosen number to styleChosen and then closes the panel to further taps, as chooseColor
// does for its own.
void GamePlaySceneFirst::chooseStyle(Vec2 location) {
    bool chosen = false;
    for (int j = 1; j <= 3; ++j) {
        if (!styleItems[j - 1].answers(location)) continue;
        chosen = true;
        styleChosen(j);
    }
    if (chosen)
        for (TapTarget& item : styleItems) item.enabled = false;
}

void GamePlaySceneFirst::styleChosen(int style) {
    brush.enabled = true;
    playEffect(sfx::paintNow);
    const int colour = eng::SettingsStore::instance().getInt(key::colorVal, 0);
    // The colour indexes the brush pictures from 0, so 2 gives kBrushPictures[1], the blue one.
    // The check keeps the default 0 from reaching in front of the array.
    if (colour >= 1 && colour <= 3) {
        redBrush->setVisible(true);
        changeTexture(redBrush, kBrushPictures[colour - 1]);
        shakeNode(redBrush, 0, 10, 0.25f);
    }
    styleGrid->runAction(act::moveTo(0.5, kStyleGridOut));
    colorGrid->runAction(act::moveTo(0.5, kColorGridOut));
    const std::string picture = "color/" + std::to_string(colour) + "/" + std::to_string(style) + ".png";
    for (eng::Sprite* overlay : paintOverlays) {
        changeTexture(overlay, picture);
        // The new picture starts out invisible; rubbing with the brush is what brings it up, to
        // 230 for the painting to count as done.
        overlay->setOpacity(0);
    }
}

// The hint shows where to paint and keeps looping until the brush touches a girl's style, when the
// contact callback parks the timeline.
void GamePlaySceneFirst::brushPickedUp() {
    playEffect(sfx::selection);
    sceneTimeline->play("handOnFace", true);
}

// Brings back both hints for a brush that was put down too early: the hand on the face and the
// shaking brush.
void GamePlaySceneFirst::brushBackHome() {
    sceneTimeline->play("handOnFace", true);
    shakeNode(redBrush, 0, 10, 0.25f);
}

// The brush is sent home by code, since the player may still be holding it when the goal is
// reached. It is hidden after 1 second, and the frame is told of the chapter's end after 2.
void GamePlaySceneFirst::paintingComplete() {
    frame.completionBurst();
    brush.sendHome();
    scheduleOneAfterAnother(this, {
        {1, [this] { paintingPraised(); }},
        {1, [this] { frame.chapterEnd(1); }},
    });
}

void GamePlaySceneFirst::paintingPraised() {
    playEffect(sfx::paintDone);
    redBrush->setVisible(false);
}

// Picks one of four recordings: the remainder is 0 to 3, so a 2 plays "2.mp3" from the speaking
// folder. Shared by the puzzle and the magic stick.
void GamePlaySceneFirst::praise() { playEffect(sfx::praisePrefix + std::to_string(lrand48() % 4) + ".mp3"); }
