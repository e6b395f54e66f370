#include "game/chapters/GamePlaySceneSeventh.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/io/SettingsStore.h"
#include "game/frame/RoomDecorations.h"
#include "game/frame/StoryPopup.h"
#include "game/frame/TimedSteps.h"
#include "game/frame/Timelines.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

// Where things go, in the layer's space (the scene root covers it exactly).
constexpr std::array<Vec2, 3> kBrushHomes = {{{243.88f, 69.04f}, {406.42f, 61.49f}, {567.46f, 77.25f}}};
constexpr Vec2 kGridShown{811.47f, 368.84f};
constexpr Vec2 kGridHidden{1205.98f, 372.36f};

// Who stands in front: each girl's scale and place.
struct Stand {
    float scale;
    Vec2 at;
};
struct Layout {
    Stand girl1, girl2;
};
constexpr Layout kGirl1InFront{{0.55f, {439.27f, 65.58f}}, {0.35f, {159.59f, 293.37f}}};
constexpr Layout kGirl2InFront{{0.35f, {130, 256.26f}}, {0.64f, {415.58f, 100.43f}}};

constexpr int kRubbingDone = 250;     // "rect2" above 249: the colour has come through
constexpr int kRubbingSoundEvery = 30;
constexpr int kGridRestFrame = 820;   // the scene timeline rests while the ribbon grid is open
constexpr int brushRestFrame(int c) { return 250 * (c + 1); }

// The pouring: the brush is dipped 2.16 s after the right box, and ready 2.5 s later.
constexpr double kUntilDipped = 2.16;
constexpr double kUntilReady = 2.5;

// Each girl's hair, as chains of children below her node.
using Path = std::vector<const char*>;
struct GirlHair {
    const char* node;
    const char* skeleton;  // its timeline
    const char* idle;      // looped from creation
    std::vector<Path> base;
    std::vector<Path> colour;
    const char* colourPrefix;  // + colour + "/" + layer number + ".png"
    /// Girl 2's pouring loop stops when the brush is dipped; girl 1's when it is ready.
    bool pouringStopsAtTheDip;
};
const std::array<GirlHair, 2> kHair = {{
    {"girl1",
     "girl1SkeletonScene8.csb",
     "lipStick",
     {{"mainBone", "headBone", "rightHair1Bone", "rightHair1"},
      {"mainBone", "headBone", "leftHairBone1", "leftHair1"},
      {"mainBone", "headBone", "leftHairBone2", "leftHair2"},
      {"mainBone", "headBone", "leftHairBone3", "leftHair3"},
      {"mainBone", "headBone", "rollerBone", "rollerHair"},
      {"mainBone", "headBone", "hairs"}},
     {{"mainBone", "headBone", "colorHair1"},
      {"mainBone", "headBone", "colorHair2"},
      {"mainBone", "longHair1Bone", "colorHair3"},
      {"mainBone", "longHair1Bone", "colorHair4"},
      {"mainBone", "longHair1Bone", "colorHair5"},
      {"mainBone", "longHair1Bone", "colorHair6"}},
     "7th/Girl1/colour",
     false},
    {"girl2",
     "girl2SkeletonScene8.csb",
     "smile",
     {{"mainBone", "headBone", "hairRight1Bone", "hairRight1"},
      {"mainBone", "headBone", "hairRight2Bone", "hairRight2"},
      {"mainBone", "headBone", "hairLeft1Bone", "hairLeft1"},
      {"mainBone", "headBone", "hairLeft2Bone", "hairLeft2"},
      {"mainBone", "headBone", "hairLeft3Bone", "hairLeft3"}},
     {{"mainBone", "headBone", "colorHair1"}, {"mainBone", "headBone", "colorHair2"}},
     "7th/Girl2/colour",
     true},
}};
constexpr std::size_t kHairsLayer = 5;  // girl 1's "hairs": the one base layer that comes back in turn 3

namespace sfx {
constexpr const char* storyPopup = "sounds/popups-sound/hair-colouring/popup.mp3";
constexpr const char* pickNow = "sounds/colour-hairs/speaking/when-hand-sign-move-on-box.mp3";
constexpr const char* rightBox = "sounds/colour-hairs/pick-correct-box.mp3";
constexpr const char* rightColour = "sounds/colour-hairs/speaking/when-pick-correct-colour.mp3";
constexpr const char* pouring = "sounds/colour-hairs/pouring.mp3";
constexpr const char* mixing = "sounds/colour-hairs/speaking/when-mixing.mp3";
constexpr const char* wrongBox = "sounds/colour-hairs/pick-wrong-box.mp3";
constexpr const char* wrongColour = "sounds/colour-hairs/speaking/when-pick -wrong -colour.mp3";
constexpr const char* rubbing = "sounds/colour-hairs/colour-rubing.mp3";
constexpr const char* ribbonPrefix = "sounds/colour-hairs/speaking/";
constexpr const char* blanket = "sounds/sleeping-scene/blanket-drag.mp3";
}  // namespace sfx

std::string numbered(const std::string& prefix, int n, const std::string& suffix) {
    return prefix + std::to_string(n) + suffix;
}

/// The last node of a chain of children below `from` (a stand-in, recorded missing, where a link is not there).
template <class T = eng::Node>
T* follow(eng::Node* from, const Path& names) {
    for (std::size_t i = 0; i + 1 < names.size(); ++i) from = from->child(names[i]);
    return from->child<T>(names.back());
}

}  // namespace

eng::ScenePtr GamePlaySceneSeventh::createScene() { return makeScene<GamePlaySceneSeventh>(true); }

// ---------------------------------------------------------------------------------
// Creation and entry

bool GamePlaySceneSeventh::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    eng::SettingsStore::instance().setInt(key::styleVal, 2);
    resetGirls();
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                        [this](eng::Touch& t) { onTouchMoved(t); },
                        [this](eng::Touch& t) { onTouchEnded(t); }});
    lookUpNodes();
    makeBrushes();
    drawColour(0);
    shakeNode(handPOnHairs, 8, 0, 0.3f);
    dressHairInColour(0);
    return true;
}

void GamePlaySceneSeventh::resetGirls() {
    for (Girl& g : girls) {
        g.targetColour = -1;
        g.otherColours[0] = g.otherColours[1] = -1;
        closeColourPick(g);
        g.ribbonButton.enabled = false;
        openRibbonGrid(g, false);
        g.turnsDone = 0;
        g.brush = nullptr;
    }
    front = 0;
    rubbing.count = 0;
}

void GamePlaySceneSeventh::lookUpNodes() {
    root = frame.root();
    sceneTimeline = frame.timeline();
    RoomDecorations::start(root);

    for (std::size_t g = 0; g < girls.size(); ++g) {
        Girl& girl = girls[g];
        const GirlHair& hair = kHair[g];
        girl.node = root->child(hair.node);
        girl.timeline = attachTimeline(girl.node, hair.skeleton, hair.idle);
        for (const Path& p : hair.base) girl.baseLayers.push_back(follow(girl.node, p));
        for (const Path& p : hair.colour) girl.colourLayers.push_back(follow<eng::Sprite>(girl.node, p));
        girl.headRibbon = girl.node->path<eng::Sprite>({"mainBone", "headBone", "headRibbon"});
    }
    girl1LongHair = girls[0].node->path({"mainBone", "longHair1Bone", "longHair2Bone"});

    popup = root->child("popup");
    popupTimeline = attachTimeline(popup, "popupScene7.csb");
    cardColour = popup->path<eng::Sprite>({"bg", "color"});
    scenePopUp1 = root->child("scenePopUp1");
    for (int c = 0; c < 3; ++c) girls[0].boxes[c] = TapTarget(root->child(numbered("colorBtn", c, "")));
    handP = root->child("handP");
    handPOnHairs = root->child("handPOnHairs");
    rect = root->child("rect");
    rect2 = root->child("rect2");
    girls[0].ribbonButton = TapTarget(root->child("btn2"));
    grid = root->child("grid");
    for (int i = 0; i < 3; ++i) girls[0].ribbons[i] = TapTarget(grid->child(std::to_string(i)), grid);
    girls[0].tickButton = TapTarget(grid->child("tick"), grid);
    // The same nodes answer for both girls; each has her own readiness.
    girls[1].boxes = girls[0].boxes;
    girls[1].ribbonButton = girls[0].ribbonButton;
    girls[1].ribbons = girls[0].ribbons;
    girls[1].tickButton = girls[0].tickButton;
}

void GamePlaySceneSeventh::closeColourPick(Girl& girl) {
    for (TapTarget& box : girl.boxes) box.enabled = false;
}

void GamePlaySceneSeventh::openRibbonGrid(Girl& girl, bool open) {
    for (TapTarget& ribbon : girl.ribbons) ribbon.enabled = open;
    girl.tickButton.enabled = open;
}

void GamePlaySceneSeventh::makeBrushes() {
    // The dye soaks in one step a move: "rect2" counts the steps, the colour layers
    // come up with it, and the girl's brown layers go down (see `rubbed`).
    rubbing = Rubbing(this, {.layers = {},  // the girl in front's, from each turn's set-up
                             .goal = kRubbingDone,
                             .sound = sfx::rubbing,
                             .soundEvery = kRubbingSoundEvery,
                             .worked = [this] { rubbed(front); },
                             .done = [this] { rubbingDone(front); }});
    for (int c = 0; c < 3; ++c) {
        eng::Node* brush = root->child(numbered("brush", c, ""));
        brushes[c] = DragItem(brush, {rect}, kBrushHomes[c],
                              {.pickedUp = [this, c] { brushTaken(c); },
                               .rubbed = [this](eng::Node*) { return rubbing.rub(); },
                               .letGo = [this] { handPOnHairs->setVisible(false); },
                               .backHome = [this, c] { sceneTimeline->play(numbered("brushAnim", c, ""), true); }});
    }
}

void GamePlaySceneSeventh::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}

void GamePlaySceneSeventh::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    scenePopUp1->child("text1")->setVisible(false);
    scenePopUp1->child("text6")->setVisible(false);
    scenePopUp1->child("text7")->setVisible(true);
    scheduleOneAfterAnother(this, {{1, [this] { StoryPopup::show(scenePopUp1, scenePopUp1, this, {.voice = sfx::storyPopup}); }},
                                   {6, [this] { popupTimeline->play("anim1", false); }},
                                   {1.25, [this] { openColourPick(0); }}});
}

// ---------------------------------------------------------------------------------
// Touches

bool GamePlaySceneSeventh::onTouchBegan(eng::Touch& touch) {
    const auto start = frame.prologue(touch);
    if (!start.goOn()) return start.claimed();
    for (int g = 0; g < 2; ++g) touchGirl(g, start.at, touch.getLocation());
    return true;
}

void GamePlaySceneSeventh::touchGirl(int g, Vec2 at, Vec2 world) {
    Girl& girl = girls[g];
    // The boxes are ready together; the right one closes the pick, so a wrong one
    // under the same touch is not heard.
    if (girl.boxes[0].enabled) {
        if (girl.boxes[girl.targetColour].answers(at)) rightBox(g);
        for (int o : girl.otherColours)
            if (girl.boxes[o].answers(at)) wrongBox(o);
    }
    if (girl.brushReady()) girl.brush->press(world);
    if (girl.ribbonButton.take(at)) ribbonButton(g);
    // Ribbons as often as the player likes; the tick closes the grid.
    const bool gridOpen = girl.tickButton.enabled;
    for (const TapTarget& ribbon : girl.ribbons)
        if (gridOpen && ribbon.hit(at)) ribbonChosen(g);
    if (gridOpen && girl.tickButton.hit(at)) tick(g);
}

void GamePlaySceneSeventh::onTouchMoved(eng::Touch& touch) {
    frame.sparkleMoved(convertToNodeSpace(touch.getLocation()));
    for (Girl& girl : girls)
        if (girl.brushHeld()) girl.brush->move(touch.getLocation());
}

void GamePlaySceneSeventh::onTouchEnded(eng::Touch&) {
    frame.sparkleEnded();
    for (Girl& girl : girls)
        if (girl.brushHeld()) girl.brush->release();
}

// ---------------------------------------------------------------------------------
// A turn: the card's colour, the boxes, the pouring

void GamePlaySceneSeventh::drawColour(int g) {
    Girl& girl = girls[g];
    girl.targetColour = static_cast<int>(lrand48() % 3);
    // The two others in ascending order: 0 gives 1 and 2, 1 gives 0 and 2, 2 gives 0 and 1.
    int n = 0;
    for (int c = 0; c < 3; ++c)
        if (c != girl.targetColour) girl.otherColours[n++] = c;
    changeTexture(cardColour, numbered("7th/", girl.targetColour, ".png"));
}

// Her colour layers take the new colour's pictures, still transparent.
void GamePlaySceneSeventh::dressHairInColour(int g) {
    Girl& girl = girls[g];
    for (std::size_t k = 0; k < girl.colourLayers.size(); ++k)
        changeTexture(girl.colourLayers[k],
                      kHair[g].colourPrefix + std::to_string(girl.targetColour) + "/" + std::to_string(k + 1) + ".png");
    girl.brush = &brushes[girl.targetColour];
    rubbing.rule.layers = {rect2};
    for (eng::Sprite* layer : girl.colourLayers) rubbing.rule.layers.push_back(layer);
}

void GamePlaySceneSeventh::openColourPick(int g) {
    playEffect(sfx::pickNow);
    popupTimeline->play("anim2", true);
    sceneTimeline->play("handAnim", true);
    for (TapTarget& box : girls[g].boxes) box.enabled = true;
}

void GamePlaySceneSeventh::rightBox(int g) {
    Girl& girl = girls[g];
    const int c = girl.targetColour;
    playEffect(sfx::rightBox);
    closeColourPick(girl);
    sceneTimeline->play(numbered("color", c, ""), false);
    handP->setOpacity(0);
    popupTimeline->play("anim3", false);
    playEffect(sfx::rightColour);
    playEffect(sfx::pouring, true);
    const bool stopAtDip = kHair[g].pouringStopsAtTheDip;
    scheduleOneAfterAnother(this, {{kUntilDipped, [this, c, stopAtDip] {
                                        if (stopAtDip) stopAllEffect();
                                        sceneTimeline->play(numbered("brush", c, ""), false);
                                        playEffect(sfx::mixing);
                                    }},
                                   {kUntilReady, [this, c, stopAtDip, g] {
                                        if (!stopAtDip) stopAllEffect();
                                        sceneTimeline->play(numbered("brushAnim", c, ""), true);
                                        girls[g].brush->enabled = true;
                                    }}});
}

// A wrong box shakes its head; nothing else changes.
void GamePlaySceneSeventh::wrongBox(int o) {
    girls[0].boxes[o].node()->runAction(act::sequence({act::scaleTo(0.15, 0.75f), act::wait(0.15), act::scaleTo(0.15, 1.0f)}));
    playEffect(sfx::wrongBox);
    playEffect(sfx::wrongColour);
}

// ---------------------------------------------------------------------------------
// The brush

void GamePlaySceneSeventh::brushTaken(int c) {
    sceneTimeline->gotoFrameAndPause(brushRestFrame(c));
    handPOnHairs->setVisible(true);
}

void GamePlaySceneSeventh::rubbed(int g) {
    handPOnHairs->setVisible(false);
    for (eng::Node* layer : girls[g].baseLayers)
        layer->setOpacity(static_cast<std::uint8_t>(std::max(0, layer->getOpacity() - 1)));
}

void GamePlaySceneSeventh::rubbingDone(int g) {
    Girl& girl = girls[g];
    const int c = girl.targetColour;
    sceneTimeline->gotoFrameAndPause(brushRestFrame(c));
    girl.brush->sendHome();
    girl.brush = nullptr;  // not ready, not held: the brush may serve another turn
    if (g == 0) girl1LongHair->setVisible(false);
    frame.completionBurst();
    girl.ribbonButton.enabled = true;
    sceneTimeline->play("styleBtnAnim", true);
}

// ---------------------------------------------------------------------------------
// The ribbons and the tick

void GamePlaySceneSeventh::ribbonButton(int g) {
    playEffect(sfx::blanket);
    sceneTimeline->gotoFrameAndPause(kGridRestFrame);
    grid->runAction(act::moveTo(0.5, kGridShown));
    openRibbonGrid(girls[g], true);
}

// Any of the three buttons puts a random ribbon on her head, as often as the player likes.
void GamePlaySceneSeventh::ribbonChosen(int g) {
    const int r = static_cast<int>(lrand48() % 4);
    playEffect(numbered(sfx::ribbonPrefix, r, ".mp3"));
    changeTexture(girls[g].headRibbon, numbered("7th/ribbon/", r, ".png"));
    girls[g].headRibbon->setVisible(true);
}

void GamePlaySceneSeventh::tick(int g) {
    ++girls[g].turnsDone;
    if (g == 0 && girls[0].turnsDone == 2 && girls[1].turnsDone == 1) {
        closeColourPick(girls[0]);
        closeColourPick(girls[1]);
        frame.chapterEnd(7);
        openRibbonGrid(girls[g], false);
        grid->runAction(act::moveTo(0.5, kGridHidden));
        takeLayout(0);
        return;
    }
    playEffect(sfx::blanket);
    openRibbonGrid(girls[g], false);
    grid->runAction(act::moveTo(0.5, kGridHidden));
    const int next = 1 - g;  // girl 2 after turn 1, girl 1 after turn 2
    takeLayout(next);
    rect2->setOpacity(0);
    scheduleOneAfterAnother(this, {{0.5, [this] { popupTimeline->play("anim1", false); }},
                                   {1.25, [this, next] { setUpTurn(next); }}});
}

void GamePlaySceneSeventh::setUpTurn(int g) {
    front = g;
    handP->setOpacity(255);
    openColourPick(g);
    drawColour(g);
    Girl& girl = girls[g];
    for (eng::Sprite* layer : girl.colourLayers) layer->setOpacity(0);
    // Girl 1's cap comes back brown; her other brown layers stay as her first turn left them.
    if (g == 0) girl.baseLayers[kHairsLayer]->setOpacity(255);
    dressHairInColour(g);
}

void GamePlaySceneSeventh::takeLayout(int inFront) {
    const Layout& l = inFront == 0 ? kGirl1InFront : kGirl2InFront;
    const Stand stands[2] = {l.girl1, l.girl2};
    for (int g = 0; g < 2; ++g)
        girls[g].node->runAction(act::spawn({act::scaleTo(0.5, stands[g].scale), act::moveTo(0.5, stands[g].at)}));
}
