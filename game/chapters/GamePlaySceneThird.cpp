#include "game/chapters/GamePlaySceneThird.h"

eng::ScenePtr GamePlaySceneThird::createScene() { return makeScene<GamePlaySceneThird>(true); }

bool GamePlaySceneThird::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, frame.frameOnlyHandlers());
    return true;
}

void GamePlaySceneThird::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}
