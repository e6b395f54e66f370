#include "game/chapters/GamePlaySceneEight.h"

eng::ScenePtr GamePlaySceneEight::createScene() { return makeScene<GamePlaySceneEight>(false); }

bool GamePlaySceneEight::init() {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(nullptr, frame.frameOnlyHandlers());
    return true;
}

void GamePlaySceneEight::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}
