#include "game/chapters/GamePlaySceneSecond.h"

eng::ScenePtr GamePlaySceneSecond::createScene() { return makeScene<GamePlaySceneSecond>(true); }

bool GamePlaySceneSecond::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                         [this](eng::Touch& t) { onTouchMoved(t); },
                         [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneSecond::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}

bool GamePlaySceneSecond::onTouchBegan(eng::Touch& touch) {
    eng::Vec2 location;
    bool goOn = false;
    return frame.prologue(touch, location, goOn);
}

void GamePlaySceneSecond::onTouchMoved(eng::Touch& touch) { frame.sparkleMoved(convertToNodeSpace(touch.getLocation())); }

void GamePlaySceneSecond::onTouchEnded(eng::Touch&) { frame.sparkleEnded(); }
