#include "game/chapters/GamePlaySceneEight.h"

eng::ScenePtr GamePlaySceneEight::createScene() { return makeScene<GamePlaySceneEight>(false); }

bool GamePlaySceneEight::init() {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(nullptr, {[this](eng::Touch& t) { return onTouchBegan(t); },
                         [this](eng::Touch& t) { onTouchMoved(t); },
                         [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneEight::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}

bool GamePlaySceneEight::onTouchBegan(eng::Touch& touch) {
    eng::Vec2 location;
    bool goOn = false;
    return frame.prologue(touch, location, goOn);
}

void GamePlaySceneEight::onTouchMoved(eng::Touch& touch) { frame.sparkleMoved(convertToNodeSpace(touch.getLocation())); }

void GamePlaySceneEight::onTouchEnded(eng::Touch&) { frame.sparkleEnded(); }
