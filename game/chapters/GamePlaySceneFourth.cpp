#include "game/chapters/GamePlaySceneFourth.h"

eng::ScenePtr GamePlaySceneFourth::createScene() { return makeScene<GamePlaySceneFourth>(true); }

bool GamePlaySceneFourth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, frame.frameOnlyHandlers());
    return true;
}

void GamePlaySceneFourth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}
