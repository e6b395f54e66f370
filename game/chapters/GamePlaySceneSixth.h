#pragma once
// Story scene 6, back hair. The second girl's back hair is styled with the thirteen
// steps of the front hair design, in the same order and with the same touches: hand
// shower, brush, dropper, gel hand, dryer, a magazine with a grid of three designs, a
// comb that reveals the chosen one, four rollers and a last hair tool that turns them
// into curls. The level-up popup for level 6 follows. The capture button photographs
// the scene at any time.
//
// What it does its own way: it has no story popup; its rubbing sound is tested
// before a move is counted, so the first brushing sounds at once; only its first
// roller sounds when placed, and the next roller comes 2.33 s after one is placed;
// its comb leaves the screen when the design is revealed. Every layer it changes is a
// child of the scene root. The design grid and the comb are the frame's `DesignGrid`,
// the rollers its `HairRollers`, the dryer's beats its `BlownHair`.
#include <array>

#include "engine/actions/Timeline.h"
#include "game/base/loadAd.h"
#include "game/frame/BlownHair.h"
#include "game/frame/DesignGrid.h"
#include "game/frame/DragItem.h"
#include "game/frame/GirlIdle.h"
#include "game/frame/HairRollers.h"
#include "game/frame/Rubbing.h"
#include "game/frame/StoryFrame.h"
#include "game/frame/TapTarget.h"

class GamePlaySceneSixth : public loadAd {
public:
    static eng::ScenePtr createScene();
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

private:
    // -- touches
    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);

    // -- creation and entry
    void lookUpNodes();
    void makeSteps();
    void playIntro();

    // -- the steps, in the story's order
    void handShowerTapped();
    void brushPickedUp();
    void brushDone();
    void dropperTapped();
    void gelHandPickedUp();
    void gelHandDone();
    void gelHandBackHome();
    void dryerTapped();
    void magazineTapped();
    void pointOutLastTool();
    void steamerTapped();

    void hint(const char* anim);

    StoryFrame frame{this, 6};

    // -- nodes of "gamePlayScene5.csb", owned by the scene graph
    eng::Node* root = nullptr;
    eng::TimelinePtr sceneTimeline;
    GirlIdle girl;  ///< "girl" with "girl2Skeleton.csb"
    eng::Node* waterDrops = nullptr;
    eng::Node* gelPaste = nullptr;
    BlownHair blownHair;  ///< "dryerHairLeft1" and "dryerHairLeft2", "dryerHairRight1" and "dryerHairRight2"
    std::array<eng::Node*, 12> rollerPieces{};   ///< "1" … "12", on her hair once the rollers are in
    std::array<eng::Node*, 2> curls{};
    eng::Node* btn3 = nullptr;
    eng::Node* gelHand = nullptr;
    eng::Node* handPHead = nullptr;
    eng::Node* handPSteamer = nullptr;

    // -- the steps in the story's order, each carrying its ready flag (`enabled`) and
    //    the dragged ones their drag flag (`dragging`)
    TapTarget handShower;              ///< step 1, `handShowerReady`, "btn1"
    DragItem hairBrush;                ///< step 2, `hairBrushReady` / `draggingHairBrush`, "btn2"
    Rubbing brushing;
    TapTarget dropper;                 ///< step 3, `dropperReady`, "btn3"
    DragItem gelHandTool;              ///< step 4, `gelHandReady` / `draggingGelHand`, "gelHand"
    Rubbing gelRubbing;
    TapTarget dryer;                   ///< step 5, `dryerReady`, "btn4"
    TapTarget magazine;                ///< step 6, `magazineReady`, "magazine"
    DesignGrid design;                 ///< step 7, the grid, and step 8, the comb (`combReady` / `draggingComb`)
    HairRollers rollers;               ///< steps 9-12, `rollerReady` / `draggingRoller`
    TapTarget steamer;                 ///< step 13, `steamerReady`, "steamerBack"
};
