#include "game/chapters/GamePlaySceneSixth.h"

eng::ScenePtr GamePlaySceneSixth::createScene() { return makeScene<GamePlaySceneSixth>(true); }

bool GamePlaySceneSixth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    steps.create(world);
    return true;
}

void GamePlaySceneSixth::onEnter() {
    loadAd::onEnter();
    steps.enter();
}

// No popup: the hand shower is pointed out at once and answers a second later.
void GamePlaySceneSixth::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    steps.playIntro();
}
