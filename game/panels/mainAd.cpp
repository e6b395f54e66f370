/*
 * Fills the main menu's promotion layer from cached data and decides which of its parts answers a
 * touch or the back key. init loads the panel, closes the touch gate and sends up to two requests,
 * whose replies can come in either order: one sets up the strip and the popups, the other builds
 * the quit dialog. Afterwards busy_, modal_, exitOpen_, the popup's opacity and the privacy
 * button's visibility together tell what is on screen. Most ways of closing something end in
 * reopenAfter, which gives the gate and the menu back after a delay.
 */
#include "game/panels/mainAd.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/CSLoader.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Application.h"
#include "game/promo/NDKHelper.h"
#include "game/promo/PromoLinks.h"
#include "game/promo/Promotion.h"
#include "game/promo/PromotionFeed.h"
#include "game/promo/StoreLink.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;

namespace {

constexpr int kBackKeyPriority = 3;
constexpr double kBusySeconds = 4;
// A popup counts as shown once its timeline has brought it (nearly) opaque.
constexpr int kShownOpacity = 251;

// Where the node is drawn: the touch is carried into its parent's space.
bool under(eng::Node* node, eng::Vec2 world) {
    if (!node || node->isStandIn() || !node->getParent()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

// The strip's sheet: tile 0 top left, 1 top right, 2 bottom left, 3 bottom right
// (picture coordinates, y downwards).
eng::Rect tileRect(int tile) {
    // Even tiles lie in the left column, tiles 0 and 1 in the top row: tile 2 gives x 0 and y 150,
    // tile 3 gives x 150 and y 150.
    const float s = mainAd::kTileSize;
    return eng::Rect(tile % 2 == 0 ? 0 : s, tile < 2 ? 0 : s, s, s);
}

}  // namespace

std::shared_ptr<mainAd> mainAd::createmainAd(eng::Menu* menu, eng::Layer* layer) {
    return makeLayer<mainAd>(menu, layer);
}

void mainAd::adShowing(bool on) { eng::SettingsStore::instance().setBool(key::isAdShowing, on); }

void mainAd::enableMenu(bool on) {
    if (auto* m = menu_.get()) m->setEnabled(on);
}

bool mainAd::init(eng::Menu* menu, eng::Layer* layer) {
    if (!Layer::init()) return false;
    menu_ = menu;
    host_ = layer;

    auto& store = eng::SettingsStore::instance();
    mainMenuMode_ = store.getBool(key::isOnMain, false);
    // The three picture flags are read once, here. A download that finishes later changes nothing
    // for this layer, since the replies test these fields and not the store.
    exitPictureReady_ = store.getBool(key::downloadExitImageComplete, false);
    promotionReady_ = store.getBool(key::downloadAdImageComplete, false);
    thumbnailsReady_ = store.getBool(key::downloadThumbImageComplete, false);
    eng::TouchListener touch;
    touch.swallow = true;
    touch.onBegan = [this](eng::Touch& t) { return onTouchBegan(t); };
    eng::EventDispatcher::instance().addTouch(std::move(touch), this);
    adShowing(false);

    busy_ = true;
    exitOpen_ = false;
    // Set before any popup has come in, so the strip stays deaf until a reply, the plain quit
    // dialog or the closing of the privacy popup clears it.
    modal_ = true;
    firstKeyCloseDone_ = false;
    earlyKeyCloseAllowed_ = true;
    switch1_ = false;
    switch2_ = true;
    useCase_ = load_ = show_ = 0;

    auto node = eng::CSLoader::createNode("mainAd.csb");
    panel_ = node.get();
    panel_->setPosition(480, 320);
    panel_->setAnchorPoint({0.5f, 0.5f});
    panel_->setGlobalZOrder(20);
    // From here the layer holds the node, so the raw pointers to the panel and its children
    // outlast the local variable.
    addChild(node, 0);
    timeline_ = eng::CSLoader::createTimeline("mainAd.csb");
    panel_->runAction(timeline_);
    // Holds the panel at its first frame until one of the named animations is played.
    timeline_->gotoFrameAndPause(0);
    ad_ = panel_->child<eng::Sprite>("ad");
    adCross_ = ad_->child("cross");
    newImg_ = panel_->child<eng::Sprite>("newImg");
    newLabel_ = newImg_->child("newAppImages");
    privacyBtn_ = panel_->child("privacyBtn");
    eng::Node* modal = panel_->child("modal");
    modalCross_ = modal->child("cross");
    link_ = modal->child("link");
    link_->setPosition(link_->getPosition().x + 6, link_->getPosition().y);
    btnOk_ = modal->child("btnOk");
    if (!promotionReady_) {
        ad_->setVisible(false);
        // The opacity matters as well as the visibility: touches and the back key read it to tell
        // whether the popup is shown.
        ad_->setOpacity(0);
    }
    if (!thumbnailsReady_) {
        newImg_->setVisible(false);
        newImg_->setOpacity(0);
    }

    // The gate is closed before the dialog is built or a request sent, because buildPlainExitPanel
    // and the promotion reply may open it ahead of the timer.
    disableSceneTouch();
    runAction(act::sequence({act::wait(kBusySeconds), act::call([this] {
                                 busy_ = false;
                                 enableSceneTouch();
                             })}));

    // Both callbacks hold this handle instead of the bare pointer: if the layer has gone when a
    // reply comes, it gives null and nothing is called.
    eng::NodeHandle<eng::Node> self(this);
    // Asked for only when a feed is already cached, because the handler takes its data from the
    // cache and uses the reply just as a go-ahead.
    if (store.getString(key::rulesMetaResponce, "NULL") != "NULL")
        eng::WebClient::instance().get(PromoLinks::promotionFeed(), Promotion::kRequestTag,
                                       Promotion::kConnectTimeout, [self](const eng::WebReply& r) {
                                           if (auto* me = static_cast<mainAd*>(self.get())) me->onPromotionFeedReply(r);
                                       });
    if (!exitPictureReady_)
        buildPlainExitPanel();
    else
        eng::WebClient::instance().get(PromoLinks::exitFeed(), Promotion::kRequestTag, Promotion::kConnectTimeout,
                                       [self](const eng::WebReply& r) {
                                           if (auto* me = static_cast<mainAd*>(self.get())) me->onExitFeedReply(r);
                                       });
    return true;
}

void mainAd::listenForBackKey() {
    // One listener is enough for the layer's life; a second would run backKey twice for a press,
    // opening the quit dialog and closing it again.
    if (keyListening_) return;
    keyListening_ = true;
    eng::KeyListener keys;
    keys.onKeyReleased = [this](eng::KeyCode code) {
        if (code == eng::KeyCode::Back || code == eng::KeyCode::Backspace) backKey();
    };
    eng::EventDispatcher::instance().addKeyFixed(std::move(keys), kBackKeyPriority, this);
}

void mainAd::buildPlainExitPanel() {
    enableSceneTouch();
    // Takes away the second of the two early closes that backKey grants when there are no
    // promotion pictures.
    earlyKeyCloseAllowed_ = false;
    busy_ = false;
    exitOpen_ = false;
    listenForBackKey();
    dialog_.buildPlain(this);
    privacyBtn_->setVisible(true);
    setScaleY(1);
    adShowing(false);
    modal_ = false;
}

void mainAd::onExitFeedReply(const eng::WebReply& reply) {
    // A failed request still ends with a quit dialog and the back key listener, so the main menu
    // is never left without them by a bad reply.
    if (!reply.received || reply.status != 200 || !exitPictureReady_) {
        buildPlainExitPanel();
        return;
    }
    // The result can be ignored: when the picture path is unusable, the call has built the plain
    // dialog itself.
    dialog_.buildWithPromotion(this);
    busy_ = false;
    exitOpen_ = false;
    listenForBackKey();
    // The flag set at creation stands for a popup that is not there: left set, the
    // strip would never answer and the first back press would only send an absent
    // privacy popup out. The privacy popup, if it has come in meanwhile, keeps it.
    if (!privacyPopupIn_) modal_ = false;
}

void mainAd::onPromotionFeedReply(const eng::WebReply& reply) {
    auto& store = eng::SettingsStore::instance();
    const std::string cached = store.getString(key::rulesMetaResponce, "NULL");
    // Both a good reply and a cached feed are needed. Failing either, the gate opens at once
    // instead of waiting for the timer, and the privacy button is shown.
    if (!reply.received || reply.status != 200 || cached.empty() || cached == "NULL") {
        newImg_->setOpacity(0);
        privacyBtn_->setVisible(true);
        enableSceneTouch();
        setScaleY(1);
        adShowing(false);
        modal_ = false;
        return;
    }
    // The cached feed is read, not the reply: it is the one the pictures on disk came with.
    const PromotionFeed feed = PromotionFeed::parse(cached);
    switch1_ = feed.switch1;
    switch2_ = feed.switch2;
    useCase_ = feed.useCase;
    load_ = feed.load;
    show_ = feed.show;
    store.setInt(key::useCase, useCase_);
    store.setInt(key::load, load_);
    store.setInt(key::show, show_);
    stripIds_ = feed.stripIds;
    popupId_ = feed.popupId;

    const std::string thumbs = store.getString(key::newImagePath, "NULL");
    // The flag dates from init and the path is read now; both must hold before the strip gets its
    // texture and starts cycling.
    if (thumbnailsReady_ && thumbs != "NULL") {
        newImg_->setTexture(thumbs);
        tile_ = 0;
        showTile(tile_);
        newImg_->setVisible(true);
        newImg_->setOpacity(255);
        newLabel_->setPosition(75.9f, 85.76f);
        newLabel_->setVisible(true);
        newLabel_->setOpacity(255);
        startStripCycle();
    }
    if (!(switch1_ && switch2_)) {
        privacyBtn_->setVisible(true);
        adShowing(true);
    }
    // Without a promoted app the flag is cleared again, even if the switches have just set it.
    if (popupId_.empty()) adShowing(false);

    const std::string picture = store.getString(key::adImagePath, "NULL");
    if (promotionReady_ && picture != "NULL") {
        ad_->setTexture(picture);
        // Opens the gate early for the scene, but busy_ is left alone, so this layer's own buttons
        // still wait for the timer or the quit dialog.
        enableSceneTouch();
        // switch2_ decides first: when false, the promotion popup comes in whatever switch1_
        // holds. With switch2_ true and switch1_ false the privacy popup comes in, and with both
        // true neither does.
        runAction(act::sequence({act::wait(0.1), act::call([this] {
                                     if (!switch2_) {
                                         timeline_->play("adIncoming", false);
                                     } else if (!switch1_) {
                                         // The privacy popup comes in by itself, its button still shown.
                                         modal_ = true;
                                         privacyIn();
                                     }
                                 })}));
    }
}

void mainAd::privacyIn() {
    // Kept apart from modal_, which is also true before any popup has come in. onExitFeedReply
    // needs the difference to know whether it may clear modal_.
    privacyPopupIn_ = true;
    timeline_->play("policyInComing", false);
}

void mainAd::privacyOut() {
    privacyPopupIn_ = false;
    timeline_->play("policyOutGoing", false);
}

void mainAd::showTile(int tile) { newImg_->setTextureRect(tileRect(tile)); }

void mainAd::startStripCycle() {
    runAction(act::forever(act::sequence({act::wait(0.7), act::call([this] {
                                              // Runs 0, 1, 2, 3 and back to 0. The same number
                                              // picks the store id on a press, so while tile 2 is
                                              // showing, a touch opens stripIds_[2].
                                              tile_ = (tile_ + 1) % 4;
                                              showTile(tile_);
                                          })})));
}

void mainAd::reopenAfter(double seconds, std::function<void()> more) {
    // The action keeps its own copy of `more`, so a temporary passed by the caller may end before
    // the delay does. The gate opens after `more` has run, so touches it guards cannot interfere
    // with that step.
    runAction(act::sequence({act::wait(seconds), act::call([this, more] {
                                 if (more) more();
                                 enableSceneTouch();
                                 enableMenu(true);
                                 adShowing(false);
                             })}));
}

void mainAd::popupOut(std::function<void()> more) {
    disableSceneTouch();
    timeline_->play("adOutGoing", false);
    // The caller's step waits with the gate closed: a press on the popup starts the outgoing
    // animation now and opens the store page half a second later.
    reopenAfter(0.5, [this, more] {
        if (more) more();
        exitOpen_ = false;
    });
}

void mainAd::closePrivacyWithPause() {
    disableSceneTouch();
    // Shown again at once because pressPrivacyPopup and backKey judge by this button: hidden means
    // there is a popup to close.
    privacyBtn_->setVisible(true);
    modal_ = false;
    // A later press on the privacy button makes the link visible again.
    link_->setVisible(false);
    privacyOut();
    reopenAfter(0.5);
}

void mainAd::closeExitPanel() {
    exitOpen_ = false;
    overlayMode_ = eng::SettingsStore::instance().getBool(key::isOnLoading, false);
    // The title screen never shows the banner.
    NDKHelper::SendMessageWithParams("hideAd", nullptr);
    if (auto* h = host_.get()) h->setScaleY(1);
    dialog_.play("exitOut");
    reopenAfter(0.5);
}

bool mainAd::pressPrivacyPopup(eng::Vec2 p) {
    // The button's visibility decides here, not privacyPopupIn_; while the button shows, the touch
    // is left to the rest of the layer.
    if (privacyBtn_->isVisible()) return false;
    if (under(modalCross_, p) || under(btnOk_, p)) {
        closePrivacyWithPause();
        return true;
    }
    if (under(link_, p) && link_->isVisible()) {
        // Hidden straight away, so a second touch during the slide-out cannot open the page again.
        link_->setVisible(false);
        eng::log("current opacity = %d", link_->getOpacity());
        disableSceneTouch();
        eng::log("me clicked");
        const std::string& page = PromoLinks::privacyPage();
        if (page.empty())
            eng::log("no privacy page address in this build; nothing is opened");
        else if (auto* app = eng::Application::instance())
            app->openURL(page);
        runAction(act::sequence({act::wait(0.2), act::call([this] {
                                     enableSceneTouch();
                                     enableMenu(true);
                                     adShowing(false);
                                 })}));
        modal_ = false;
        privacyOut();
        privacyBtn_->setVisible(true);
        return true;
    }
    return false;
}

bool mainAd::onTouchBegan(eng::Touch& touch) {
    if (busy_) return false;
    eng::log("inside promotion classs touch");
    const eng::Vec2 p = touch.getLocation();
    // A touch that presses one of this layer's buttons is taken: the press belongs to
    // that button alone, not also to the menu's play button beneath it. A touch that
    // misses them all goes on to the main menu.
    if (isSceneTouchEnable()) {
        // The privacy popup is drawn over the promotion popup, and its OK button and
        // link lie inside the promotion popup's box: while it is in, it answers first.
        if (!exitOpen_ && pressPrivacyPopup(p)) return true;
        // The outgoing and incoming animations pass through partial opacities, which must not
        // count: at 250 the popup is ignored, at 251 it answers.
        const bool popupShown = ad_->getOpacity() >= kShownOpacity;
        // The cross is tested before the popup's whole box, so that a touch on it just closes the
        // popup and does not also open the store.
        if (popupShown && under(adCross_, p)) {
            popupOut();
            return true;
        }
        if (popupShown && under(ad_, p)) {
            popupOut([this] { StoreLink::open(popupId_); });
            return true;
        }
        // While the quit dialog is open, the strip and the privacy button do not answer, even
        // where the dialog leaves them uncovered.
        if (!exitOpen_) {
            // Visibility is checked apart from the hit, since under ignores it, and modal_ keeps
            // the strip quiet while the privacy popup is in.
            if (under(newImg_, p) && newImg_->isVisible() && !modal_) {
                disableSceneTouch();
                StoreLink::open(stripIds_[tile_]);
                runAction(act::sequence({act::wait(0.5), act::call([this] {
                                             enableSceneTouch();
                                             enableMenu(true);
                                         })}));
                return true;
            }
            if (under(privacyBtn_, p) && privacyBtn_->isVisible()) {
                disableSceneTouch();
                privacyBtn_->setVisible(false);
                link_->setVisible(true);
                privacyIn();
                adShowing(true);
                // Blocks the strip, and makes backKey send the popup out where it would otherwise
                // slide the quit dialog in.
                modal_ = true;
                runAction(act::sequence({act::wait(0.5), act::call([this] {
                                             enableSceneTouch();
                                             enableMenu(true);
                                         })}));
                return true;
            }
        }
    }
    eng::log("inside exit touch");
    // Reached with the gate closed too, so the dialog's buttons depend on busy_ alone. Before the
    // dialog is built they are null and press returns false.
    return dialog_.press(p, [this] { closeExitPanel(); });
}

// The cases are tried in a fixed order and the first that fits ends the call, so one press does
// one step: the promotion popup goes first, then the early closes of the privacy popup, then the
// quit dialog opens or closes.
void mainAd::backKey() {
    const bool pictures = promotionReady_ || thumbnailsReady_;
    const bool privacyHidden = !privacyBtn_->isVisible();
    if (ad_->getOpacity() >= kShownOpacity && pictures) {
        popupOut();
        return;
    }
    // With no promotion picture at all, a press while the privacy button is hidden closes the
    // popup here once in the layer's life. The next block grants one more such close, unless
    // buildPlainExitPanel has withdrawn it; later presses fall through to the general case.
    if (privacyHidden && !pictures && !firstKeyCloseDone_) {
        firstKeyCloseDone_ = true;
        closePrivacyWithPause();
        return;
    }
    if (privacyHidden && !pictures && earlyKeyCloseAllowed_) {
        earlyKeyCloseAllowed_ = false;
        closePrivacyWithPause();
        return;
    }
    if (!exitOpen_) {
        // Picks the apps before the dialog slides in; the plain dialog has none and is left as it
        // is.
        dialog_.chooseTiles();
        // With the privacy popup in, the key only sends it out.
        if (!modal_) {
            dialog_.play("exitIn");
            exitOpen_ = true;
            adShowing(true);
            NDKHelper::SendMessageWithParams("hideAd", nullptr);
            if (auto* h = host_.get()) h->setScaleY(1);
        }
        privacyBtn_->setVisible(true);
        modal_ = false;
        // Plays on the panel's timeline, while "exitIn" runs on the dialog's own, so neither
        // animation cuts the other short.
        privacyOut();
        enableMenu(false);
        return;
    }
    exitOpen_ = false;
    overlayMode_ = eng::SettingsStore::instance().getBool(key::isOnLoading, false);
    if (mainMenuMode_ || overlayMode_) {
        NDKHelper::SendMessageWithParams("hideAd", nullptr);
        if (auto* h = host_.get()) h->setScaleY(1);
    }
    dialog_.play("exitOut");
    // Gives back the menu that opening the dialog disabled, and clears the flag set then, once
    // half a second has passed.
    reopenAfter(0.5);
}
