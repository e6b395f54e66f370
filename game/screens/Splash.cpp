/*
 * Resets the marks of the promotion cache, starts the downloads and shows the logo for a fixed
 * time before the main menu. Two sequences run side by side: one starts in init and ends the
 * screen, the other starts after the entry transition and plays the logo, burst and jingle. The
 * flag leaving lets the change of scene be set up just once.
 */
#include "game/screens/Splash.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/CSLoader.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/TextureCache.h"
#include "engine/io/WebClient.h"
#include "game/promo/Promotion.h"
#include "game/screens/MainMenu.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;

eng::ScenePtr Splash::createScene() { return makeScene<Splash>(); }

bool Splash::init() {
    if (!Layer::init()) return false;
    eng::TextureCache::instance().removeAllTextures();

    // Every launch fetches the feeds again, so nothing cached by an earlier run is trusted.
    auto& store = eng::SettingsStore::instance();
    // The stored value is the four-letter text NULL, not an empty string or a null pointer.
    for (const char* k : {key::rulesMetaResponce, key::rulesExitMetaResponce, key::exitImagePath, key::adImagePath,
                          key::newImagePath})
        store.setString(k, "NULL");
    store.setBool(key::laodingImages, true);
    store.setBool(key::downloadAdImageComplete, false);
    store.setBool(key::downloadExitImageComplete, false);
    store.setBool(key::downloadThumbImageComplete, false);

    auto podium = eng::ParticleSystem::create("particles/onPodium.plist");
    burst = podium.get();
    burst->setPosition(480, 270);
    addChild(podium, 6);
    burst->stopSystem();

    auto node = eng::CSLoader::createNode("splashLandQuill.csb");
    logo = node.get();
    logoTimeline = eng::CSLoader::createTimeline("splashLandQuill.csb");
    logoTimeline->gotoFrameAndPause(0);
    logo->setPosition(480, 320);
    logo->setAnchorPoint({0.5f, 0.5f});
    addChild(node, 0);
    logo->runAction(logoTimeline);

    // Called after the resets above, which could otherwise overwrite what the downloads store.
    Promotion::instance().callForLinks();

    // Counted from creation, whatever the downloads are doing: they lose their client here.
    logo->runAction(act::sequence({act::wait(5), act::call([this] {
                                       // If loadNextScene has already been called, the change is
                                       // under way and this step leaves the web client alone.
                                       if (leaving) return;
                                       eng::WebClient::instance().shutdown();
                                       loadNextScene();
                                   })}));
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    // The burst and the jingle come one second into the logo's animation.
    runAction(act::sequence({
        act::call([this] { logoTimeline->play("timeLineSN", false); }),
        act::wait(1),
        act::call([this] {
            burst->resetSystem();
            playEffect("allPubSounds/quill-studio.mp3");
        }),
        act::wait(1.66),
    }));
}

void Splash::loadNextScene() {
    if (leaving) return;
    eng::log("load next scene crash");
    // Set before the one-second wait, so a second call during that second returns at the check
    // above. Added to the five seconds in init, the menu comes about six seconds after creation.
    leaving = true;
    runAction(act::sequence({act::wait(1), act::call([this] {
                                 // MainMenu::init adds its own listeners, so the old ones have to
                                 // go before it is created; the other order would leave the menu
                                 // deaf to touches.
                                 eng::EventDispatcher::instance().removeAllListeners();
                                 runScene(MainMenu::createScene());
                             })}));
}
