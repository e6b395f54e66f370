#include "game/screens/MainMenu.h"

#include "engine/io/TextureCache.h"

eng::ScenePtr MainMenu::createScene() { return makeScene<MainMenu>(true); }

bool MainMenu::init(eng::PhysicsWorld*) {
    if (!Layer::init()) return false;
    eng::TextureCache::instance().removeAllTextures();
    return true;
}
