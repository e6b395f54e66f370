/*
 * Builds the actions behind the act:: functions, as private classes that turn time into changes on
 * a node. A frame enters through step on the outermost action; an Interval turns it into a
 * progress t, and composites turn t back into seconds on their own clock and drive their parts by
 * update or finish. Forever differs in that it steps its body. start has to come before update,
 * because it records the values a change begins from. A callback may cancel the whole tree in the
 * middle of an update, so composites look at cancelled_ before going on to another part.
 */
#include "engine/actions/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Interval.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"

namespace eng::act {
namespace {

class Wait final : public Interval {
public:
    using Interval::Interval;
    void update(double) override {}
    ActionPtr clone() const override { return std::make_shared<Wait>(duration_); }
};

class Call final : public Interval {
public:
    // With a length of 0 the first step is also the last: update gets 1.0 and the whole dt comes
    // back as leftover.
    explicit Call(std::function<void()> fn) : Interval(0), fn_(std::move(fn)) {}
    void start(Node* target) override {
        Interval::start(target);
        fired_ = false;
    }
    void update(double t) override {
        // Fires once per start, and never for a node that is gone or has left.
        if (t < 1.0 || fired_ || !target_ || !target_->isRunning()) return;
        // Set before the call, because done_ turns true only after update returns; a step made
        // from inside fn would otherwise fire it again.
        fired_ = true;
        auto fn = fn_;  // the call may stop this very action
        fn();
    }
    ActionPtr clone() const override { return std::make_shared<Call>(fn_); }

private:
    std::function<void()> fn_;
    bool fired_ = false;
};

// An empty list gives 0, so a sequence without parts is done at its first step.
double totalOf(const std::vector<ActionPtr>& v) {
    double d = 0;
    for (auto& a : v) d += a->duration();
    return d;
}

double longestOf(const std::vector<ActionPtr>& v) {
    double d = 0;
    for (auto& a : v) d = std::max(d, a->duration());
    return d;
}

// A composite or an easing drives its parts by their progress, so it takes only
// Intervals of finite length: an endless part (forever, a timeline) would never let
// the rest run, and any other action has no progress to drive.
bool drivable(const ActionPtr& a) {
    // The null test comes first, since duration() is called through the pointer.
    return a && std::isfinite(a->duration()) && dynamic_cast<const Interval*>(a.get()) != nullptr;
}

// Every part of a composite and the action inside an easing passed drivable().
Interval* asInterval(const ActionPtr& a) { return static_cast<Interval*>(a.get()); }

// Runs its parts in turn on one clock. current_ is the part in progress, started_ tells whether it
// was started since it became current, and begins_ holds each part's offset in seconds: parts of
// 1, 0 and 2 seconds give 0, 1, 1 and a duration of 3.
class Sequence final : public Interval {
public:
    // The base is built before parts_, so totalOf still sees the full list before it is moved
    // away.
    explicit Sequence(std::vector<ActionPtr> parts) : Interval(totalOf(parts)), parts_(std::move(parts)) {
        double t = 0;
        for (auto& p : parts_) {
            begins_.push_back(t);
            t += p->duration();
        }
    }
    // Parts are not started here but when their turn comes, so a move in second place begins from
    // where the first one left the node.
    void start(Node* target) override {
        Interval::start(target);
        current_ = 0;
        started_ = false;
    }
    // Parts that have not begun are flagged too; their own start clears the flag when the sequence
    // is run again.
    void cancel() override {
        Interval::cancel();
        for (auto& p : parts_) p->cancel();
    }
    // With parts of 1 and 2 seconds, t = 0.5 gives at = 1.5: the first part ends at 1 and is
    // finished, the second is started and gets (1.5 - 1) / 2 = 0.25. A long frame thus finishes
    // several parts in order within one call.
    void update(double t) override {
        const double at = t * duration_;
        // An easing may bring time back into an earlier part: start that one again.
        while (current_ > 0 && at < begins_[current_] - kEpsilon) {
            --current_;
            started_ = false;
        }
        while (current_ < parts_.size()) {
            Interval* part = asInterval(parts_[current_]);
            if (!started_) {
                part->start(target_);
                started_ = true;
            }
            double end = begins_[current_] + part->duration();
            if (at >= end - kEpsilon) {
                part->finish();
                // The part may have run a callback that cancelled this sequence; going on would
                // start the next part on a null target.
                if (cancelled_) return;
                ++current_;
                started_ = false;
                continue;
            }
            // The test on the duration keeps a part without length from dividing by zero.
            double local = part->duration() > 0 ? (at - begins_[current_]) / part->duration() : 1.0;
            // A part ends up to kEpsilon early, so the next one may be reached slightly before its
            // begin and local would be just below 0.
            part->update(std::max(0.0, local));
            return;
        }
    }
    // The parts hold progress and a target of their own, so a copy needs its own parts as well.
    ActionPtr clone() const override {
        std::vector<ActionPtr> c;
        for (auto& p : parts_) c.push_back(p->clone());
        return std::make_shared<Sequence>(std::move(c));
    }

private:
    std::vector<ActionPtr> parts_;
    std::vector<double> begins_;
    std::size_t current_ = 0;
    bool started_ = false;
};

// Starts its parts together and ends each at its own length. With parts of 1 and 4 seconds, t =
// 0.5 gives at = 2: the first is finished and the second gets 2 / 4 = 0.5.
class Spawn final : public Interval {
public:
    explicit Spawn(std::vector<ActionPtr> parts) : Interval(longestOf(parts)), parts_(std::move(parts)) {}
    void start(Node* target) override {
        Interval::start(target);
        for (auto& p : parts_) p->start(target);
    }
    void cancel() override {
        Interval::cancel();
        for (auto& p : parts_) p->cancel();
    }
    void update(double t) override {
        const double at = t * duration_;
        for (auto& p : parts_) {
            Interval* part = asInterval(p);
            // A part that has ended no longer writes to the node while the longer ones run on.
            if (part->isDone()) continue;
            if (at >= part->duration() - kEpsilon)
                part->finish();
            else
                part->update(at / part->duration());
            // A callback in this part may have cancelled the spawn, and with it the parts still to
            // come.
            if (cancelled_) return;
        }
    }
    ActionPtr clone() const override {
        std::vector<ActionPtr> c;
        for (auto& p : parts_) c.push_back(p->clone());
        return std::make_shared<Spawn>(std::move(c));
    }

private:
    std::vector<ActionPtr> parts_;
};

// Runs one body several times by starting it again, not by cloning it, so a relative move goes on
// from where the last pass ended. loops_ counts the finished passes.
class Repeat final : public Interval {
public:
    Repeat(ActionPtr body, unsigned times)
        : Interval(body->duration() * times), body_(std::move(body)), times_(times) {}
    void start(Node* target) override {
        Interval::start(target);
        loops_ = 0;
        // With times_ at 0 the body is started here, but update's loop is never entered.
        body_->start(target);
    }
    void cancel() override {
        Interval::cancel();
        body_->cancel();
    }
    // A body of 2 seconds run 3 times lasts 6. At t = 0.5, at is 3: the first pass ends at 2 and
    // is finished, the body starts again, and the second pass gets (3 - 2) / 2 = 0.5.
    void update(double t) override {
        Interval* body = asInterval(body_);
        const double len = body->duration();
        const double at = t * duration_;
        while (loops_ < times_) {
            double end = (loops_ + 1) * len;
            if (at < end - kEpsilon || (len <= 0 && t < 1.0)) {
                body->update(len > 0 ? (at - loops_ * len) / len : 0.0);
                return;
            }
            body->finish();
            if (cancelled_) return;
            // There is no restart after the last pass: an Animate, for one, shows its first
            // picture on start and would lose its last one.
            if (++loops_ < times_) body->start(target_);
            if (len <= 0) return;  // a body that takes no time runs once a frame at most
        }
    }
    ActionPtr clone() const override { return std::make_shared<Repeat>(body_->clone(), times_); }

private:
    ActionPtr body_;
    unsigned times_;
    unsigned loops_ = 0;
};

// An Action and no Interval, as there is no length to take a fraction of; drivable() therefore
// turns it down.
class Forever final : public Action {
public:
    explicit Forever(ActionPtr body) : body_(std::move(body)) {}
    void start(Node* target) override {
        Action::start(target);
        body_->start(target);
    }
    void cancel() override {
        Action::cancel();
        body_->cancel();
    }
    // With a body of 0.1 seconds and a dt of 0.25, the first pass leaves 0.15, the second 0.05,
    // and the third is still running when the loop ends.
    double step(double dt) override {
        // Each pass of the body gets what the last one left of the frame.
        while (!cancelled_) {
            double left = body_->step(dt);
            // The cancel test must come before the restart, because start would clear the body's
            // own cancelled flag and bring it back to life.
            if (cancelled_ || !body_->isDone()) break;
            body_->start(target_);
            // A body that hands back all of dt took no time, and looping on it would never end;
            // what is left of the frame is dropped.
            if (left <= Interval::kEpsilon || left >= dt) break;
            dt = left;
        }
        return 0;
    }
    bool isDone() const override { return false; }
    double duration() const override { return kForever; }
    ActionPtr clone() const override { return std::make_shared<Forever>(body_->clone()); }

private:
    ActionPtr body_;
};

// Serves both moveTo and moveBy; relative_ decides whether to_ is a place or an offset.
class MoveTo final : public Interval {
public:
    MoveTo(double d, Vec2 to, bool relative) : Interval(d), to_(to), relative_(relative) {}
    void start(Node* target) override {
        Interval::start(target);
        // Read at start and not when built, so an action can be made long before the node reaches
        // its place.
        from_ = target ? target->getPosition() : Vec2{};
    }
    void update(double t) override {
        if (!target_) return;
        // From x = 10 with a relative to_ of 5, dest is 15, and t = 0.5 puts the node at 12.5. t
        // is not clamped, so a progress above 1 carries the node past dest.
        Vec2 dest = relative_ ? from_ + to_ : to_;
        target_->setPosition(from_ + (dest - from_) * static_cast<float>(t));
    }
    ActionPtr clone() const override { return std::make_shared<MoveTo>(duration_, to_, relative_); }

private:
    Vec2 to_, from_;
    bool relative_;
};

class ScaleTo final : public Interval {
public:
    ScaleTo(double d, float sx, float sy) : Interval(d), sx_(sx), sy_(sy) {}
    void start(Node* target) override {
        Interval::start(target);
        if (target) {
            fx_ = target->getScaleX();
            fy_ = target->getScaleY();
        }
    }
    void update(double t) override {
        if (!target_) return;
        float k = static_cast<float>(t);
        // Each axis is blended on its own: x going from 1 to 3 is at 2 for t = 0.5, whatever y
        // does.
        target_->setScale(fx_ + (sx_ - fx_) * k, fy_ + (sy_ - fy_) * k);
    }
    ActionPtr clone() const override { return std::make_shared<ScaleTo>(duration_, sx_, sy_); }

private:
    float sx_, sy_, fx_ = 1, fy_ = 1;
};

class FadeTo final : public Interval {
public:
    FadeTo(double d, std::uint8_t to) : Interval(d), to_(to) {}
    void start(Node* target) override {
        Interval::start(target);
        from_ = target ? target->getOpacity() : 0;
    }
    void update(double t) override {
        if (!target_) return;
        // Clamped because the result is narrowed to 8 bits, where an overshoot to 300 would wrap
        // to 44. From 255 to 0, t = 0.5 gives 127.5, which is rounded to 128.
        double o = from_ + (to_ - from_) * std::clamp(t, 0.0, 1.0);
        target_->setOpacity(static_cast<std::uint8_t>(std::lround(o)));
    }
    ActionPtr clone() const override { return std::make_shared<FadeTo>(duration_, to_); }

private:
    int to_, from_ = 0;
};

class ProgressTo final : public Interval {
public:
    ProgressTo(double d, float to) : Interval(d), to_(to) {}
    void start(Node* target) override {
        Interval::start(target);
        // On a node of another type bar_ is null, and the action only lets its time pass.
        bar_ = dynamic_cast<ProgressTimer*>(target);
        from_ = bar_ ? bar_->getPercentage() : 0;
    }
    void update(double t) override {
        if (bar_) bar_->setPercentage(static_cast<float>(from_ + (to_ - from_) * std::clamp(t, 0.0, 1.0)));
    }
    ActionPtr clone() const override { return std::make_shared<ProgressTo>(duration_, to_); }

private:
    ProgressTimer* bar_ = nullptr;
    float to_, from_ = 0;
};

class TintTo final : public Interval {
public:
    TintTo(double d, Color3B to) : Interval(d), to_(to) {}
    void start(Node* target) override {
        Interval::start(target);
        if (target) from_ = target->getColor();
    }
    void update(double t) override {
        if (!target_) return;
        // Clamped as in FadeTo, because mix narrows each channel to 8 bits. A channel going from
        // 200 to 100 is at 175 for k = 0.25.
        double k = std::clamp(t, 0.0, 1.0);
        auto mix = [k](int a, int b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * k)); };
        target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
    }
    ActionPtr clone() const override { return std::make_shared<TintTo>(duration_, to_); }

private:
    Color3B to_, from_;
};

class RotateBy final : public Interval {
public:
    RotateBy(double d, float deg) : Interval(d), deg_(deg) {}
    void start(Node* target) override {
        Interval::start(target);
        from_ = target ? target->getRotation() : 0;
    }
    void update(double t) override {
        // Worked out from from_ each time and not added up, so the number of frames does not
        // change the final angle.
        if (target_) target_->setRotation(from_ + deg_ * static_cast<float>(t));
    }
    ActionPtr clone() const override { return std::make_shared<RotateBy>(duration_, deg_); }

private:
    float deg_, from_ = 0;
};

// Four parabolas that meet at the value 1, with dips to 0.75, 0.9375 and 0.984375 between the
// joints. For t = 0.5 the second applies: t becomes -0.125 / 2.75, its square times 7.5625 is
// 0.015625, and the result is 0.765625.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// Bends the progress before passing it on. The inner action is driven by update alone, so its own
// elapsed_ and done_ do not move; the easing keeps the time.
class Ease final : public Interval {
public:
    enum Kind { BounceInOut, CubicIn };
    Ease(ActionPtr inner, Kind kind) : Interval(inner->duration()), inner_(std::move(inner)), kind_(kind) {}
    void start(Node* target) override {
        Interval::start(target);
        inner_->start(target);
    }
    void cancel() override {
        Interval::cancel();
        inner_->cancel();
    }
    void update(double t) override {
        double e = t;
        if (kind_ == CubicIn) {
            e = t * t * t;
        } else if (t < 0.5) {
            // The first half is the bounce run backwards and the second half runs it forwards,
            // each at half height: t = 0.25 gives (1 - 0.765625) / 2 = 0.1171875, and t = 0.75
            // gives 0.8828125.
            e = (1 - bounceOut(1 - t * 2)) * 0.5;
        } else {
            e = bounceOut(t * 2 - 1) * 0.5 + 0.5;
        }
        // The end is passed as exactly 1.0, because rounding in the curve could stop just short
        // and a Call does not fire below 1.
        asInterval(inner_)->update(t >= 1.0 ? 1.0 : e);
    }
    ActionPtr clone() const override { return std::make_shared<Ease>(inner_->clone(), kind_); }

private:
    ActionPtr inner_;
    Kind kind_;
};

class Animate final : public Interval {
public:
    Animate(std::vector<std::string> frames, double frameTime)
        : Interval(frameTime * frames.size()), frames_(std::move(frames)), frameTime_(frameTime) {}
    void start(Node* target) override {
        Interval::start(target);
        // No index equals -1, so the first update after a start sets a texture even when the
        // action is run again.
        shown_ = -1;
        update(0);  // the first picture shows from the start, not a frame later
    }
    void update(double t) override {
        auto* sprite = dynamic_cast<Sprite*>(target_);
        // The test for an empty list also keeps the clamp below from getting an upper bound of -1.
        if (!sprite || frames_.empty()) return;
        int n = static_cast<int>(frames_.size());
        // With 4 pictures, t = 0.5 shows index 2, and t = 1 would give 4 and is held at 3.
        // kEpsilon keeps a product just under a whole number from showing the old picture for
        // another frame.
        int i = std::clamp(static_cast<int>(t * n + Interval::kEpsilon), 0, n - 1);
        if (i != shown_) {
            shown_ = i;
            sprite->setTexture(frames_[i]);
        }
    }
    ActionPtr clone() const override { return std::make_shared<Animate>(frames_, frameTime_); }

private:
    std::vector<std::string> frames_;
    double frameTime_;
    int shown_ = -1;
};

// A part a composite cannot drive is dropped there rather than wedging the whole chain.
std::vector<ActionPtr> drivableOnly(std::vector<ActionPtr> v) {
    std::erase_if(v, [](const ActionPtr& a) { return !drivable(a); });
    return v;
}

// An action an easing cannot drive is handed back as it is, as repeat does.
ActionPtr eased(ActionPtr a, Ease::Kind kind) {
    // A null action fails the test too and comes back as null.
    if (!drivable(a)) return a;
    return std::make_shared<Ease>(std::move(a), kind);
}

}  // namespace

ActionPtr wait(double seconds) { return std::make_shared<Wait>(seconds); }
ActionPtr call(std::function<void()> fn) { return std::make_shared<Call>(std::move(fn)); }
// The parts are taken as they are and not cloned, so one action handed to two composites would
// have a single progress for both.
ActionPtr sequence(std::vector<ActionPtr> actions) { return std::make_shared<Sequence>(drivableOnly(std::move(actions))); }
ActionPtr spawn(std::vector<ActionPtr> actions) { return std::make_shared<Spawn>(drivableOnly(std::move(actions))); }
ActionPtr repeat(ActionPtr action, unsigned times) {
    // An endless action would not reach a second pass anyway, so it runs as it is.
    if (!drivable(action)) return action;
    return std::make_shared<Repeat>(std::move(action), times);
}
ActionPtr forever(ActionPtr action) { return std::make_shared<Forever>(std::move(action)); }
ActionPtr moveTo(double s, Vec2 to) { return std::make_shared<MoveTo>(s, to, false); }
ActionPtr moveBy(double s, Vec2 delta) { return std::make_shared<MoveTo>(s, delta, true); }
ActionPtr scaleTo(double s, float scale) { return std::make_shared<ScaleTo>(s, scale, scale); }
ActionPtr scaleTo(double s, float sx, float sy) { return std::make_shared<ScaleTo>(s, sx, sy); }
ActionPtr fadeTo(double s, std::uint8_t o) { return std::make_shared<FadeTo>(s, o); }
ActionPtr tintTo(double s, Color3B c) { return std::make_shared<TintTo>(s, c); }
ActionPtr progressTo(double seconds, float percent) { return std::make_shared<ProgressTo>(seconds, percent); }
ActionPtr rotateBy(double s, float deg) { return std::make_shared<RotateBy>(s, deg); }
ActionPtr bounceInOut(ActionPtr a) { return eased(std::move(a), Ease::BounceInOut); }
ActionPtr cubicIn(ActionPtr a) { return eased(std::move(a), Ease::CubicIn); }
ActionPtr animate(std::vector<std::string> pictures, double frameTime) {
    return std::make_shared<Animate>(std::move(pictures), frameTime);
}

}  // namespace eng::act
