#include "game/chapters/GamePlaySceneNinth.h"

eng::ScenePtr GamePlaySceneNinth::createScene() { return makeScene<GamePlaySceneNinth>(false); }

bool GamePlaySceneNinth::init() {
    if (!Layer::init()) return false;
    frame.beginCreation();
    StoryFrame::Handlers handlers = frame.frameOnlyHandlers();
    handlers.began = [this](eng::Touch& t) { return onTouchBegan(t); };
    frame.build(nullptr, std::move(handlers));
    grid.build();
    return true;
}

void GamePlaySceneNinth::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    grid.start();
}

bool GamePlaySceneNinth::onTouchBegan(eng::Touch& touch) {
    eng::Vec2 location;
    bool goOn = false;
    if (!frame.prologue(touch, location, goOn)) return false;
    if (goOn) grid.touchBegan(location);
    return true;
}

void GamePlaySceneNinth::eventHandler(eng::Node*) { stopAllEffect(); }
