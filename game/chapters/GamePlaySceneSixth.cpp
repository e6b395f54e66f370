#include "game/chapters/GamePlaySceneSixth.h"

eng::ScenePtr GamePlaySceneSixth::createScene() { return makeScene<GamePlaySceneSixth>(true); }

bool GamePlaySceneSixth::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                         [this](eng::Touch& t) { onTouchMoved(t); },
                         [this](eng::Touch& t) { onTouchEnded(t); }});
    return true;
}

void GamePlaySceneSixth::onEnter() {
    loadAd::onEnter();
    frame.enter();
    frame.finishEntry();
}

bool GamePlaySceneSixth::onTouchBegan(eng::Touch& touch) {
    eng::Vec2 location;
    bool goOn = false;
    return frame.prologue(touch, location, goOn);
}

void GamePlaySceneSixth::onTouchMoved(eng::Touch& touch) { frame.sparkleMoved(convertToNodeSpace(touch.getLocation())); }

void GamePlaySceneSixth::onTouchEnded(eng::Touch&) { frame.sparkleEnded(); }
