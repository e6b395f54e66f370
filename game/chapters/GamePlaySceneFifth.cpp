#include "game/chapters/GamePlaySceneFifth.h"

eng::ScenePtr GamePlaySceneFifth::createScene() { return makeScene<GamePlaySceneFifth>(true); }

bool GamePlaySceneFifth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    steps.create(world);
    return true;
}

void GamePlaySceneFifth::onEnter() {
    loadAd::onEnter();
    steps.enter();
}

// Her hair is rough; the story popup comes down, speaks and goes, and the hand shower is pointed out.
void GamePlaySceneFifth::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    steps.playIntro();
}
