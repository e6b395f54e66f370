#include "engine/nodes/ProgressTimer.h"

#include <algorithm>

namespace eng {

std::shared_ptr<ProgressTimer> ProgressTimer::create(const std::string& picture) {
    auto p = std::make_shared<ProgressTimer>();
    p->setTexture(picture);
    return p;
}

void ProgressTimer::setPercentage(float p) { percent_ = std::clamp(p, 0.f, 100.f); }

Rect ProgressTimer::shownRect() const {
    const Size size = getContentSize();
    const float k = percent_ / 100.f;
    // Along an axis the rate switches on, the shown part is k of the length, spread
    // around the midpoint as far as the edges allow; along the others it is whole.
    auto span = [k](float length, float mid, float rate, float& from, float& to) {
        const float shown = length * (1 - rate * (1 - k));
        from = std::clamp(mid * length - shown * mid, 0.f, length);
        to = std::clamp(from + shown, 0.f, length);
    };
    float x0, x1, y0, y1;
    span(size.width, midpoint_.x, std::clamp(rate_.x, 0.f, 1.f), x0, x1);
    span(size.height, midpoint_.y, std::clamp(rate_.y, 0.f, 1.f), y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace eng
