/*
 * Declares a node that a menu presses through selected() and runs through activate().
 */
#pragma once
// A menu entry shown as a picture, with a second picture while it is pressed.
#include <functional>

#include "engine/nodes/Sprite.h"

namespace eng {

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    MenuItemImage();
    static std::shared_ptr<MenuItemImage> create(const std::string& normal, const std::string& selected, Callback cb);

    void setNormalImage(std::shared_ptr<Sprite> s);
    void setSelectedImage(std::shared_ptr<Sprite> s);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selected_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }

    // A disabled item is passed over by the menu's search, and activate() does nothing on it.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void selected(bool on);
    void activate();

private:
    // Both point at children owned by this node, so replace them through the setters, which keep
    // pointer and child list together.
    Sprite* normal_ = nullptr;
    Sprite* selected_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
};

}  // namespace eng
