#include "game/chapters/GamePlaySceneNinth.h"

eng::ScenePtr GamePlaySceneNinth::createScene() { return makeScene<GamePlaySceneNinth>(false); }

bool GamePlaySceneNinth::init() {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(nullptr, frame.frameOnlyHandlers());
    return true;
}

void GamePlaySceneNinth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}
