#include "game/chapters/GamePlaySceneSeventh.h"

eng::ScenePtr GamePlaySceneSeventh::createScene() { return makeScene<GamePlaySceneSeventh>(true); }

bool GamePlaySceneSeventh::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, frame.frameOnlyHandlers());
    return true;
}

void GamePlaySceneSeventh::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}
