/*
 * Covers a screen with a loading card while an interstitial is requested from the Android side.
 * loadInterAd stores the target, layer and menu; showImage builds the card, sends the first
 * request and starts timed actions that later send the second request, bring the banner back and
 * remove the card. The card leaves by those timers or by the onCloseReturn reply, whichever comes
 * first. Layer, menu, card and bar are held through handles and tested before use, because a reply
 * or a timer can find them gone.
 */
#include "game/base/loadAd.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "game/promo/NDKHelper.h"
#include "game/promo/PromotionFeed.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;

namespace {

const char* const kSelectors = "AdSelectors";

void sendWithBundle(const char* message) {
    const NDKValue params = NDKValue::dict({{"bundleid", NDKValue::text("loadADMob")}});
    NDKHelper::SendMessageWithParams(message, &params);
}

}  // namespace

void loadAd::loadInterAd(eng::Node* target, eng::Layer* layer, eng::Menu* menu) {
    overlayTarget_ = target ? target : layer;
    overlayLayer = layer;
    overlayMenu = menu;
    showImage();
}

void loadAd::listenFor(const char* reply, void (loadAd::*handler)(eng::Node*, const NDKValue*)) {
    // One reply is awaited at a time: starting to wait for onCloseReturn drops the listener for
    // returnFromAD.
    NDKHelper::RemoveSelectorsInGroup(kSelectors);
    // The listener holds a handle instead of this, so a reply that comes after the screen is gone
    // finds null and does nothing.
    eng::NodeHandle<eng::Node> self(this);
    NDKHelper::AddSelector(
        kSelectors, reply,
        [self, handler](eng::Node* node, const NDKValue* data) {
            if (auto* me = dynamic_cast<loadAd*>(self.get())) (me->*handler)(node, data);
        },
        overlayTarget_.get() ? overlayTarget_.get() : this);
}

void loadAd::showImage() {
    eng::Layer* host = overlayLayer.get();
    if (!host) return;
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    const float w = visible.width, h = visible.height;

    auto card = eng::Sprite::create("Adloading/bg.png");
    card->setAnchorPoint({0, 0});
    card->setPosition(0, 0);
    eng::Sprite* c = card.get();
    card_ = c;
    host->addChild(card, 9);
    if (auto* menu = overlayMenu.get()) menu->setEnabled(false);

    // In a 960 x 640 view the strip sits at (480, 102.4) and the plate at (480, 403.2).
    stripPosition_ = {w / 2, h / 2 - h * 34 / 100};
    platePosition_ = {w / 2, h / 2 + h * 13 / 100};

    auto& store = eng::SettingsStore::instance();
    store.setBool(key::isOnLoading, true);
    NDKHelper::SendMessageWithParams("hideAd", nullptr);
    host->setScaleY(1);  // the card covers the whole screen, banner band included

    auto back = eng::Sprite::create("Adloading/bg.png");
    back->setPosition(w / 2, h / 2);
    if (w < h) back->setRotation(90);
    c->addChild(back, 1);

    auto plate = eng::Sprite::create("Adloading/textBg.png");
    eng::Sprite* p = plate.get();
    p->setPosition(platePosition_);
    c->addChild(plate, 2);
    const eng::Size ps = p->getContentSize();
    badgePosition_ = {ps.width / 2, ps.height / 2 + ps.height * 25.7f / 100};
    titlePosition_ = {ps.width / 2, ps.height / 2 - ps.height * 3.7f / 100};
    auto badge = eng::Sprite::create("Adloading/pub.png");
    badge->setPosition(badgePosition_);
    p->addChild(badge, 2);
    auto title = eng::Sprite::create("Adloading/title.png");
    eng::Sprite* t = title.get();
    t->setPosition(titlePosition_);
    p->addChild(title, 2);

    auto strip = eng::Sprite::create("Adloading/strip.png");
    strip->setPosition(stripPosition_);
    c->addChild(strip, 3);

    auto bar = eng::ProgressTimer::create("Adloading/bar.png");
    eng::ProgressTimer* b = bar.get();
    b->setPosition(stripPosition_);
    b->setMidpoint({0, 0.5f});
    b->setBarChangeRate({1, 0});
    b->setPercentage(0);
    bar_ = b;
    c->addChild(bar, 2);

    auto sparkle = eng::ParticleSystem::create("Adloading/title.plist");
    sparkle->setPosition(platePosition_);
    eng::ParticleSystem* s = sparkle.get();
    c->addChild(sparkle, 2);
    s->resetSystem();

    // Two endless actions run side by side on the title, 2 s up and down and 4.2 s sideways, so
    // the joint path repeats only after 42 s.
    t->runAction(act::forever(act::sequence({act::moveBy(1, {0, 10}), act::moveBy(1, {0, -10})})));
    t->runAction(act::forever(act::sequence({act::moveBy(2.1, {5, 0}), act::moveBy(2.1, {-5, 0})})));

    // Listening starts before the request, so an answer given within the call is not missed.
    listenFor("returnFromAD", &loadAd::returnFromAD);
    sendWithBundle("requestAdMobInterstitial");

    // The maker's feed writes these: no value of theirs may keep the card up.
    const int useCase = PromotionFeed::checkedUseCase(store.getInt(key::useCase, 2));
    const int load = PromotionFeed::checkedSeconds(key::load, store.getInt(key::load, 5), 5);
    const int show = PromotionFeed::checkedSeconds(key::show, store.getInt(key::show, 1), 1);

    // Here the second request goes out at 0.2 s and the card leaves at 0.4 s, with the bar still
    // at 0.
    if (useCase == 3) {
        host->runAction(act::sequence({
            act::wait(0.2),
            act::call([this] { askForInterstitial(); }),
            act::wait(0.2),
            act::call([this] {
                backFromCard("i am back form another hell");
                removeCard();
            }),
        }));
        return;
    }
    b->runAction(act::sequence({
        act::wait(1),
        act::progressTo(load, 100),
        act::call([this] { backFromCard("i am back form hell"); }),
        act::wait(0.2),
        act::call([this] { removeCard(); }),
    }));
    // This timer runs on the host because the bar's actions end with the card: with load 1 and
    // show 3 the card leaves at 2.2 s and the request follows at 4 s.
    host->runAction(act::sequence({act::wait(show + 1), act::call([this] { askForInterstitial(); })}));
}

void loadAd::askForInterstitial() {
    listenFor("onCloseReturn", &loadAd::onCloseReturn);
    sendWithBundle("loadAdMobInterstitial");
}

void loadAd::backFromCard(const char* line) {
    eng::SettingsStore::instance().setBool(key::isOnLoading, false);
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    setSceneScale(overlayLayer.get());
    eng::log("%s", line);
}

void loadAd::removeCard() {
    // In use case 3 onCloseReturn does not stop the host's sequence, so this can run twice; the
    // second time it only enables the menu again.
    if (auto* c = card_.get()) c->removeFromParent();
    card_ = nullptr;
    if (auto* menu = overlayMenu.get()) menu->setEnabled(true);
}

void loadAd::returnFromAD(eng::Node*, const NDKValue*) { eng::log("i am called returnFromAD"); }

void loadAd::onCloseReturn(eng::Node*, const NDKValue*) {
    eng::log("i am called onCloseReturn");
    // Done before the card is tested, because the interstitial may be closed after the card has
    // left on its timer.
    setSceneScale(overlayLayer.get());
    eng::SettingsStore::instance().setBool(key::isOnLoading, false);
    if (!card_.get()) return;
    if (auto* b = bar_.get()) b->stopAllActions();
    removeCard();
}
