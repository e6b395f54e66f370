/*
 * Keeps a node's content size equal to the picture, or the part of it, being shown.
 */
#include "engine/nodes/Sprite.h"

namespace eng {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& picture) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(picture);
    return s;
}

void Sprite::setTexture(const std::string& picture) {
    if (isStandIn()) return;
    // This is the sprite's own name_, which hides the one in Node; the name used for lookups does
    // not change.
    name_ = picture;
    texture_ = TextureCache::instance().get(picture);
    Size sz = texture_ ? texture_->size : Size();
    rect_ = Rect(0, 0, sz.width, sz.height);
    setContentSize(sz);
}

void Sprite::setTextureRect(const Rect& r) {
    rect_ = r;
    setContentSize(r.size);
}

}  // namespace eng
