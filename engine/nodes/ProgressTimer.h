#pragma once
// A bar that shows part of its picture: 0 % shows nothing, 100 % all of it. The node
// keeps the picture's full size (so it sits where the whole picture would); the part
// shown grows from the midpoint along the change rate, for a horizontal bar grown
// from its left end: midpoint (0, 0.5), change rate (1, 0).
#include "engine/nodes/Sprite.h"

namespace eng {

class ProgressTimer : public Sprite {
public:
    static std::shared_ptr<ProgressTimer> create(const std::string& picture);

    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Vec2 getBarChangeRate() const { return rate_; }
    /// 0 … 100 (clamped).
    void setPercentage(float p);
    float getPercentage() const { return percent_; }

    /// The part of the content rectangle shown now, in the node's own space.
    Rect shownRect() const;

private:
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percent_ = 0;
};

}  // namespace eng
