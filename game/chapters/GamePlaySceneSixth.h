#pragma once
// Story scene 6, back hair. The second girl's back hair is styled with the thirteen
// steps of the front hair design, in the same order and with the same touches: hand
// shower, brush, dropper, gel hand, dryer, a magazine with a grid of three designs, a
// comb that reveals the chosen one, four rollers and a last hair tool that turns them
// into curls. The level-up popup for level 6 follows. The capture button photographs
// the scene at any time.
//
// The steps are the frame's `HairDesign`; what this chapter does its own way is its
// row, `kBackHairDesign`: it has no story popup; its rubbing sound is tested before a
// move is counted, so the first brushing sounds at once; only its first roller sounds
// when placed, and the next roller comes 2.33 s after one is placed; its comb leaves
// the screen when the design is revealed. Every layer it changes is a child of the
// scene root.
#include "game/base/loadAd.h"
#include "game/frame/HairDesign.h"
#include "game/chapters/ChapterList.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneSixth : public loadAd {
public:
    static eng::ScenePtr createScene();
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

private:
    StoryFrame frame{this, frameValues(6)};
    HairDesign steps{this, frame, kBackHairDesign};
};
