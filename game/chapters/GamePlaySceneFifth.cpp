#include "game/chapters/GamePlaySceneFifth.h"

eng::ScenePtr GamePlaySceneFifth::createScene() { return makeScene<GamePlaySceneFifth>(true); }

bool GamePlaySceneFifth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                         [this](eng::Touch& t) { onTouchMoved(t); },
                         [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneFifth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}

bool GamePlaySceneFifth::onTouchBegan(eng::Touch& touch) {
    eng::Vec2 location;
    bool goOn = false;
    return frame.prologue(touch, location, goOn);
}

void GamePlaySceneFifth::onTouchMoved(eng::Touch& touch) { frame.sparkleMoved(convertToNodeSpace(touch.getLocation())); }

void GamePlaySceneFifth::onTouchEnded(eng::Touch&) { frame.sparkleEnded(); }
