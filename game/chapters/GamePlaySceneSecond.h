#pragma once
// Story scene 2, the contract scene. A story told in the clouds opens it; then a
// prince climbs the hanging hair of a girl in a tower, two girls are fed four items
// each at a dining table, a seated prince slides in, and the player presses the four
// buttons of a contract, prints it and signs it with a pen. The level-up popup for
// level 2 follows.
//
// Everything is a tap: each step's flag says it may be used, and its end enables the
// next after the delays the story gives, as timed steps on the layer that die with the
// scene. The nodes are looked up when the scene is entered.
#include <array>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "game/base/loadAd.h"
#include "game/chapters/ChapterList.h"
#include "game/frame/StoryFrame.h"
#include "game/frame/TapTarget.h"

class GamePlaySceneSecond : public loadAd {
public:
    static eng::ScenePtr createScene();
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

private:
    // -- touches (the location is in the layer's space)
    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);

    // -- entry
    void lookUpNodes();

    // -- the cloud story
    void playIntro();

    // -- the prince climbs
    void tapPrince();
    void feedingStarts();

    // -- feeding: rows 0-3 are the first girl's items, 4-7 the second girl's
    void feed(int row);
    void nextItem(int row);
    void arrival();

    // -- the contract, the printer and the pen
    void pressContractButton(int n);
    void contractButtonReady(int n);
    void contractSigned();
    void pressPrint();
    void pressPen();

    StoryFrame frame{this, frameValues(2)};

    // Looked up on entry; children of the scene root (it owns them).
    eng::Node* root = nullptr;
    eng::TimelinePtr sceneTimeline;
    eng::Node* scenePopUp1 = nullptr;
    eng::Node* clouds = nullptr;
    eng::TimelinePtr cloudsTimeline;
    eng::Node* longBg = nullptr;
    eng::TimelinePtr towerTimeline;
    eng::Node* prince = nullptr;
    eng::TimelinePtr princeTimeline;
    eng::TimelinePtr hangingGirlTimeline;
    eng::Node* part2 = nullptr;
    eng::TimelinePtr panelTimeline;
    eng::Node* sittingPrince = nullptr;
    eng::TimelinePtr sittingPrinceTimeline;
    eng::Node* girl1 = nullptr;
    eng::TimelinePtr girl1Timeline;
    eng::Node* girl1Lip = nullptr;
    eng::Node* girl1OpenLip = nullptr;
    eng::Node* girl2 = nullptr;
    eng::TimelinePtr girl2Timeline;
    std::array<eng::Node*, 2> popups{};  // the first and the second girl's
    std::array<eng::Sprite*, 2> popupItems{};
    std::array<eng::TimelinePtr, 2> popupTimelines;
    eng::Node* particleIndication = nullptr;
    eng::Node* part3 = nullptr;
    eng::TimelinePtr contractTimeline;
    eng::Node* part4 = nullptr;
    eng::TimelinePtr printTimeline;

    // The steps, each where it is hit and whether it may be used now (`enabled`, all
    // off when the scene is made).
    TapTarget princeTarget;                  ///< `princeTappable`
    std::array<TapTarget, 8> itemTargets;    ///< one per feeding row, the same four nodes twice:
                                             ///< `girl1ItemEnabled`, then `girl2ItemEnabled`
    std::array<TapTarget, 4> contractButtons;  ///< `contractButtonEnabled`
    TapTarget printButton;                   ///< `printButtonEnabled`
    TapTarget pen;                           ///< `penEnabled`
};
