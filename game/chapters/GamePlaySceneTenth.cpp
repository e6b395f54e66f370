#include "game/chapters/GamePlaySceneTenth.h"

eng::ScenePtr GamePlaySceneTenth::createScene() { return makeScene<GamePlaySceneTenth>(true); }

bool GamePlaySceneTenth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                         [this](eng::Touch& t) { onTouchMoved(t); },
                         [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneTenth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}

bool GamePlaySceneTenth::onTouchBegan(eng::Touch& touch) {
    eng::Vec2 location;
    bool goOn = false;
    return frame.prologue(touch, location, goOn);
}

void GamePlaySceneTenth::onTouchMoved(eng::Touch& touch) { frame.sparkleMoved(convertToNodeSpace(touch.getLocation())); }

void GamePlaySceneTenth::onTouchEnded(eng::Touch&) { frame.sparkleEnded(); }
