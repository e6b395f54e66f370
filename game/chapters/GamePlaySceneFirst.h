#pragma once
// Story scene 1, the sleeping scene. Two girls are put to bed: a blanket dragged onto
// the bed, a tap on the first girl, the same with the second blanket and girl, and a
// pattern chosen for the blankets. Then a four-piece fairy puzzle calls a fairy, a
// magic stick built from four parts makes the girls' hair long, and the player picks
// a colour and a style and paints it onto both girls with a brush. The painting done,
// the level-up popup for level 1 follows.
//
// The steps run strictly one after the other: each one's end enables the next after
// fixed delays, as action sequences on the layer that die with the scene. Every touch
// passes the frame first (eyes, home, next, sparkle), then every check of the chapter
// in the order the steps come.
#include <array>
#include <vector>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "game/base/loadAd.h"
#include "game/frame/DragItem.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneFirst : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

private:
    // -- touches (the location is in the layer's space, `world` as the touch carries it)
    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
    void followEyes(eng::Vec2 location);

    // -- creation and entry
    void resetSteps();
    void lookUpNodes();
    void makeDragItems();

    // -- intro
    void playIntro();
    void storyPopupComesIn();
    void storyPopupSpeaks();
    void storyPopupLeaves();
    void firstBlanketReady();

    // -- bedtime
    void firstBlanketPickedUp();
    void firstBlanketLaid();
    void firstBedMade();
    void girl1WalksIn();
    void girl1WaitsForTap();
    void tapGirl1(eng::Vec2 location);
    void girl1InBed();
    void secondBlanketPickedUp();
    void secondBlanketLaid();
    void secondBedMade();
    void girl2WalksIn();
    void girl2WaitsForTap();
    void tapGirl2(eng::Vec2 location);
    void girl2InBed();

    // -- blanket pattern
    void pressPatternButton(eng::Vec2 location);
    void choosePattern(eng::Vec2 location);
    void closePatternPanel(eng::Vec2 location);
    void puzzleButtonReady();

    // -- fairy puzzle
    void pressPuzzleButton(eng::Vec2 location);
    void piecePickedUp(int n);
    void pieceLaid(int n);
    void pieceReady(int n);
    void puzzleFinished();
    void puzzleLeaves();
    void fairyAppears();
    void stickButtonReady();

    // -- magic stick and long hair
    void pressStickButton(eng::Vec2 location);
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
    void pressColorButton(eng::Vec2 location);
    void chooseColor(eng::Vec2 location);
    void chooseStyle(eng::Vec2 location);
    void styleChosen(int style);
    void brushPickedUp();
    bool paintStroke();
    void brushBackHome();
    void paintingComplete();
    void paintingPraised();

    void praise();

    StoryFrame frame{this, 1};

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
    eng::Node* btn2 = nullptr;
    eng::Node* grid = nullptr;
    std::array<eng::Node*, 5> patternItems{};
    eng::Node* crossBtn = nullptr;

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
    eng::Node* btn3 = nullptr;
    eng::Node* btn4 = nullptr;
    eng::Node* btn5 = nullptr;
    eng::Node* magicStars = nullptr;
    eng::Node* hair1 = nullptr;
    eng::Sprite* redBrush = nullptr;
    std::array<eng::Sprite*, 4> paintOverlays{};  ///< "girl1Style", "girl2Style" and the two "flower" nodes
    eng::Node* colorGrid = nullptr;
    std::array<eng::Node*, 3> colorItems{};
    eng::Node* styleGrid = nullptr;
    std::array<eng::Sprite*, 3> styleItems{};

    // -- the steps; DragItem carries each item's enabled and dragging flags
    DragItem firstBlanket;   ///< "workingBlanket" onto "blanket0"
    bool girl1Tappable = false;
    DragItem secondBlanket;  ///< "workingBlanket2" onto "blanket1"
    bool girl2Tappable = false;
    bool patternButtonEnabled = false;
    bool patternGridOpen = false;
    bool puzzleButtonEnabled = false;
    std::array<DragItem, 4> pieces;
    bool stickButtonEnabled = false;
    std::array<DragItem, 4> stickParts;
    bool colorButtonEnabled = false;
    DragItem brush;  ///< enabled: a style is chosen, painting allowed
    int paintStrokeCount = 0;
};
