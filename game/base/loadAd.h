#pragma once
// Last class of every screen's chain: it adds the sound helper the screens use for
// all their sounds, and the ad-loading overlay shown when a story scene is entered.
//
// The overlay is a full-screen loading card (badge, title, sparkle and a progress
// bar) laid over the host while an interstitial is asked for. "useCase" picks the
// sequence: 1 or 2, the bar waits 1 s and fills in "load" seconds, the card leaves
// 0.2 s later and the interstitial is asked for "show" + 1 s after the card came;
// 3, a short sequence without the bar. With the launch values (2, 5, 1) the
// interstitial is asked for 2 s after entry and the card leaves 6.2 s after entry.
// The card takes no touches: touches reach the scene beneath it.
#include "engine/nodes/Menu.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/particles/ParticleSystem.h"
#include "game/base/Animations.h"
#include "game/base/Music.h"

struct NDKValue;

class loadAd : public Animations, public Music {
public:
    /// Shows the loading card over `layer`, with `menu` (may be null) disabled while
    /// it is up; the Android side's replies go to `target` (the story scenes pass
    /// themselves for both).
    void loadInterAd(eng::Node* target, eng::Layer* layer, eng::Menu* menu);
    /// Builds and shows the card, and asks the Android side for an interstitial.
    void showImage();
    /// Reply "returnFromAD": only logged.
    void returnFromAD(eng::Node* node, const NDKValue* data);
    /// Reply "onCloseReturn": the interstitial was closed, the card goes if it is still up.
    void onCloseReturn(eng::Node* node, const NDKValue* data);

    /// The card while it is shown (null otherwise).
    eng::Sprite* loadingCard() const { return card_.get(); }
    eng::ProgressTimer* loadingBar() const { return bar_.get(); }

    // Both bases carry sound calls; the screens mean this one.
    using Music::playEffect;
    using Music::stopAllEffect;

protected:
    eng::NodeHandle<eng::Layer> overlayLayer;
    eng::NodeHandle<eng::Menu> overlayMenu;

private:
    /// Registers `reply` in "AdSelectors" (alone) with the overlay's target.
    void listenFor(const char* reply, void (loadAd::*handler)(eng::Node*, const NDKValue*));
    void askForInterstitial();
    /// Shows the banner again and squeezes the host under it.
    void backFromCard(const char* line);
    void removeCard();

    eng::NodeHandle<eng::Node> overlayTarget_;
    eng::NodeHandle<eng::Sprite> card_;
    eng::NodeHandle<eng::ProgressTimer> bar_;
    eng::Vec2 stripPosition_, platePosition_, badgePosition_, titlePosition_;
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
