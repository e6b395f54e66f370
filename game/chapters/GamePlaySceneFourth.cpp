#include "game/chapters/GamePlaySceneFourth.h"

eng::ScenePtr GamePlaySceneFourth::createScene() { return makeScene<GamePlaySceneFourth>(true); }

bool GamePlaySceneFourth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                         [this](eng::Touch& t) { onTouchMoved(t); },
                         [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneFourth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}

bool GamePlaySceneFourth::onTouchBegan(eng::Touch& touch) {
    eng::Vec2 location;
    bool goOn = false;
    return frame.prologue(touch, location, goOn);
}

void GamePlaySceneFourth::onTouchMoved(eng::Touch& touch) { frame.sparkleMoved(convertToNodeSpace(touch.getLocation())); }

void GamePlaySceneFourth::onTouchEnded(eng::Touch&) { frame.sparkleEnded(); }
