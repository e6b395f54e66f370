#pragma once
// Story scene 10, the show and the party, the last chapter. The girls walk on stage
// and sing, a music player zooms in, the piano plays twice, three balloons are pumped
// by holding a finger on them for four seconds, a party popper is swung, a cake is
// brought, cut and a piece fed to the first girl. Then the end screen lines the home,
// sound and capture buttons up at the bottom; there is no next button and no popup.
// Its capture photographs the stage in a picture frame and, once the picture is
// saved, closes the game on the snapshot screen.
//
// The thirteen steps form one chain: each step's flag is switched on by the timed
// steps of the one before, and a touch tests the steps in their order.
#include <array>
#include <functional>
#include <string>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "game/base/loadAd.h"
#include "game/frame/DragItem.h"
#include "game/frame/Rubbing.h"
#include "game/chapters/ChapterList.h"
#include "game/frame/StoryFrame.h"
#include "game/frame/TapTarget.h"

class GamePlaySceneTenth : public loadAd {
public:
    static eng::ScenePtr createScene();
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    /// The capture's answer: the snapshot screen once the picture is saved; otherwise
    /// the stage is given back so the player can go on.
    void onScreenShot(bool succeeded, const std::string& path);

    // What the tests look at.
    bool anyStepOpen() const;
    int popperProgress() const { return popperRub.count; }
    bool popperInHand() const { return popper.dragging; }

private:
    // -- touches (locations in the layer's space)
    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);

    // -- creation and entry
    void lookUpNodes();
    void startDecorations();
    void makeSteps();
    void makeCarriedThings();

    // -- the steps, in the order of the chain
    void girlWalks(int girl);
    void musicPlayerZooms();
    void pianoPlays(bool second);
    void balloonsCome();
    void pumpBalloon(int k);
    void balloonFlown(int k);
    void releaseBalloon(int k);
    void takePopper();
    void popperDone();
    void releasePopper();
    void cakeComes();
    void cutCake();
    void takePiece();
    void pieceEaten();
    void releasePiece();
    void endScreen();

    // -- the capture
    void hideForCapture();

    void completion() { frame.completionBurst(); }
    void shakeHint(eng::Node* hand) { shakeNode(hand, 7, 0, 0.2f); }

    // -- the chain: thirteen steps in the order a touch tests them, each ready while
    //    its target is enabled (all off at creation), the popper and the piece while
    //    their drag items are
    enum StepName {
        girl1Tap,     ///< `girl1TapOpen`
        girl2Tap,     ///< `girl2TapOpen`
        player,       ///< `playerOpen`
        pianoFirst,   ///< `pianoFirstOpen`
        pianoSecond,  ///< `pianoSecondOpen`
        balloonsStep, ///< `balloonsOpen`
        balloon0,     ///< `balloonOpen` 0 … 2: ready from the hint until the pump is done
        balloon1,
        balloon2,
        popperStep,   ///< `popperOpen`, the popper's
        cake,         ///< `cakeOpen`
        knife,        ///< `knifeOpen`
        pieceStep,    ///< `pieceOpen`, the piece's
    };
    void open(int step) { steps[static_cast<std::size_t>(step)].target.enabled = true; }
    void close(int step) { steps[static_cast<std::size_t>(step)].target.enabled = false; }
    bool isOpen(int step) const { return steps[static_cast<std::size_t>(step)].ready(); }

    // The popper and the cake piece are carried: their flags are their drag items'.
    DragItem popper;  ///< "papper", taken from "btn2" and swung inside "papperRect"
    Rubbing popperRub;
    DragItem piece;   ///< the cake piece, carried from the table to girl 1

    /// One row of the chain: while it is ready, a touch on its target starts it
    /// (`world` is the touch as it came, for the rows that pick something up).
    struct Step {
        TapTarget target;
        std::function<void(eng::Vec2 world)> start;
        const DragItem* carried = nullptr;  ///< says for the target whether it is ready
        bool ready() const { return carried ? carried->enabled : target.enabled; }
    };
    std::array<Step, 13> steps{};

    // Nodes of the scene file, looked up once; the layer's tree owns them.
    eng::Node* root = nullptr;
    eng::TimelinePtr rootTimeline;
    eng::Node* girls[2] = {nullptr, nullptr};
    eng::TimelinePtr girlTimelines[2];
    eng::Node* girlHands[2] = {nullptr, nullptr};
    eng::Node* prince = nullptr;
    eng::TimelinePtr princeTimeline;
    eng::Node* piano = nullptr;
    eng::TimelinePtr pianoTimeline;
    eng::Node* grid = nullptr;
    eng::Node* btn2 = nullptr;
    eng::Node* balloon = nullptr;
    eng::TimelinePtr balloonTimeline;
    eng::Node* balloons[3] = {nullptr, nullptr, nullptr};
    eng::Node* balloonHand = nullptr;
    eng::Node* holdOn = nullptr;
    eng::Node* progress = nullptr;
    eng::Sprite* balloonBack = nullptr;
    std::array<std::array<eng::Node*, 3>, 3> flownBalloons{};  // "r", "g", "y" 1-3
    std::array<eng::Node*, 4> stageExtras{};                   // shown after the second tune
    eng::Node* papper = nullptr;
    eng::Node* papperParticle = nullptr;
    eng::Node* papperRect = nullptr;
    eng::Node* popperHand = nullptr;
    eng::Node* table = nullptr;
    eng::Node* cakePiece = nullptr;
    eng::Node* eatingHand = nullptr;
    eng::Node* lastPopUp = nullptr;
    eng::Sprite* pictureFrame = nullptr;
    eng::NodePtr pendingPictureFrame;  // made at creation, added on entry

    // What the capture hid, given back if the picture could not be saved.
    bool gridWasVisible = true;
    bool lastPopUpWasVisible = false;

    StoryFrame frame{this, frameValues(10)};
};
