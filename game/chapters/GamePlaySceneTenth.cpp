#include "game/chapters/GamePlaySceneTenth.h"

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "game/frame/StoryExits.h"
#include "game/frame/TimedSteps.h"
#include "game/frame/Timelines.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

// Where things go, in the layer's space (the scene root covers it exactly) unless said.
constexpr Vec2 kPopperHome{78.92f, 229.27f};   // over "btn2", where the popper is taken from
constexpr Vec2 kPieceHome{118.17f, 254.37f};   // the piece's place on the table, in the table's space
constexpr Vec2 kPieceEaten{-74.41f, 460.81f};  // at girl 1's mouth, in the table's space
constexpr std::array<Vec2, 3> kBalloonSky = {{{853, 561}, {426, 579}, {122, 586}}};  // in the balloon panel's space
constexpr std::array<const char*, 3> kBalloonBacks = {"10th/balloon/2.png", "10th/balloon/1.png", "10th/balloon/1.png"};
constexpr std::array<const char*, 3> kFlownPrefixes = {"r", "g", "y"};  // the balloons tied up once each has flown

// The end screen: the three buttons in a row at the bottom.
constexpr Vec2 kEndSound{471, 95};
constexpr Vec2 kEndHome{407.74f, 95};
constexpr Vec2 kEndCapture{539, 95};

// Frames of the root timeline outside every animation: pausing there stops a hint.
constexpr int kPopperRestFrame = 577;
constexpr int kPieceRestFrame = 870;

constexpr double kPumpTime = 4;       // a balloon is full after four seconds of holding
constexpr int kPopperFull = 250;      // "papperRect" opacity at which the popper is done
constexpr int kPopperSoundEvery = 50;  // popper moves between two popper sounds

// The stage's endless pulses: scale to the value in the first time, wait, back to 1 in the last.
struct Pulse {
    const char* node;
    float sx, sy;
    double grow, hold, shrink;
};
constexpr std::array<Pulse, 6> kPulses = {{
    {"light", 1.0f, 0.5f, 3, 3, 3},
    {"whitner1", 0.65f, 0.65f, 4, 5, 3},
    {"whitner2", 0.63f, 0.63f, 5, 1, 4},
    {"whitner3", 0.73f, 0.73f, 2, 1, 1},
    {"curtain1", 0.98f, 0.98f, 0.4, 0.1, 0.4},
    {"curtain2", 0.97f, 0.97f, 0.6, 0.1, 0.6},
}};

// The thirteen steps in the order a touch tests them: the node tapped, and the node it
// lives in when its box is taken in that node's parent space ("" for the root's own).
struct StepTarget {
    const char* parent;
    const char* target;
};
constexpr std::array<StepTarget, 13> kStepTargets = {{
    {"", "girl1"},              // 1 girl 1 walks on stage
    {"", "girl2"},              // 2 girl 2 walks on stage
    {"grid", "btn0"},           // 3 the music player zooms in
    {"piano", "btn"},           // 4 the first tune
    {"piano", "btn"},           // 5 the second tune
    {"grid", "btn1"},           // 6 the balloons come
    {"balloon", "balloon0"},    // 7 pump balloon 0
    {"balloon", "balloon1"},    // 8 pump balloon 1
    {"balloon", "balloon2"},    // 9 pump balloon 2
    {"grid", "btn2"},           // 10 take the party popper
    {"grid", "btn3"},           // 11 the cake comes
    {"table", "knife"},         // 12 cut the cake
    {"table", "piece"},         // 13 take a piece
}};

namespace sfx {
constexpr const char* start = "sounds/show-scene/speaking/start.mp3";
constexpr const char* walkDone = "sounds/show-scene/walk-done.mp3";
constexpr const char* selection = "sounds/selection.mp3";
constexpr const char* playerZooms = "sounds/show-scene/speaking/when-music-player-zoom-in-screen-come.mp3";
constexpr std::array<const char*, 2> tunes = {"sounds/show-scene/music-mp3 (1).mp3", "sounds/show-scene/music-mp3 (3).mp3"};
constexpr const char* bg = "sounds/bg.mp3";
constexpr const char* holdIt = "sounds/show-scene/speaking/hold-it.mp3";
constexpr const char* gasPump = "sounds/show-scene/gas-pump.mp3";
constexpr const char* popperVoice = "sounds/show-scene/speaking/party-poppers.mp3";
constexpr const char* popper = "sounds/show-scene/party-poppers.mp3";
constexpr const char* cutTheCake = "sounds/show-scene/speaking/cut the cake.mp3";
constexpr const char* cakeEat = "sounds/show-scene/speaking/cake-eat.mp3";
}  // namespace sfx

}  // namespace

eng::ScenePtr GamePlaySceneTenth::createScene() { return makeScene<GamePlaySceneTenth>(true); }

// ---------------------------------------------------------------------------------
// Creation and entry

bool GamePlaySceneTenth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                        [this](eng::Touch& t) { onTouchMoved(t); },
                        [this](eng::Touch& t) { onTouchEnded(t); }});
    auto picture = eng::Sprite::create("frame.png");
    pictureFrame = picture.get();
    pictureFrame->setName("frame.png");
    pendingPictureFrame = std::move(picture);
    frame.setBeforeCapture([this] { hideForCapture(); });
    frame.setCaptureHandler([this](bool ok, const std::string& path) { onScreenShot(ok, path); });

    lookUpNodes();
    startDecorations();
    makeCarriedThings();
    makeSteps();
    return true;
}

void GamePlaySceneTenth::lookUpNodes() {
    root = frame.root();
    rootTimeline = frame.timeline();
    const char* skeletons[2] = {"girl1SkeletonScene10.csb", "girl2SkeletonScene10.csb"};
    for (int g = 0; g < 2; ++g) {
        girls[g] = root->child(g == 0 ? "girl1" : "girl2");
        girlTimelines[g] = attachTimeline(girls[g], skeletons[g], "breath");
        girlHands[g] = root->child(g == 0 ? "handP1" : "handP2");
    }
    prince = root->child("prince");
    princeTimeline = attachTimeline(prince, "princeSkeleton.csb", "anim");
    piano = root->child("piano");
    pianoTimeline = attachTimeline(piano, "piano.csb");  // silent until the music player is in

    grid = root->child("grid");
    btn2 = grid->child("btn2");

    balloon = root->child("balloon");
    balloonTimeline = attachTimeline(balloon, "balloon.csb");
    for (int k = 0; k < 3; ++k) balloons[k] = balloon->child("balloon" + std::to_string(k));
    balloonHand = balloon->child("handP");
    holdOn = balloon->child("holdOn");
    progress = balloon->child("progress");
    balloonBack = balloon->child<eng::Sprite>("balloonBack");
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) flownBalloons[k][i] = root->child(kFlownPrefixes[k] + std::to_string(i + 1));
    const char* extras[4] = {"pianoBack", "mic", "playBtn", "ParticleMusic"};
    for (int i = 0; i < 4; ++i) stageExtras[i] = root->child(extras[i]);

    papper = root->child("papper");
    papperParticle = papper->child("Particle");
    papperRect = root->child("papperRect");
    popperHand = root->child("handPPappers");
    table = root->child("table");
    cakePiece = table->child("piece");
    eatingHand = root->child("handPEating");
    lastPopUp = root->child("lastPopUp");
}

void GamePlaySceneTenth::startDecorations() {
    playAnimation(root->child("backAnim"), 20, "10th/bgAnim/", 0.15f, -1, false);
    for (const Pulse& p : kPulses) {
        root->child(p.node)->runAction(act::forever(act::sequence({
            act::scaleTo(p.grow, p.sx, p.sy),
            act::wait(p.hold),
            act::scaleTo(p.shrink, 1),
        })));
    }
    shakeHint(girlHands[0]);
    shakeHint(girlHands[1]);
    shakeHint(balloonHand);
}

void GamePlaySceneTenth::makeCarriedThings() {
    popperRub = Rubbing(this, {.layers = {papperRect},
                               .goal = kPopperFull,
                               .sound = sfx::popper,
                               .soundEvery = kPopperSoundEvery,
                               .countEveryContact = true,
                               .contact =
                                   [this] {
                                       rootTimeline->gotoFrameAndPause(kPopperRestFrame);
                                       popperHand->setVisible(false);
                                   },
                               // The rect's opacity is the progress; the rect itself stays out of sight.
                               .worked =
                                   [this] {
                                       papperRect->setVisible(false);
                                       papperParticle->setVisible(true);
                                   },
                               .done = [this] { popperDone(); }});
    popper = DragItem(papper, {papperRect}, kPopperHome,
                      {.pickedUp = [this] { takePopper(); },
                       .moved = [this] { papperParticle->setVisible(false); },
                       .rubbed = [this](eng::Node*) { return popperRub.rub(); },
                       .letGo = [this] { releasePopper(); },
                       .backHome =
                           [this] {
                               rootTimeline->play("btn2Anim", true);
                               papper->setVisible(false);
                               btn2->setVisible(true);
                           }});
    popper.pickUpFrom(TapTarget(btn2, grid));

    // The piece lives on the table; the hand it is fed to hangs on the stage.
    piece = DragItem(cakePiece, {eatingHand}, kPieceHome,
                     {.pickedUp = [this] { takePiece(); },
                      .dropped = [this] { pieceEaten(); },
                      .letGo = [this] { releasePiece(); }});
    piece.measuredThroughParent();
    piece.hideOnDrop = false;
}

void GamePlaySceneTenth::makeSteps() {
    std::function<void(Vec2)> starts[13] = {
        [this](Vec2) { girlWalks(0); },
        [this](Vec2) { girlWalks(1); },
        [this](Vec2) { musicPlayerZooms(); },
        [this](Vec2) { pianoPlays(false); },
        [this](Vec2) { pianoPlays(true); },
        [this](Vec2) { balloonsCome(); },
        [this](Vec2) { pumpBalloon(0); },
        [this](Vec2) { pumpBalloon(1); },
        [this](Vec2) { pumpBalloon(2); },
        [this](Vec2 world) { popper.press(world); },
        [this](Vec2) { cakeComes(); },
        [this](Vec2) { cutCake(); },
        [this](Vec2 world) { piece.press(world); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const StepTarget& t = kStepTargets[i];
        eng::Node* parent = *t.parent ? root->child(t.parent) : nullptr;
        eng::Node* target = parent ? parent->child(t.target) : root->child(t.target);
        steps[i] = {parent ? TapTarget(target, parent) : TapTarget(target), std::move(starts[i])};
    }
    steps[popperStep].carried = &popper;
    steps[pieceStep].carried = &piece;
}

void GamePlaySceneTenth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    if (pendingPictureFrame) {
        pictureFrame->setPosition(480, 320);
        pictureFrame->setVisible(false);
        addChild(std::move(pendingPictureFrame), 1);
    }
    frame.finishEntry();
}

void GamePlaySceneTenth::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    playEffect(sfx::start);
    scheduleOneAfterAnother(this, {{2, [this] {
                                        open(girl1Tap);
                                        girlHands[0]->setVisible(true);
                                        shakeHint(girlHands[0]);
                                    }}});
}

bool GamePlaySceneTenth::anyStepOpen() const {
    for (const Step& s : steps)
        if (s.ready()) return true;
    return false;
}

// ---------------------------------------------------------------------------------
// Touches

bool GamePlaySceneTenth::onTouchBegan(eng::Touch& touch) {
    const auto start = frame.prologue(touch);
    if (!start.goOn()) return start.claimed();
    for (Step& s : steps)
        if (s.ready() && s.target.hit(start.at)) s.start(touch.getLocation());
    return true;
}

void GamePlaySceneTenth::onTouchMoved(eng::Touch& touch) {
    frame.sparkleMoved(convertToNodeSpace(touch.getLocation()));
    if (popper.enabled && popper.dragging) popper.move(touch.getLocation());
    if (piece.enabled && piece.dragging) piece.move(touch.getLocation());
}

void GamePlaySceneTenth::onTouchEnded(eng::Touch&) {
    frame.sparkleEnded();
    for (int k = 0; k < 3; ++k)
        if (isOpen(balloon0 + k)) releaseBalloon(k);
    if (popper.dragging) popper.release();
    if (piece.dragging) piece.release();
}

// ---------------------------------------------------------------------------------
// 1-2: the girls walk on stage and sing

void GamePlaySceneTenth::girlWalks(int g) {
    close(g == 0 ? girl1Tap : girl2Tap);
    girlHands[g]->setVisible(false);
    rootTimeline->play(g == 0 ? "girl1Walking" : "girl2Walking", false);
    girlTimelines[g]->play("walking", true);
    auto sings = [this, g] {
        playEffect(sfx::walkDone);
        girlTimelines[g]->play("singing", true);
    };
    if (g == 0) {
        scheduleOneAfterAnother(this, {{2, sings},
                  {6, [this] { completion(); }},
                  {1, [this] {
                       open(girl2Tap);
                       girlHands[1]->setVisible(true);
                   }}});
    } else {
        scheduleOneAfterAnother(this, {{2, sings},
                  {6, [this] { completion(); }},
                  {1, [this] { rootTimeline->play("gridCome", false); }},
                  {1.33, [this] {
                       open(player);
                       rootTimeline->play("btn0Anim", true);
                   }}});
    }
}

// 3-5: the music player and the two tunes

void GamePlaySceneTenth::musicPlayerZooms() {
    close(player);
    rootTimeline->play("btn0Come", false);
    playEffect(sfx::selection);
    playEffect(sfx::playerZooms);
    scheduleOneAfterAnother(this, {{1, [this] { completion(); }},
              {1.33, [this] {
                   open(pianoFirst);
                   pianoTimeline->play("anim1", true);
               }}});
}

void GamePlaySceneTenth::pianoPlays(bool second) {
    close(second ? pianoSecond : pianoFirst);
    pianoTimeline->play("anim2", true);
    playEffect(sfx::tunes[second ? 1 : 0], true);
    stopbackGroundMusic();  // the tune plays alone
    // The tune ends: the background music comes back with the applause.
    auto tuneEnds = [this] {
        stopAllEffect();
        pianoTimeline->gotoFrameAndPause(0);
        playbackGroundMusic(sfx::bg);
        completion();
    };
    if (!second) {
        scheduleOneAfterAnother(this, {{5, tuneEnds},
                  {1.33, [this] {
                       open(pianoSecond);
                       pianoTimeline->play("anim1", true);
                   }}});
    } else {
        scheduleOneAfterAnother(this, {{5, tuneEnds},
                  {1.33, [this] { rootTimeline->play("btn0Back", false); }},
                  {1.33, [this] {
                       for (eng::Node* n : stageExtras) n->setVisible(true);
                   }},
                  {1.33, [this] {
                       open(balloonsStep);
                       rootTimeline->play("btn1Anim", true);
                   }}});
    }
}

// 6-9: the balloons

void GamePlaySceneTenth::balloonsCome() {
    close(balloonsStep);
    rootTimeline->play("btn1Come", false);
    playEffect(sfx::walkDone);
    scheduleOneAfterAnother(this, {{1, [this] {
                   balloonHand->setVisible(true);
                   open(balloon0);
                   playEffect(sfx::holdIt);
               }}});
}

void GamePlaySceneTenth::pumpBalloon(int k) {
    playEffect(sfx::gasPump, true);
    balloonTimeline->play("pumpAnim", true);
    balloonHand->setVisible(false);
    holdOn->setVisible(true);
    progress->runAction(act::scaleTo(kPumpTime, 1, 1));
    balloons[k]->runAction(act::scaleTo(kPumpTime, 1));
    // A release before the four seconds are over stops the layer's actions, and this with them.
    scheduleOneAfterAnother(this, {{kPumpTime, [this, k] {
                   stopAllEffect();
                   balloonTimeline->gotoFrameAndPause(0);
                   close(balloon0 + k);
                   balloons[k]->runAction(act::spawn({act::moveTo(1, kBalloonSky[k]), act::scaleTo(1, 0.5f)}));
                   changeTexture(balloonBack, kBalloonBacks[k]);
               }},
              {1, [this, k] { balloonFlown(k); }}});
}

void GamePlaySceneTenth::balloonFlown(int k) {
    balloons[k]->setVisible(false);
    progress->runAction(act::scaleTo(0.15, 0, 1));
    for (eng::Node* n : flownBalloons[k]) n->setVisible(true);
    if (k < 2) {
        balloonHand->setVisible(true);
        open(balloon0 + k + 1);
        playEffect(sfx::holdIt);
        return;
    }
    scheduleOneAfterAnother(this, {{0.5, [this] { rootTimeline->play("btn1Back", false); }},
              {1, [this] {
                   popper.enabled = true;
                   rootTimeline->play("btn2Anim", true);
               }}});
}

void GamePlaySceneTenth::releaseBalloon(int k) {
    stopAllEffect();
    // Everything the layer runs stops, the pending pump completion and the idle voices too.
    stopAllActions();
    balloonHand->setVisible(true);
    holdOn->setVisible(false);
    progress->stopAllActions();
    balloons[k]->stopAllActions();
    progress->runAction(act::scaleTo(0.15, 0, 1));
    balloons[k]->runAction(act::scaleTo(0.15, 0.3f));
    balloonTimeline->play("ballonBack", false);
}

// 10: the party popper, swung inside "papperRect"

void GamePlaySceneTenth::takePopper() {
    playEffect(sfx::popperVoice);
    popperHand->setVisible(true);
    rootTimeline->play("handAnim", true);
    papper->setVisible(true);
    btn2->setVisible(false);
}

void GamePlaySceneTenth::popperDone() {
    completion();
    popper.sendHome([this] {
        papper->setVisible(false);
        btn2->setVisible(true);
        open(cake);
        rootTimeline->play("btn3Anim", true);
    });
}

// The progress stays: the popper can be taken again from its button once it is home.
void GamePlaySceneTenth::releasePopper() {
    stopAllEffect();
    rootTimeline->gotoFrameAndPause(kPopperRestFrame);
    popperHand->setVisible(false);
    papperParticle->setVisible(false);
}

// 11-13: the cake, cut, and a piece fed to girl 1

void GamePlaySceneTenth::cakeComes() {
    playEffect(sfx::selection);
    close(cake);
    rootTimeline->play("cakeCome", false);
    scheduleOneAfterAnother(this, {{1, [this] {
                   playEffect(sfx::cutTheCake);
                   open(knife);
                   rootTimeline->play("knifeAnim", true);
               }}});
}

void GamePlaySceneTenth::cutCake() {
    close(knife);
    rootTimeline->play("cakeCutting", false);
    playEffect(sfx::walkDone);
    scheduleOneAfterAnother(this, {{2, [this] {
                   piece.enabled = true;
                   rootTimeline->play("cakeAnim", true);
               }}});
}

void GamePlaySceneTenth::takePiece() {
    rootTimeline->gotoFrameAndPause(kPieceRestFrame);
    eatingHand->setVisible(true);
}

void GamePlaySceneTenth::pieceEaten() {
    eatingHand->setVisible(false);
    girlTimelines[0]->play("eating", true);
    cakePiece->setPosition(kPieceEaten);
    cakePiece->runAction(act::scaleTo(0.5, 0));
    scheduleOneAfterAnother(this, {{0.5, [this] {
                                        playEffect(sfx::cakeEat);
                                        girlTimelines[0]->play("singing", true);
                                        completion();
                                    }},
                                   {2, [this] { endScreen(); }}});
}

// Let go anywhere but on the hand, the piece goes back to its place on the table.
void GamePlaySceneTenth::releasePiece() {
    stopAllEffect();
    eatingHand->setVisible(false);
}

void GamePlaySceneTenth::endScreen() {
    hideSoundBtn();
    addSoundButton(kEndSound, this);
    frame.homeButton()->setPosition(kEndHome);
    frame.captureButton()->setPosition(kEndCapture);
    rootTimeline->play("completion", false);
}

// ---------------------------------------------------------------------------------
// The capture: the stage alone, in its picture frame

void GamePlaySceneTenth::hideForCapture() {
    frame.holdListeners();
    gridWasVisible = grid->isVisible();
    lastPopUpWasVisible = lastPopUp->isVisible();
    grid->setVisible(false);
    frame.homeButton()->setVisible(false);
    frame.captureButton()->setVisible(false);
    hideSoundBtn();
    lastPopUp->setVisible(false);
    pictureFrame->setVisible(true);
    stopbackGroundMusic();
    playbackGroundMusic(sfx::bg);
}

void GamePlaySceneTenth::onScreenShot(bool succeeded, const std::string&) {
    if (succeeded) {
        eng::EventDispatcher::instance().removeAllListeners();
        runWithInterScene(story_exits::snapshot());
        return;
    }
    // The picture could not be saved: the stage comes back as it was, and the scene
    // answers touches and the back key again.
    enableSceneTouch();
    frame.homeButton()->setVisible(true);
    frame.captureButton()->setVisible(true);
    showSoundBtn();
    grid->setVisible(gridWasVisible);
    lastPopUp->setVisible(lastPopUpWasVisible);
    pictureFrame->setVisible(false);
    frame.giveListenersBack();
    setSceneScale(this);
}
