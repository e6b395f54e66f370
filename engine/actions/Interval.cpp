/*
 * Turns seconds into progress: step adds up time and calls update, while finish jumps to the end.
 */
#include "engine/actions/Interval.h"

#include <algorithm>

namespace eng {

void Interval::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

double Interval::step(double dt) {
    if (done_ || cancelled_) return dt;
    elapsed_ += dt;
    bool last = elapsed_ >= duration_ - kEpsilon;
    update(last ? 1.0 : elapsed_ / duration_);
    // A callback in update may have cancelled the action, which then does not count as done.
    if (last && !cancelled_) done_ = true;
    // With a duration of 1, going from 0.9 by 0.25 leaves 0.15.
    return last ? std::max(0.0, elapsed_ - duration_) : 0.0;
}

void Interval::finish() {
    if (done_ || cancelled_) return;
    elapsed_ = duration_;
    update(1.0);
    if (!cancelled_) done_ = true;
}

}  // namespace eng
