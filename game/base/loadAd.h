#pragma once
// Last class of every screen's chain: it adds the sound helper the screens use for
// all their sounds, and the ad-loading overlay shown when a story scene is entered.
#include "engine/nodes/Menu.h"
#include "game/base/Animations.h"
#include "game/base/Music.h"

class loadAd : public Animations, public Music {
public:
    /// Shows the ad-loading overlay over `layer` (the interstitial's card).
    void loadInterAd(eng::Node* target, eng::Layer* layer, eng::Menu* menu);

    // Both bases carry sound calls; the screens mean this one.
    using Music::playEffect;
    using Music::stopAllEffect;

protected:
    eng::NodeHandle<eng::Layer> overlayLayer;
    eng::NodeHandle<eng::Menu> overlayMenu;
};

/// Creates a screen layer and runs its init; nothing when init fails.
template <class L, class... A>
std::shared_ptr<L> makeLayer(A&&... args) {
    auto layer = std::make_shared<L>();
    if (!layer->init(std::forward<A>(args)...)) return nullptr;
    return layer;
}

/// A scene holding one new layer of class L (physics or plain), or nothing.
template <class L>
eng::ScenePtr makeScene(bool physics = false) {
    auto scene = physics ? eng::Scene::createWithPhysics() : eng::Scene::create();
    std::shared_ptr<L> layer;
    if constexpr (requires(L& l) { l.init(static_cast<eng::PhysicsWorld*>(nullptr)); }) {
        layer = makeLayer<L>(scene->getPhysicsWorld());
    } else {
        layer = makeLayer<L>();
    }
    if (!layer) return nullptr;
    scene->addChild(layer);
    return scene;
}
