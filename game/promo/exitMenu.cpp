/*
 * Builds and runs the quit dialog. init() either builds the plain panel at once or requests the
 * exit feed and lets the reply choose between the plain and the promotion panel. Both builders
 * load their layout through loadPanel() and start the back key listener, so the key has no effect
 * before one of them has run. From then on the key goes through toggle() to openPanel() or
 * closePanel(), while onTouchBegan() tests the buttons by hand. The store's flags for the title
 * screen and the loading card decide whether the banner may return.
 */
#include "game/promo/exitMenu.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/CSLoader.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "game/app/SettingsKeys.h"
#include "game/promo/ExitFeed.h"
#include "game/promo/NDKHelper.h"
#include "game/promo/PromoLinks.h"
#include "game/promo/Promotion.h"
#include "game/promo/StoreLink.h"

namespace act = eng::act;

namespace {

constexpr int kBackKeyPriority = 3;
constexpr double kBusySeconds = 3;

// `p` must be in the space of the node's parent. A null node is a miss, so buttons that the
// current panel lacks can be tested like the others.
bool hit(eng::Node* node, eng::Vec2 p) {
    return node && !node->isStandIn() && node->getBoundingBox().containsPoint(p);
}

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
    // Read before callForLinks() below: a picture whose download ends later does not turn this
    // panel into the promotion one.
    pictureReady_ = store.getBool(key::downloadExitImageComplete, false);

    eng::TouchListener touch;
    touch.swallow = true;
    touch.onBegan = [this](eng::Touch& t) { return onTouchBegan(t); };
    eng::EventDispatcher::instance().addTouch(std::move(touch), this);

    Promotion::instance().callForLinks();

    NDKHelper::SendMessageWithParams("showAd", nullptr);
    setSceneScale(host_.get());
    // On the title screen or under the loading card the banner is taken back at once, and the
    // host's vertical scale returns to 1.
    if (mainMenuMode_ || overlayMode_) {
        NDKHelper::SendMessageWithParams("hideAd", nullptr);
        if (auto* h = host_.get()) h->setScaleY(1);
    }

    open_ = false;
    // Touches on the panel are refused until a builder clears the flag or, at the latest, when the
    // wait below ends.
    busy_ = true;
    row_ = 0;
    disableSceneTouch();
    runAction(act::sequence({act::wait(kBusySeconds), act::call([this] {
                                 busy_ = false;
                                 enableSceneTouch();
                             })}));

    if (!pictureReady_) {
        buildPlainPanel();
    } else {
        // The reply can come after this panel is gone. The handle then yields null and the reply
        // is dropped, where a captured `this` would dangle.
        eng::NodeHandle<eng::Node> self(this);
        eng::WebClient::instance().get(PromoLinks::exitFeed(), Promotion::kRequestTag, Promotion::kConnectTimeout,
                                       [self](const eng::WebReply& reply) {
                                           if (auto* me = static_cast<exitMenu*>(self.get())) me->onExitFeedReply(reply);
                                       });
    }
    return true;
}

// Replaces the current panel with the layout in `file` and holds its timeline at frame 0 until
// openPanel() plays "exitIn".
void exitMenu::loadPanel(const std::string& file) {
    // buildPromotionPanel() may fall back to the plain panel after loading its own, so an earlier
    // panel has to go first.
    if (panel_) panel_->removeFromParent();
    auto node = eng::CSLoader::createNode(file);
    panel_ = node.get();
    panel_->setPosition(480, 320);
    panel_->setAnchorPoint({0.5f, 0.5f});
    panel_->setGlobalZOrder(20);
    addChild(node, 0);
    timeline_ = eng::CSLoader::createTimeline(file);
    panel_->runAction(timeline_);
    timeline_->gotoFrameAndPause(0);
    // These pointed into the panel just removed. The plain panel does not set them again, and
    // hit() treats null as a miss.
    rate_ = nullptr;
    app1_ = app2_ = nullptr;
}

void exitMenu::listenForBackKey() {
    // The fallback from the promotion panel to the plain one comes through here twice. A second
    // listener would toggle twice on each key press, opening and closing the panel at once.
    if (keyListening_) return;
    keyListening_ = true;
    eng::KeyListener keys;
    keys.onKeyReleased = [this](eng::KeyCode code) {
        if (code == eng::KeyCode::Back || code == eng::KeyCode::Backspace) toggle();
    };
    eng::EventDispatcher::instance().addKeyFixed(std::move(keys), kBackKeyPriority, this);
}

void exitMenu::buildPlainPanel() {
    busy_ = false;
    open_ = false;
    listenForBackKey();
    loadPanel("exitMenu.csb");
    text_ = panel_->child("text");
    eng::Node* title = text_->child("Sprite_1");
    title->setPosition(title->getPosition().x, title->getPosition().y + 80);
    yes_ = text_->child("yes");
    no_ = text_->child("no");
}

void exitMenu::onExitFeedReply(const eng::WebReply& reply) {
    // Only the arrival and the status count here; the body is not read.
    if (!reply.received || reply.status != 200 || !pictureReady_) {
        buildPlainPanel();
        return;
    }
    buildPromotionPanel();
}

void exitMenu::buildPromotionPanel() {
    loadPanel("exitMenuLand.csb");
    busy_ = false;
    text_ = panel_->child("text");
    rate_ = text_->child("rateus");
    yes_ = text_->child("yes");
    no_ = text_->child("no");
    eng::Sprite* a1 = text_->child<eng::Sprite>("exitAd_0");
    eng::Sprite* a2 = text_->child<eng::Sprite>("exitAd_1");

    // The cached feed, not the reply: it is the one the picture on disk came with.
    auto& store = eng::SettingsStore::instance();
    ids_ = ExitFeed::parse(store.getString(key::rulesExitMetaResponce, "NULL")).ids;
    busy_ = false;
    open_ = false;
    listenForBackKey();

    const std::string picture = store.getString(key::exitImagePath, "NULL");
    // "NULL" is the default asked for above, so it stands for a path that was never stored. The
    // layout loaded at the top is then replaced by the plain one.
    if (picture == "NULL" || picture.empty()) {
        buildPlainPanel();
        return;
    }
    // Set only once there is a picture path; until then loadPanel() has left both null.
    app1_ = a1;
    app2_ = a2;
    app1_->setTexture(picture);
    app2_->setTexture(picture);
}

void exitMenu::toggle() {
    if (!isBuilt()) return;
    if (open_)
        closePanel();
    else
        openPanel();
}

void exitMenu::openPanel() {
    if (hasPromotion()) {
        // The picture is used as two rows of two tiles, and a coin toss picks the row. With row_
        // 1, y is kTile: app1_ shows the left tile of the second row and its tap opens ids_[2],
        // app2_ shows the right one and opens ids_[3]. onTouchBegan() relies on this pairing.
        row_ = static_cast<int>(lrand48() % 2);
        const float y = row_ == 0 ? 0 : kTile;
        app1_->setTextureRect(eng::Rect(0, y, kTile, kTile));
        app2_->setTextureRect(eng::Rect(kTile, y, kTile, kTile));
    }
    open_ = true;
    NDKHelper::SendMessageWithParams("hideAd", nullptr);
    if (auto* h = host_.get()) h->setScaleY(1);
    disableSceneTouch();
    timeline_->play("exitIn", false);
    // The host's menu stays off while the panel is open; closePanel() switches it back on. The
    // host may have passed no menu.
    if (auto* m = menu_.get()) m->setEnabled(false);
}

void exitMenu::closePanel() {
    open_ = false;
    // Read again because the loading card may have come or gone since init().
    overlayMode_ = eng::SettingsStore::instance().getBool(key::isOnLoading, false);
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    setSceneScale(host_.get());
    if (mainMenuMode_ || overlayMode_) {
        // The loading card or the title screen is up: the banner stays hidden.
        NDKHelper::SendMessageWithParams("hideAd", nullptr);
        if (auto* h = host_.get()) h->setScaleY(1);
    }
    // The scene takes touches again only after half a second, while "exitOut" is already playing.
    runAction(act::sequence({act::wait(0.5), act::call([this] { enableSceneTouch(); })}));
    timeline_->play("exitOut", false);
    if (auto* m = menu_.get()) m->setEnabled(true);
}

bool exitMenu::onTouchBegan(eng::Touch& touch) {
    if (busy_ || !text_) return false;
    // The buttons are children of text_, so their boxes are compared in its space and stay right
    // wherever the panel has slid.
    const eng::Vec2 p = text_->convertToNodeSpace(touch.getLocation());
    // Every button is tested on the same touch; slid out, they are far from any finger.
    if (hit(no_, p)) closePanel();
    if (hit(rate_, p)) {
        closePanel();
        StoreLink::open(kOwnStoreId);
    }
    if (hit(app1_, p)) {
        closePanel();
        StoreLink::open(row_ == 0 ? ids_[0] : ids_[2]);
    }
    if (hit(app2_, p)) {
        closePanel();
        StoreLink::open(row_ == 0 ? ids_[1] : ids_[3]);
    }
    // Ends the application, without closing the panel first.
    if (hit(yes_, p)) eng::Director::instance().end();
    return false;
}
