#include "game/screens/Splash.h"

#include "engine/io/TextureCache.h"

eng::ScenePtr Splash::createScene() { return makeScene<Splash>(); }

bool Splash::init() {
    if (!Layer::init()) return false;
    eng::TextureCache::instance().removeAllTextures();
    return true;
}
