#pragma once
// A picture on the screen. Its size is the picture's (or the picture rectangle's).
#include <string>

#include "engine/io/TextureCache.h"
#include "engine/nodes/Node.h"

namespace eng {

class Sprite : public Node {
public:
    Sprite();
    /// A sprite showing the picture; a missing picture gives an empty sprite (and a
    /// "missing" event), never nullptr.
    static std::shared_ptr<Sprite> create(const std::string& picture);
    static std::shared_ptr<Sprite> create();

    /// Changes the picture; the sprite takes the new picture's size.
    void setTexture(const std::string& picture);
    const std::string& getTextureName() const { return name_; }
    const TexturePtr& getTexture() const { return texture_; }
    /// The part of the picture shown, in picture pixels from its top-left corner.
    void setTextureRect(const Rect& r);
    const Rect& getTextureRect() const { return rect_; }

private:
    std::string name_;
    TexturePtr texture_;
    Rect rect_;
};

}  // namespace eng
