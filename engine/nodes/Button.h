#pragma once
// A button widget from a scene-description file. It takes a touch that begins on it
// (while it is enabled and visible) and reports every phase of that touch.
#include <functional>

#include "engine/nodes/Sprite.h"

namespace eng {

class Button : public Sprite {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using Handler = std::function<void(Node* sender, TouchEventType type)>;

    Button();
    static std::shared_ptr<Button> create(const std::string& picture);

    void addTouchEventListener(Handler h) { handler_ = std::move(h); }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

private:
    bool hit(Vec2 world) const;
    void report(TouchEventType type);

    Handler handler_;
    bool enabled_ = true;
};

}  // namespace eng
