#include "game/screens/GamePlaySceneSelection.h"

#include "engine/io/TextureCache.h"

eng::ScenePtr GamePlaySceneSelection::createScene() { return makeScene<GamePlaySceneSelection>(); }

bool GamePlaySceneSelection::init() {
    if (!Layer::init()) return false;
    eng::TextureCache::instance().removeAllTextures();
    return true;
}
