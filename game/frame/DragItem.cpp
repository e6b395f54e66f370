#include "game/frame/DragItem.h"

#include "engine/actions/Actions.h"
#include "game/base/Animations.h"

namespace act = eng::act;

static constexpr double kHomeTrip = 0.5;

DragItem::DragItem(eng::Node* item, std::vector<eng::Node*> targets, eng::Vec2 home, Hooks hooks)
    : item_(item), targets_(std::move(targets)), home_(home), hooks_(std::move(hooks)) {}

DragItem& DragItem::pickUpFrom(TapTarget where) {
    pickUp_ = where;
    return *this;
}

DragItem& DragItem::measuredThroughParent() {
    throughParent_ = true;
    return *this;
}

bool DragItem::toItemSpace(eng::Vec2 world, eng::Vec2& out) const {
    // A stand-in from a failed lookup has no parent: it can never be touched.
    if (!item_ || !item_->getParent()) return false;
    out = item_->getParent()->convertToNodeSpace(world);
    return true;
}

eng::Rect DragItem::itemBox() const {
    return throughParent_ ? Animations::getChildRect(item_->getParent(), item_) : item_->getBoundingBox();
}

bool DragItem::press(eng::Vec2 world) {
    eng::Vec2 p;
    if (!enabled || !toItemSpace(world, p)) return false;
    const bool hit = pickUp_ ? pickUp_->hitWorld(world) : item_->getBoundingBox().containsPoint(p);
    if (!hit) return false;
    // Caught on its way home: the trip and the hint waiting at its end stop, or they
    // would pull the item from under the finger and replay the hint mid-drag.
    item_->stopAllActions();
    dragging = true;
    if (hooks_.pickedUp) hooks_.pickedUp();
    return true;
}

bool DragItem::move(eng::Vec2 world) {
    eng::Vec2 p;
    if (!dragging || !toItemSpace(world, p)) return false;
    item_->setPosition(p);
    if (hooks_.moved) hooks_.moved();
    const eng::Rect box = itemBox();
    for (eng::Node* target : targets_) {
        if (!target || !box.intersectsRect(target->getBoundingBox())) continue;
        if (hooks_.rubbed) {
            if (hooks_.rubbed(target)) enabled = dragging = false;
        } else {
            enabled = dragging = false;
            if (hideOnDrop) item_->setVisible(false);
            if (hooks_.dropped) hooks_.dropped();
        }
        break;  // one target a move, the first one met
    }
    return true;
}

bool DragItem::release() {
    if (!dragging) return false;
    dragging = false;
    if (hooks_.letGo) hooks_.letGo();
    sendHome(hooks_.backHome);
    return true;
}

void DragItem::sendHome(std::function<void()> then) {
    if (!item_) return;
    item_->runAction(act::sequence({act::moveTo(kHomeTrip, home_), act::call([then = std::move(then)] {
                                        if (then) then();
                                    })}));
}
