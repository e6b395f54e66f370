/*
 * Loads one of two quit dialogs onto its owner and turns touches into closing, a store page or the
 * end of the game. Both builders go through load, which removes an earlier dialog and nulls the
 * buttons the plain one lacks. The owner calls chooseTiles before the slide-in, and the row drawn
 * there governs both the pictures shown and the ids press opens.
 */
#include "game/promo/ExitDialog.h"

#include <cstdlib>

#include "engine/io/CSLoader.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "game/promo/ExitFeed.h"
#include "game/promo/StoreLink.h"
#include "game/settings/SettingsKeys.h"

namespace {

// Where the button is drawn: the touch is carried into the button's parent's space,
// so the dialog's own position (slid out above the screen) is part of the test.
bool under(eng::Node* node, eng::Vec2 world) {
    // Null is a normal case: press tests the rate and app buttons even when the plain dialog has
    // none.
    if (!node || node->isStandIn() || !node->getParent()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

}  // namespace

void ExitDialog::load(eng::Node* owner, const std::string& file) {
    // A rebuild must take the old dialog off first, or both would lie on the owner. The builders
    // then set text_, yes_ and no_ anew, as they pointed into the removed node.
    if (root_) root_->removeFromParent();
    auto node = eng::CSLoader::createNode(file);
    root_ = node.get();
    root_->setPosition(480, 320);
    root_->setAnchorPoint({0.5f, 0.5f});
    root_->setGlobalZOrder(20);
    owner->addChild(node, 0);
    timeline_ = eng::CSLoader::createTimeline(file);
    root_->runAction(timeline_);
    timeline_->gotoFrameAndPause(0);
    rate_ = nullptr;
    app1_ = app2_ = nullptr;
}

void ExitDialog::buildPlain(eng::Node* owner) {
    load(owner, "exitMenu.csb");
    text_ = root_->child("text");
    eng::Node* title = text_->child("Sprite_1");
    title->setPosition(title->getPosition().x, title->getPosition().y + 80);
    yes_ = text_->child("yes");
    no_ = text_->child("no");
}

bool ExitDialog::buildWithPromotion(eng::Node* owner) {
    load(owner, "exitMenuLand.csb");
    text_ = root_->child("text");
    rate_ = text_->child("rateus");
    yes_ = text_->child("yes");
    no_ = text_->child("no");
    eng::Sprite* a1 = text_->child<eng::Sprite>("exitAd_0");
    eng::Sprite* a2 = text_->child<eng::Sprite>("exitAd_1");
    // The cached feed, not a reply: it is the one the picture on disk came with.
    auto& store = eng::SettingsStore::instance();
    ids_ = ExitFeed::parse(store.getString(key::rulesExitMetaResponce, "NULL")).ids;
    const std::string picture = store.getString(key::exitImagePath, "NULL");
    if (picture == "NULL" || picture.empty()) {
        // Replaces the promotion dialog just loaded. app1_ is still null at this point, so
        // hasPromotion stays false.
        buildPlain(owner);
        return false;
    }
    app1_ = a1;
    app2_ = a2;
    app1_->setTexture(picture);
    app2_->setTexture(picture);
    return true;
}

void ExitDialog::chooseTiles() {
    if (!hasPromotion()) return;
    row_ = static_cast<int>(lrand48() % 2);
    // For row 1, y is 200: app1_ shows the tile at (0, 200) and press opens ids_[2] for it, while
    // app2_ shows (200, 200) and goes with ids_[3].
    const float y = row_ == 0 ? 0 : kTile;
    app1_->setTextureRect(eng::Rect(0, y, kTile, kTile));
    app2_->setTextureRect(eng::Rect(kTile, y, kTile, kTile));
}

void ExitDialog::play(const char* animation) {
    if (timeline_) timeline_->play(animation, false);
}

bool ExitDialog::press(eng::Vec2 world, const std::function<void()>& close) {
    // Every button is tested on the same touch.
    bool pressed = false;
    if (under(no_, world)) {
        close();
        pressed = true;
    }
    if (under(rate_, world)) {
        close();
        StoreLink::open(kOwnStoreId);
        pressed = true;
    }
    if (under(app1_, world)) {
        close();
        StoreLink::open(row_ == 0 ? ids_[0] : ids_[2]);
        pressed = true;
    }
    if (under(app2_, world)) {
        close();
        StoreLink::open(row_ == 0 ? ids_[1] : ids_[3]);
        pressed = true;
    }
    if (under(yes_, world)) {
        // No closing animation is played here, as the game itself ends.
        eng::Director::instance().end();
        pressed = true;
    }
    return pressed;
}
