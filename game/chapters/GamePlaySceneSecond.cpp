#include "game/chapters/GamePlaySceneSecond.h"

eng::ScenePtr GamePlaySceneSecond::createScene() { return makeScene<GamePlaySceneSecond>(true); }

bool GamePlaySceneSecond::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, frame.frameOnlyHandlers());
    return true;
}

void GamePlaySceneSecond::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}
