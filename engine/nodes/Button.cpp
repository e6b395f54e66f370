/*
 * Turns touches on a picture into events for one handler. The constructor registers a swallowing
 * listener whose began step decides whether the touch is taken, and every phase then goes through
 * the same report step.
 */
#include "engine/nodes/Button.h"

#include "engine/events/EventDispatcher.h"

namespace eng {

Button::Button() {
    TouchListener l;
    l.swallow = true;
    l.onBegan = [this](Touch& t) {
        if (!enabled_ || !isVisibleInTree() || !hit(t.location)) return false;
        report(TouchEventType::Began);
        return true;
    };
    // Later phases check neither position nor the enabled flag, so an end outside the button is
    // still reported as Ended.
    l.onMoved = [this](Touch&) { report(TouchEventType::Moved); };
    l.onEnded = [this](Touch&) { report(TouchEventType::Ended); };
    l.onCancelled = [this](Touch&) { report(TouchEventType::Canceled); };
    EventDispatcher::instance().addTouch(std::move(l), this);
}

std::shared_ptr<Button> Button::create(const std::string& picture) {
    auto b = std::make_shared<Button>();
    b->setTexture(picture);
    return b;
}

bool Button::hit(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

void Button::report(TouchEventType type) {
    if (!handler_) return;
    auto h = handler_;  // the handler may remove this button's listeners
    h(this, type);
}

}  // namespace eng
