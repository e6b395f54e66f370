/*
 * Builds the frame and the item grid whole in init, starts the grid once the transition is over,
 * and passes it the touches that the frame's prologue lets through.
 */
#include "game/chapters/GamePlaySceneEight.h"

eng::ScenePtr GamePlaySceneEight::createScene() { return makeScene<GamePlaySceneEight>(false); }

bool GamePlaySceneEight::init() {
    if (!Layer::init()) return false;
    frame.beginCreation();
    StoryFrame::Handlers handlers = frame.frameOnlyHandlers();
    // Only the touch-began handler is replaced; the others stay as frameOnlyHandlers() made them.
    handlers.began = [this](eng::Touch& t) { return onTouchBegan(t); };
    frame.build(nullptr, std::move(handlers));
    grid.build();
    return true;
}

void GamePlaySceneEight::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    grid.start();
}

bool GamePlaySceneEight::onTouchBegan(eng::Touch& touch) {
    const auto start = frame.prologue(touch);
    if (!start.goOn()) return start.claimed();
    grid.touchBegan(start.at);
    return true;
}

void GamePlaySceneEight::eventHandler(eng::Node*) { stopAllEffect(); }
