/*
 * Turns a touch into the press and the action of a menu item. The listener registered in the
 * constructor finds the item under the finger with itemAt() and keeps it in selected_, which
 * follows the finger until the touch ends or is cancelled.
 */
#include "engine/nodes/Menu.h"

#include "engine/events/EventDispatcher.h"

namespace eng {

Menu::Menu() {
    TouchListener l;
    l.swallow = true;
    l.onBegan = [this](Touch& t) {
        if (!enabled_ || !isVisibleInTree()) return false;
        MenuItemImage* item = itemAt(t.location);
        selected_ = item;
        if (!item) return false;
        item->selected(true);
        return true;
    };
    l.onMoved = [this](Touch& t) {
        MenuItemImage* now = itemAt(t.location);
        MenuItemImage* was = selected_.get();
        if (now == was) return;
        if (was) was->selected(false);
        selected_ = now;
        if (now) now->selected(true);
    };
    // Whatever is under the finger last runs, even if the touch began on another item; off every
    // item, selected_ is empty and nothing runs.
    l.onEnded = [this](Touch&) {
        MenuItemImage* item = selected_.get();
        selected_ = nullptr;
        if (!item) return;
        item->selected(false);
        if (enabled_) item->activate();
    };
    l.onCancelled = [this](Touch&) {
        if (auto* item = selected_.get()) item->selected(false);
        selected_ = nullptr;
    };
    EventDispatcher::instance().addTouch(std::move(l), this);
}

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<MenuItemImage>> items) {
    auto m = std::make_shared<Menu>();
    m->init();
    for (auto& i : items) m->addChild(i);
    return m;
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    const auto& kids = getChildren();
    // Goes backwards through drawing order, so of two overlapping items the one drawn on top wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->getBoundingBox().containsPoint(p)) return item;
    }
    return nullptr;
}

}  // namespace eng
