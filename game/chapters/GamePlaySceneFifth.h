#pragma once
// Story scene 5, front hair design. In the same spa room as chapter 4 the girl's
// front hair is styled in thirteen steps: a hand shower wets it, a brush smooths the
// rough hair away, a dropper puts serum on, a hand rubs gel in, a dryer dries it; a
// magazine opens a grid of three designs, a comb reveals the chosen one, four rollers
// are set one after the other and a steamer turns them into curls. The level-up popup
// for level 5 follows. The capture button photographs the scene at any time.
//
// The steps are the frame's `HairDesign`, shared with the back hair of chapter 6;
// what is this chapter's own is its row, `kFrontHairDesign`: the head layers below
// her head bone, the story popup, the speech at the gel, the magazine and the curls,
// and the rollers' twins on her head.
#include "game/base/loadAd.h"
#include "game/frame/HairDesign.h"
#include "game/chapters/ChapterList.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneFifth : public loadAd {
public:
    static eng::ScenePtr createScene();
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

private:
    StoryFrame frame{this, frameValues(5)};
    HairDesign steps{this, frame, kFrontHairDesign};
};
