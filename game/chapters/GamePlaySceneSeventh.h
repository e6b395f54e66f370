#pragma once
// Story scene 7, hair colouring. The two girls get their hair dyed over three turns,
// always girl 1, girl 2, then girl 1 again: a card shows a colour drawn at random, the
// player taps the matching box among three, the dye is poured and a brush prepared,
// the brush is rubbed over the hair until the old colour has faded into the new one,
// then a ribbon grid puts random ribbons on her head until the tick closes the turn.
// The tick of the third turn opens the level-up popup for level 7.
//
// Each girl keeps her own state; only the girl in front has a flag on at any time.
// Every touch passes the frame first (home, next, capture, sparkle), then girl 1's
// checks and girl 2's, in the order the steps come.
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

class GamePlaySceneSeventh : public loadAd {
public:
    static eng::ScenePtr createScene();
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    /// What the tests look at: the colour the card asks of girl g (0 or 1), her ticks.
    int targetOf(int g) const { return girls[g].targetColour; }
    int turnsOf(int g) const { return girls[g].turnsDone; }
    int rubbingSteps() const { return rubbing.count; }

private:
    /// One girl's part of the chapter.
    struct Girl {
        int targetColour = -1;            ///< the colour the card asks for, 0…2
        int otherColours[2] = {-1, -1};   ///< the two others, ascending
        /// The colour boxes "colorBtn0" … "colorBtn2", all ready for her together (`pickOpen`).
        std::array<TapTarget, 3> boxes;
        TapTarget ribbonButton;  ///< "btn2", ready for her (`ribbonButtonArmed`)
        /// The ribbon grid's "0" … "2" and "tick", ready for her together (`ribbonGridOpen`).
        std::array<TapTarget, 3> ribbons;
        TapTarget tickButton;
        int turnsDone = 0;                ///< ticks confirmed
        // Her brush is the one of her target colour; its flags are her `brushReady`
        // (may be taken) and `brushHeld` (is being dragged).
        DragItem* brush = nullptr;
        bool brushReady() const { return brush && brush->enabled; }
        bool brushHeld() const { return brush && brush->dragging; }

        eng::Node* node = nullptr;
        eng::TimelinePtr timeline;
        std::vector<eng::Node*> baseLayers;    ///< fade out while the brush rubs
        std::vector<eng::Sprite*> colourLayers;  ///< fade in with the new colour
        eng::Sprite* headRibbon = nullptr;
    };

    // -- touches (locations in the layer's space, `world` as the touch carries it)
    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
    void touchGirl(int g, eng::Vec2 at, eng::Vec2 world);

    // -- creation and entry
    void resetGirls();
    void lookUpNodes();
    void makeBrushes();

    // -- a turn, in its order
    void drawColour(int g);
    void dressHairInColour(int g);
    void openColourPick(int g);
    void rightBox(int g);
    void wrongBox(int o);
    void brushTaken(int c);
    void rubbed(int g);
    void rubbingDone(int g);
    void ribbonButton(int g);
    void ribbonChosen(int g);
    void tick(int g);
    void setUpTurn(int g);
    void takeLayout(int front);
    static void closeColourPick(Girl& girl);
    static void openRibbonGrid(Girl& girl, bool open);

    // -- state
    std::array<Girl, 2> girls{};
    int front = 0;  ///< the girl whose turn it is
    Rubbing rubbing;  ///< its `count` is the scene's `rubCount`: steps since the last completion, both girls

    // Nodes of the scene file, looked up once; the layer's tree owns them.
    eng::Node* root = nullptr;
    eng::TimelinePtr sceneTimeline;
    eng::Node* popup = nullptr;
    eng::TimelinePtr popupTimeline;
    eng::Sprite* cardColour = nullptr;
    eng::Node* scenePopUp1 = nullptr;
    std::array<DragItem, 3> brushes{};
    eng::Node* handP = nullptr;
    eng::Node* handPOnHairs = nullptr;
    eng::Node* rect = nullptr;
    eng::Node* rect2 = nullptr;
    eng::Node* grid = nullptr;
    eng::Node* girl1LongHair = nullptr;  ///< "longHair2Bone", gone once girl 1's first colour is on

    StoryFrame frame{this, frameValues(7)};
};
