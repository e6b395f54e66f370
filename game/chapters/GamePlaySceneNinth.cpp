/*
 * Builds frame and item grid at creation, starts the grid once the entry transition has finished,
 * and hands it the touch beginnings the frame lets through.
 */
#include "game/chapters/GamePlaySceneNinth.h"

eng::ScenePtr GamePlaySceneNinth::createScene() { return makeScene<GamePlaySceneNinth>(false); }

bool GamePlaySceneNinth::init() {
    if (!Layer::init()) return false;
    frame.beginCreation();
    StoryFrame::Handlers handlers = frame.frameOnlyHandlers();
    // Only the began handler is replaced; the others stay as the frame supplied them.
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
    const auto start = frame.prologue(touch);
    // When the frame stops a touch, its own claim decides the result.
    if (!start.goOn()) return start.claimed();
    grid.touchBegan(start.at);
    return true;
}

void GamePlaySceneNinth::eventHandler(eng::Node*) { stopAllEffect(); }
