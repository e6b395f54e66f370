#include "game/chapters/GamePlaySceneTenth.h"

eng::ScenePtr GamePlaySceneTenth::createScene() { return makeScene<GamePlaySceneTenth>(true); }

bool GamePlaySceneTenth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, frame.frameOnlyHandlers());
    return true;
}

void GamePlaySceneTenth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}
