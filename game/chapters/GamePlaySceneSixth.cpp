#include "game/chapters/GamePlaySceneSixth.h"

eng::ScenePtr GamePlaySceneSixth::createScene() { return makeScene<GamePlaySceneSixth>(true); }

bool GamePlaySceneSixth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, frame.frameOnlyHandlers());
    return true;
}

void GamePlaySceneSixth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}
