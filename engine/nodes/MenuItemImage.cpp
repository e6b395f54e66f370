/*
 * Shows one of two child sprites, normal or pressed, and runs a callback on activation. Both
 * pictures sit at the item's lower-left corner, and the normal one gives the item its size, which
 * is the area a menu tests touches against.
 */
#include "engine/nodes/MenuItemImage.h"

namespace eng {

MenuItemImage::MenuItemImage() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                                     Callback cb) {
    auto item = std::make_shared<MenuItemImage>();
    item->setNormalImage(Sprite::create(normal));
    item->setSelectedImage(Sprite::create(selected));
    item->callback_ = std::move(cb);
    return item;
}

void MenuItemImage::setNormalImage(std::shared_ptr<Sprite> s) {
    if (!s) return;
    if (normal_) removeChild(normal_);
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
    normal_ = s.get();
    setContentSize(s->getContentSize());
    addChild(std::move(s));
}

void MenuItemImage::setSelectedImage(std::shared_ptr<Sprite> s) {
    if (!s) return;
    if (selected_) removeChild(selected_);
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
    // Hidden until selected(true) swaps the two.
    s->setVisible(false);
    selected_ = s.get();
    addChild(std::move(s));
}

void MenuItemImage::selected(bool on) {
    // With one picture there is nothing to swap, and hiding it would leave the item blank.
    if (!selected_ || !normal_) return;
    selected_->setVisible(on);
    normal_->setVisible(!on);
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    auto cb = callback_;  // the callback may replace this item's pictures or remove it
    cb(this);
}

}  // namespace eng
