/*
 * Writes the launch settings while the scene is being created, then changes scene by itself after
 * the entry transition. The next scene comes from a replaceable factory shared by the whole
 * program; if none is set, or it returns null, the splash follows.
 */
#include "game/screens/Policy.h"

#include "engine/actions/Actions.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/TextureCache.h"
#include "game/screens/Splash.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;

// Returned by reference, so setHandOver writes the same object that the timed action reads.
static std::function<eng::ScenePtr()>& handOver() {
    static std::function<eng::ScenePtr()> next;
    return next;
}

void Policy::setHandOver(std::function<eng::ScenePtr()> next) { handOver() = std::move(next); }

eng::ScenePtr Policy::createScene() { return makeScene<Policy>(); }

bool Policy::init() {
    if (!Layer::init()) return false;
    eng::TextureCache::instance().removeAllTextures();
    auto& store = eng::SettingsStore::instance();
    // Unconditional: whatever an earlier run left, every launch starts from here.
    // One commit for the whole block, not one a key.
    store.beginBatch();
    for (const auto& entry : key::launchBlock) {
        // The variant holds a bool or an int, so whatever is not a bool can be read as an int
        // without throwing.
        if (auto* b = std::get_if<bool>(&entry.value))
            store.setBool(entry.key, *b);
        else
            store.setInt(entry.key, std::get<int>(entry.value));
    }
    store.endBatch();
    return true;
}

void Policy::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    // The factory is looked up after the 0.4 seconds, so one set during the wait still counts.
    runAction(act::sequence({act::wait(0.4), act::call([this] {
                                 auto& next = handOver();
                                 eng::ScenePtr scene = next ? next() : nullptr;
                                 runScene(scene ? scene : Splash::createScene());
                             })}));
}
