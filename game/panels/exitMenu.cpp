/*
 * Puts the quit dialog on a layer and drives it by touches and the back key. init reads the saved
 * flags, closes the touch gate for three seconds, then builds the plain dialog at once or lets the
 * exit feed's reply decide which one to build. From then on toggle alternates between openPanel
 * and closePanel, which keep the banner, the host layer's vertical scale, the touch gate and the
 * menu in step.
 */
#include "game/panels/exitMenu.h"

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "game/promo/NDKHelper.h"
#include "game/promo/PromoLinks.h"
#include "game/promo/Promotion.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;

namespace {

constexpr int kBackKeyPriority = 3;
constexpr double kBusySeconds = 3;

}  // namespace

std::shared_ptr<exitMenu> exitMenu::createExitMenu(eng::Menu* menu, eng::Layer* layer) {
    return makeLayer<exitMenu>(menu, layer);
}

bool exitMenu::init(eng::Menu* menu, eng::Layer* layer) {
    if (!Layer::init()) return false;
    menu_ = menu;
    host_ = layer;
    auto& store = eng::SettingsStore::instance();
    mainMenuMode_ = store.getBool(key::isOnMain, false);
    overlayMode_ = store.getBool(key::isOnLoading, false);
    pictureReady_ = store.getBool(key::downloadExitImageComplete, false);

    eng::TouchListener touch;
    // Swallowing concerns just the touches onTouchBegan returns true for; the others go on to the
    // nodes beneath.
    touch.swallow = true;
    touch.onBegan = [this](eng::Touch& t) { return onTouchBegan(t); };
    eng::EventDispatcher::instance().addTouch(std::move(touch), this);

    Promotion::instance().callForLinks();

    NDKHelper::SendMessageWithParams("showAd", nullptr);
    setSceneScale(host_.get());
    if (mainMenuMode_ || overlayMode_) {
        NDKHelper::SendMessageWithParams("hideAd", nullptr);
        if (auto* h = host_.get()) h->setScaleY(1);
    }

    open_ = false;
    busy_ = true;
    disableSceneTouch();
    runAction(act::sequence({act::wait(kBusySeconds), act::call([this] {
                                 busy_ = false;
                                 enableSceneTouch();
                             })}));

    if (!pictureReady_) {
        buildPlainPanel();
    } else {
        // The reply can come after the panel has gone; the handle then gives null and the reply is
        // dropped.
        eng::NodeHandle<eng::Node> self(this);
        eng::WebClient::instance().get(PromoLinks::exitFeed(), Promotion::kRequestTag, Promotion::kConnectTimeout,
                                       [self](const eng::WebReply& reply) {
                                           if (auto* me = static_cast<exitMenu*>(self.get())) me->onExitFeedReply(reply);
                                       });
    }
    return true;
}

void exitMenu::listenForBackKey() {
    // Keeps a second listener from being added, which would toggle the panel twice for one key
    // press.
    if (keyListening_) return;
    keyListening_ = true;
    eng::KeyListener keys;
    keys.onKeyReleased = [this](eng::KeyCode code) {
        if (code == eng::KeyCode::Back || code == eng::KeyCode::Backspace) toggle();
    };
    eng::EventDispatcher::instance().addKeyFixed(std::move(keys), kBackKeyPriority, this);
}

void exitMenu::buildPlainPanel() {
    // Ends the busy state ahead of the timer, so the buttons answer as soon as the dialog exists;
    // the touch gate still waits for the timer.
    busy_ = false;
    open_ = false;
    listenForBackKey();
    dialog_.buildPlain(this);
}

void exitMenu::onExitFeedReply(const eng::WebReply& reply) {
    // A lost reply or any status but 200 still gives a dialog and a working back key.
    if (!reply.received || reply.status != 200 || !pictureReady_) {
        buildPlainPanel();
        return;
    }
    dialog_.buildWithPromotion(this);
    busy_ = false;
    open_ = false;
    listenForBackKey();
}

void exitMenu::toggle() {
    if (!isBuilt()) return;
    if (open_)
        closePanel();
    else
        openPanel();
}

void exitMenu::openPanel() {
    dialog_.chooseTiles();
    open_ = true;
    NDKHelper::SendMessageWithParams("hideAd", nullptr);
    if (auto* h = host_.get()) h->setScaleY(1);
    disableSceneTouch();
    dialog_.play("exitIn");
    if (auto* m = menu_.get()) m->setEnabled(false);
}

void exitMenu::closePanel() {
    open_ = false;
    // Read again because the loading flag may have changed since init; mainMenuMode_ keeps the
    // value it had then.
    overlayMode_ = eng::SettingsStore::instance().getBool(key::isOnLoading, false);
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    setSceneScale(host_.get());
    if (mainMenuMode_ || overlayMode_) {
        // The loading card or the title screen is up: the banner stays hidden.
        NDKHelper::SendMessageWithParams("hideAd", nullptr);
        if (auto* h = host_.get()) h->setScaleY(1);
    }
    // The gate stays closed for half a second after the slide-out starts, while the menu is
    // enabled at once.
    runAction(act::sequence({act::wait(0.5), act::call([this] { enableSceneTouch(); })}));
    dialog_.play("exitOut");
    if (auto* m = menu_.get()) m->setEnabled(true);
}

bool exitMenu::onTouchBegan(eng::Touch& touch) {
    if (busy_) return false;
    // A press on a button is taken, so nothing beneath answers it as well.
    return dialog_.press(touch.getLocation(), [this] { closePanel(); });
}
