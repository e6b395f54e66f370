#pragma once
// An action changes its target node over time. Actions belong to the node they run on:
// they step only while the node is in a running scene, and they die with it.
//
// Timing rule, decided once here: `step(dt)` consumes what it needs of `dt` and returns
// the leftover, so a sequence hands the rest of a long frame to its next step and a
// long frame may finish several steps, each firing once, in order.
#include <limits>
#include <memory>

namespace eng {

class Node;

class Action : public std::enable_shared_from_this<Action> {
public:
    virtual ~Action() = default;

    /// Binds the action to its node and resets its progress.
    virtual void start(Node* target);
    /// Advances by dt seconds; returns the time not used (0 while still running).
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    /// Seconds from start to done; infinity for actions that never end.
    virtual double duration() const = 0;
    /// Stops silently (no callbacks); composites pass it on to their parts.
    virtual void cancel();
    /// A fresh copy that can run on another node (repeats restart their body this way).
    virtual std::shared_ptr<Action> clone() const = 0;

    bool isCancelled() const { return cancelled_; }
    Node* target() const { return target_; }

    static constexpr double kForever = std::numeric_limits<double>::infinity();

protected:
    Node* target_ = nullptr;
    bool cancelled_ = false;
};

using ActionPtr = std::shared_ptr<Action>;

}  // namespace eng
