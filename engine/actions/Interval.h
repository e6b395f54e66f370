#pragma once
// A finite action driven by its progress t in [0, 1]: the base of waits, moves,
// fades, sequences and the easings that remap t.
#include "engine/actions/Action.h"

namespace eng {

class Interval : public Action {
public:
    explicit Interval(double duration) : duration_(duration < 0 ? 0 : duration) {}

    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override { return duration_; }

    /// Applies progress t (0 … 1; an easing may overshoot either way).
    virtual void update(double t) = 0;
    /// Ends at once as if the last frame had come (callbacks fire).
    void finish();

    static constexpr double kEpsilon = 1e-6;

protected:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace eng
