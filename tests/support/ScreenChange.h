#pragma once
// A change of screens as the game plays it, for the renderer tests that count decodes:
// the engine lets its pictures go, the new screen comes in through its fade, and a
// frame is drawn after every step.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "engine/io/TextureCache.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"

/// Plays the change to `next` for 40 frames, each drawn by `renderer` (anything with
/// `drawFrame()` and `decodes()`); the decodes counted when `next` first shows.
template <class Drawing>
std::size_t decodesWhenShown(Drawing& renderer, std::shared_ptr<eng::Scene> next) {
    auto& director = eng::Director::instance();
    eng::TextureCache::instance().removeAllTextures();
    eng::Scene* incoming = next.get();
    director.replaceScene(std::move(next));
    std::size_t beforeShown = 0;
    bool shown = false;
    for (int i = 0; i < 40; ++i) {
        director.step();
        if (!shown && director.getDrawnScene() == incoming) {
            shown = true;
            beforeShown = renderer.decodes();
        }
        renderer.drawFrame();
    }
    EXPECT_TRUE(shown) << "the new screen never showed";
    return beforeShown;
}
