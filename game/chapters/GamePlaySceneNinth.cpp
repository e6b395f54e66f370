#include "game/chapters/GamePlaySceneNinth.h"

eng::ScenePtr GamePlaySceneNinth::createScene() { return makeScene<GamePlaySceneNinth>(false); }

bool GamePlaySceneNinth::init() {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(nullptr, {[this](eng::Touch& t) { return onTouchBegan(t); },
                         [this](eng::Touch& t) { onTouchMoved(t); },
                         [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneNinth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}

bool GamePlaySceneNinth::onTouchBegan(eng::Touch& touch) {
    eng::Vec2 location;
    bool goOn = false;
    return frame.prologue(touch, location, goOn);
}

void GamePlaySceneNinth::onTouchMoved(eng::Touch& touch) { frame.sparkleMoved(convertToNodeSpace(touch.getLocation())); }

void GamePlaySceneNinth::onTouchEnded(eng::Touch&) { frame.sparkleEnded(); }
