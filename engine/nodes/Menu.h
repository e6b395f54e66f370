#pragma once
// Holds menu items and answers touches for them: a touch that begins on an enabled
// item is taken, and the item's action runs when the touch ends on it.
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/MenuItemImage.h"

namespace eng {

class Menu : public Layer {
public:
    Menu();
    static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<MenuItemImage>> items);

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

private:
    MenuItemImage* itemAt(Vec2 world) const;

    bool enabled_ = true;
    NodeHandle<MenuItemImage> selected_;  // the item may go while the finger is down
};

}  // namespace eng
