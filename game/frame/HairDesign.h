#pragma once
// The thirteen steps of the hair-styling chapters 5 (front hair design) and 6 (back
// hair), in the same spa room and in the same order: a hand shower wets the hair, a
// brush smooths the rough hair away, a dropper puts serum on, a hand rubs gel in, a
// dryer dries it; a magazine opens a grid of three designs, a comb reveals the chosen
// one, four rollers are set one after the other and a last hair tool turns them into
// curls. The level-up popup follows. The two chapters differ only by their
// HairDesignValues.
//
// The brush, the gel hand and the comb work one unit per move while they touch the
// hair and keep their work across a release; each roller is placed on its first
// touch of the hair. The design grid and the comb are a `DesignGrid`, the rollers
// `HairRollers`, the dryer's beats `BlownHair`.
//
// The scene owns one and calls it at creation, entry and the end of its entering
// fade; the steps take the scene's touches. All timed behaviour runs as actions of
// the scene's layer.
#include <array>
#include <vector>

#include "engine/actions/Timeline.h"
#include "engine/events/Touch.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/frame/BlownHair.h"
#include "game/frame/DesignGrid.h"
#include "game/frame/DragItem.h"
#include "game/frame/GirlIdle.h"
#include "game/frame/HairDesignValues.h"
#include "game/frame/HairRollers.h"
#include "game/frame/Rubbing.h"
#include "game/frame/TapTarget.h"

class loadAd;
class StoryFrame;

class HairDesign {
public:
    HairDesign(loadAd* layer, StoryFrame& frame, const HairDesignValues& values);
    HairDesign(const HairDesign&) = delete;
    HairDesign& operator=(const HairDesign&) = delete;

    /// The frame's creation, "styleVal" = 2 (the comb's design until one is picked) and the touches.
    void create(eng::PhysicsWorld* world);
    /// The frame's entry, the scene's nodes and the steps, then the fade and the exit panel.
    void enter();
    /// The entering fade is over: the intro, then the first step.
    void playIntro();

private:
    // -- touches
    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);

    void lookUpNodes();
    void makeSteps();
    eng::Node* onHead(const char* name) const { return head_->child(name); }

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

    loadAd* layer_;
    StoryFrame& frame_;
    const HairDesignValues& values_;

    // -- nodes of "gamePlayScene<n>.csb", owned by the scene graph
    eng::Node* root_ = nullptr;
    eng::TimelinePtr timeline_;
    GirlIdle girl_;
    eng::Node* head_ = nullptr;  ///< where the head layers are: her head bone, or the root
    eng::Node* drops_ = nullptr;
    eng::Node* gel_ = nullptr;
    BlownHair blownHair_;
    std::vector<eng::Node*> headRolls_;
    std::vector<eng::Node*> rollerPieces_;
    std::array<eng::Node*, 2> curls_{};
    eng::Node* scenePopUp1_ = nullptr;
    eng::Node* btn3_ = nullptr;
    eng::Node* gelHand_ = nullptr;
    eng::Node* handPHead_ = nullptr;
    eng::Node* handPSteamer_ = nullptr;

    // -- the steps in the story's order, each carrying its ready flag (`enabled`) and
    //    the dragged ones their drag flag (`dragging`)
    TapTarget handShower_;   ///< step 1, `handShowerReady`, "btn1"
    DragItem hairBrush_;     ///< step 2, `hairBrushReady` / `draggingHairBrush`, "btn2"
    Rubbing brushing_;
    TapTarget dropper_;      ///< step 3, `dropperReady`, "btn3"
    DragItem gelHandTool_;   ///< step 4, `gelHandReady` / `draggingGelHand`, "gelHand"
    Rubbing gelRubbing_;
    TapTarget dryer_;        ///< step 5, `dryerReady`, "btn4"
    TapTarget magazine_;     ///< step 6, `magazineReady`, "magazine"
    DesignGrid design_;      ///< step 7, the grid, and step 8, the comb (`combReady` / `draggingComb`)
    HairRollers rollers_;    ///< steps 9-12, `rollerReady` / `draggingRoller`
    TapTarget steamer_;      ///< step 13, `steamerReady`, "steamerBack"
};
