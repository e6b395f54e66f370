#pragma once
// Story scene 4, the spa. The girl sits in the spa chair and gets eleven treatments,
// one after the other: a face mask brushed on, a shower that washes it off, a towel
// that dries her face, gel brushed into her hair, the hair steamer, the dryer, oil,
// massage gloves, a hairstyle chosen in a magazine and the scissors that cut it. The
// level-up popup for level 4 follows.
//
// Three of the tools are carried onto her and rubbed (the mask brush, the towel, the
// gel brush): each works one unit per move while it touches its target, and a release
// keeps what was done. The others are tapped and run a timed sequence. Every step's
// end enables the next, so at most one step is ready at a time. Curtains, vases and
// the pigeon move all the time, and the girl idles between her smiles.
#include <array>

#include "engine/actions/Timeline.h"
#include "game/base/loadAd.h"
#include "game/frame/DragItem.h"
#include "game/frame/GirlIdle.h"
#include "game/frame/Rubbing.h"
#include "game/chapters/ChapterList.h"
#include "game/frame/StoryFrame.h"
#include "game/frame/TapTarget.h"

class GamePlaySceneFourth : public loadAd {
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

    /// A tool carried onto her and rubbed: its drag (ready flag `enabled`, drag flag
    /// `dragging`), its work and its hint hand (nothing for the towel).
    struct RubbedToolStep {
        DragItem tool;
        /// Its `count` is the scene's `rubCount` while the step runs (the steps never
        /// overlap, and each completion resets it).
        Rubbing work;
        eng::Node* hintHand = nullptr;
    };
    using Hook = void (GamePlaySceneFourth::*)();
    void makeRubbedTool(RubbedToolStep& step, int row, Hook pickedUp, Hook followUp, Hook backHome);
    void rubbedToolDone(RubbedToolStep& step, int row, Hook followUp);
    void pauseFor(int row);

    // -- the steps, in the story's order
    void maskBrushPickedUp();   // 1
    void maskBrushBackHome();
    void maskBrushFollowUp();
    void showerTapped();        // 2
    void towelPickedUp();       // 3
    void towelBackHome();
    void towelFollowUp();
    void gelBrushPickedUp();    // 4
    void gelBrushBackHome();
    void gelBrushFollowUp();
    void steamerTapped();       // 5
    void dryerTapped();         // 6
    void oilTapped();           // 7
    void glovesTapped();        // 8
    void magazineTapped();      // 9
    void hairstyleChosen();     // 10
    void scissorsTapped();      // 11

    void hint(const char* anim);

    StoryFrame frame{this, frameValues(4)};

    // -- nodes of "gamePlayScene4.csb", owned by the scene graph
    eng::Node* root = nullptr;
    eng::TimelinePtr sceneTimeline;
    GirlIdle girl;  ///< "girls" with "girl1SkeletonScene4.csb"
    eng::Node* faceMask = nullptr;
    eng::Node* faceDrops = nullptr;
    eng::Node* gel1Mask = nullptr;
    eng::Node* oilMask = nullptr;
    eng::Node* hairs = nullptr;
    eng::Node* final3Hairs = nullptr;
    std::array<eng::Node*, 6> longHairBones{};
    eng::Node* scenePopUp1 = nullptr;
    eng::Node* handPFace = nullptr;
    eng::Node* handPHead = nullptr;
    eng::Node* handP_223 = nullptr;
    eng::Node* btn2 = nullptr;
    eng::Node* btn3 = nullptr;
    eng::Node* workingTowel = nullptr;
    eng::Node* magW = nullptr;
    eng::TimelinePtr magazineTimeline;
    eng::Node* magazineHand = nullptr;  ///< "handP" of "magW"
    eng::Node* magazineTick = nullptr;  ///< "tick" of "magW"

    // -- the steps in the story's order, each carrying its ready flag (`enabled`) and
    //    the rubbed ones their drag flag (`dragging`); the rubbed tools' values are the
    //    table in the source
    RubbedToolStep maskBrush;  ///< step 1, `maskBrushReady` / `draggingMaskBrush`, "brush1"
    TapTarget shower;          ///< step 2, `showerReady`, "btn2"
    RubbedToolStep towel;      ///< step 3, `towelReady` / `draggingTowel`, "workingTowel" under "btn3"
    RubbedToolStep gelBrush;   ///< step 4, `gelBrushReady` / `draggingGelBrush`, "brush2"
    TapTarget steamer;         ///< step 5, `steamerReady`, "steamerFront"
    TapTarget dryer;           ///< step 6, `dryerReady`, "dryer"
    TapTarget oil;             ///< step 7, `oilReady`, "oil"
    TapTarget gloves;          ///< step 8, `glovesReady`, "glove"
    TapTarget magazine;        ///< step 9, `magazineReady`, "magazine"
    TapTarget styleChoice;     ///< step 10, `styleChoiceReady`, "girl2" in "magW"
    TapTarget scissors;        ///< step 11, `scissorReady`, "scissor1"
};
