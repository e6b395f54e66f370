#pragma once
// Story scene 1, the sleeping scene. Two girls are put to bed: a blanket dragged onto
// the bed, a tap on the first girl, the same with the second blanket and girl, and a
// pattern chosen for the blankets. Then a four-piece fairy puzzle calls a fairy, a
// magic stick built from four parts makes the girls' hair long, and the player picks
// a colour and a style and paints it onto both girls with a brush. The painting done,
// the level-up popup for level 1 follows.
//
// The steps run strictly one after the other: each one's end enables the next after
// the delays the story gives, as timed steps on the layer that die with the scene. Every touch
// passes the frame first (eyes, home, next, sparkle), then every check of the chapter
// in the order the steps come.
#include <array>
#include <vector>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "game/base/loadAd.h"
#include "game/frame/DragItem.h"
#include "game/frame/Rubbing.h"
#include "game/chapters/ChapterList.h"
#include "game/frame/StoryFrame.h"
#include "game/frame/TapTarget.h"

class GamePlaySceneFirst : public loadAd {
public:
    static eng::ScenePtr createScene();
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

private:
    // -- touches (the location is in the layer's space, `world` as the touch carries it)
    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
    void followEyes(eng::Vec2 location);

    // -- entry
    void lookUpNodes();
    void makeSteps();

    // -- intro
    void playIntro();
    void firstBlanketReady();

    // -- bedtime
    void firstBlanketPickedUp();
    void firstBlanketLaid();
    void firstBedMade();
    void girl1WalksIn();
    void girl1WaitsForTap();
    void tapGirl1();
    void girl1InBed();
    void secondBlanketPickedUp();
    void secondBlanketLaid();
    void secondBedMade();
    void girl2WalksIn();
    void girl2WaitsForTap();
    void tapGirl2();
    void girl2InBed();

    // -- blanket pattern
    void openPatternPanel();
    void choosePattern(eng::Vec2 location);
    void closePatternPanel();
    void puzzleButtonReady();

    // -- fairy puzzle
    void openPuzzle();
    void piecePickedUp(int n);
    void pieceLaid(int n);
    void pieceReady(int n);
    void puzzleFinished();
    void puzzleLeaves();
    void fairyAppears();
    void stickButtonReady();

    // -- magic stick and long hair
    void openStick();
    void stickPartPickedUp(int n);
    void stickPartFitted(int n);
    void stickPartReady(int n);
    void stickFades();
    void starsFlyToTheGirls();
    void starsSprinkle();
    void hairIsLong();
    void blanketBack();

    // -- colour, style and painting
    void showRandomStyle();
    void openColorPanel();
    void chooseColor(eng::Vec2 location);
    void chooseStyle(eng::Vec2 location);
    void styleChosen(int style);
    void brushPickedUp();
    void brushBackHome();
    void paintingComplete();
    void paintingPraised();

    void praise();

    StoryFrame frame{this, frameValues(1)};

    // -- nodes of "gamePlayScene1.csb" and its characters, owned by the scene graph
    eng::Node* root = nullptr;
    eng::TimelinePtr sceneTimeline;
    eng::Node* girl1 = nullptr;
    eng::TimelinePtr girl1Timeline;
    eng::Node* eyeLens = nullptr;
    eng::Vec2 eyeRestPosition;
    eng::Node* girl2 = nullptr;
    eng::TimelinePtr girl2Timeline;
    eng::Node* girl1Dummy = nullptr;
    eng::Node* girl2Dummy = nullptr;
    eng::Sprite* blanket0 = nullptr;
    eng::Sprite* blanket1 = nullptr;
    eng::Node* pillow0 = nullptr;
    eng::Node* pillow1 = nullptr;
    eng::Node* underBlanket0 = nullptr;
    eng::Node* underBlanket1 = nullptr;
    eng::Node* handPointing = nullptr;
    eng::Node* scenePopUp1 = nullptr;
    eng::Node* grid = nullptr;

    eng::Node* puzzlePanel = nullptr;
    eng::TimelinePtr puzzleTimeline;
    std::array<eng::Node*, 4> puzzleSlots{};
    eng::Node* puzzleLook = nullptr;
    eng::Node* stickPanel = nullptr;
    eng::TimelinePtr stickTimeline;
    std::array<std::vector<eng::Node*>, 4> stickGhosts;
    std::array<std::vector<eng::Node*>, 4> stickLit;
    eng::Node* fairy = nullptr;
    eng::TimelinePtr fairyTimeline;
    eng::Node* fairyParticle = nullptr;
    std::array<eng::Node*, 2> popups{};
    std::array<eng::TimelinePtr, 2> popupTimelines;
    std::array<eng::Sprite*, 2> popupStyles{};
    eng::Node* magicStars = nullptr;
    eng::Node* hair1 = nullptr;
    eng::Sprite* redBrush = nullptr;
    std::array<eng::Sprite*, 4> paintOverlays{};  ///< "girl1Style", "girl2Style" and the two "flower" nodes
    eng::Node* colorGrid = nullptr;
    eng::Node* styleGrid = nullptr;

    // -- the steps, in the order they come; each carries its own enabled flag
    DragItem firstBlanket;   ///< "workingBlanket" onto "blanket0"
    TapTarget girl1Tap;      ///< "girl1", into bed
    DragItem secondBlanket;  ///< "workingBlanket2" onto "blanket1"
    TapTarget girl2Tap;      ///< "girl2", into bed
    TapTarget patternButton;                 ///< "btn2"
    std::array<TapTarget, 5> patternItems;   ///< "gb1" … "gb5" in "grid", while the panel is open
    TapTarget crossButton;                   ///< "crossBtn" in "grid"; enabled while the panel is open
    TapTarget puzzleButton;                  ///< "btn3"
    std::array<DragItem, 4> pieces;
    TapTarget stickButton;                   ///< "btn4"
    std::array<DragItem, 4> stickParts;
    TapTarget colorButton;                   ///< "btn5"
    std::array<TapTarget, 3> colorItems;     ///< in "colorGrid", tested on every touch; enabled while its panel is open
    std::array<TapTarget, 3> styleItems;     ///< in "styleGrid", tested on every touch; enabled while its panel is open
    DragItem brush;          ///< enabled: a style is chosen, painting allowed
    Rubbing painting;        ///< the brush on either girl
};
