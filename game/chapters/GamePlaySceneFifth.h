#pragma once
// Story scene 5, front hair design. In the same spa room as chapter 4 the girl's
// front hair is styled in thirteen steps: a hand shower wets it, a brush smooths the
// rough hair away, a dropper puts serum on, a hand rubs gel in, a dryer dries it; a
// magazine opens a grid of three designs, a comb reveals the chosen one, four rollers
// are set one after the other and a steamer turns them into curls. The level-up popup
// for level 5 follows. The capture button photographs the scene at any time.
//
// The brush, the gel hand and the comb work one unit per move while they touch the
// hair and keep their work across a release; each roller is placed on its first
// touch of the hair. The design grid and the comb are the frame's `DesignGrid`, the
// rollers its `HairRollers`, the dryer's beats its `BlownHair`.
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

class GamePlaySceneFifth : public loadAd {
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
    void pointOutSteamer();
    void steamerTapped();

    void hint(const char* anim);

    StoryFrame frame{this, 5};

    // -- nodes of "gamePlayScene5.csb", owned by the scene graph
    eng::Node* root = nullptr;
    eng::TimelinePtr sceneTimeline;
    GirlIdle girl;  ///< "girls" with "girl1SkeletonScene4.csb"
    eng::Node* headBone = nullptr;
    eng::Node* hairDrops = nullptr;
    eng::Node* gel1Mask = nullptr;
    BlownHair blownHair;  ///< "dryerHairLeft", "dryerHairRight"
    std::array<eng::Node*, 4> headRolls{};  ///< "roll1" … "roll4"
    std::array<eng::Node*, 2> curls{};
    eng::Node* scenePopUp1 = nullptr;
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
