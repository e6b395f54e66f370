#include "game/chapters/GamePlaySceneFifth.h"

eng::ScenePtr GamePlaySceneFifth::createScene() { return makeScene<GamePlaySceneFifth>(true); }

bool GamePlaySceneFifth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, frame.frameOnlyHandlers());
    return true;
}

void GamePlaySceneFifth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}
