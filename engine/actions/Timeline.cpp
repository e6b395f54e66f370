/*
 * Plays keyframed animations on a node and those below it. play picks an animation and shows its
 * first frame; after that each step moves frame_ on, and apply works out every track's value and
 * writes it to the track's node. The nodes found are kept in bound_, one entry a track, so bound_
 * has to be reset by rebind whenever the animation or the target changes. Tracks without a node
 * are looked for again only after the target's namesVersion() has changed.
 */
#include "engine/actions/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/NumberCast.h"
#include "engine/base/Trace.h"
#include "engine/nodes/Sprite.h"

namespace eng {

const Animation* TimelineData::find(const std::string& name) const {
    for (auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Null data becomes an empty set, so the other methods can use data_ without a test.
Timeline::Timeline(std::shared_ptr<const TimelineData> data)
    : data_(data ? std::move(data) : std::make_shared<const TimelineData>()) {}

// The copy shares the read-only data but has its own playback state, and stands still until play
// is called on it.
std::shared_ptr<Action> Timeline::clone() const { return std::make_shared<Timeline>(data_); }

void Timeline::start(Node* target) {
    Action::start(target);
    // The nodes kept so far were found below the former target. Emptying bound_ makes apply size
    // it again and look the names up anew.
    nodes_.clear();
    rebind(0);
}

void Timeline::cancel() {
    Action::cancel();
    playing_ = false;
    nodes_.clear();
    rebind(0);
}

void Timeline::rebind(std::size_t tracks) {
    bound_.assign(tracks, Bound{});
    // missing_ counts flagged entries of bound_, so the two are reset together.
    missing_ = 0;
}

void Timeline::play(const std::string& name, bool loop) {
    const Animation* a = data_->find(name);
    if (!a) {
        Trace::instance().missing("animation", data_->file + ":" + name);
        return;
    }
    if (cancelled_) {
        // Its node's stopAllActions() ended it: nothing would move, so the trace must not say it plays.
        log("timeline %s does not run any more (its node's actions were stopped); %s is not played",
            data_->file.c_str(), name.c_str());
        Trace::instance().missing("timeline", data_->file + ":" + name);
        return;
    }
    Trace::instance().found("animation", data_->file + ":" + name);
    Trace::instance().record("timeline", {{"file", data_->file}, {"anim", name}, {"loop", loop}});
    // Playing the same animation again keeps the nodes already found.
    if (anim_ != a) rebind(a->tracks.size());
    anim_ = a;
    loop_ = loop;
    frame_ = a->from;
    playing_ = true;
    apply(*a, frame_, true);
}

void Timeline::gotoFrameAndPause(int frame) {
    Trace::instance().record("timeline-pause", {{"file", data_->file}, {"frame", static_cast<std::int64_t>(frame)}});
    playing_ = false;
    anim_ = nullptr;
    rebind(0);
    frame_ = frame;
    // Ranges may overlap: each animation holding the frame is applied in the order of the data, so
    // a later one wins on a shared property. Nodes are resolved by name here, because bound_ fits
    // the tracks of one animation only.
    for (auto& a : data_->animations)
        if (frame >= a.from && frame <= a.to) apply(a, frame, false);
}

double Timeline::step(double dt) {
    if (!playing_ || !anim_ || cancelled_) return 0;
    frame_ += dt * data_->fps;
    if (frame_ >= anim_->to) {
        double len = anim_->to - anim_->from;
        if (loop_ && len > 0) {
            // With a range of 10 to 30, a frame of 35 wraps to 10 + fmod(25, 20) = 15, so time
            // past the end is not lost. The test on len keeps fmod from a zero divisor.
            frame_ = anim_->from + std::fmod(frame_ - anim_->from, len);
        } else {
            // Held at the end so that the apply below still shows the last frame before playback
            // stops.
            frame_ = anim_->to;
            playing_ = false;
        }
    }
    apply(*anim_, frame_, true);
    return 0;
}

Node* Timeline::resolve(const std::string& name) {
    if (!target_) return nullptr;
    if (name.empty() || name == target_->getName()) return target_;
    auto it = nodes_.find(name);
    if (it != nodes_.end())
        if (Node* n = it->second.get()) return n;
    // Reached also when the remembered node has died, so a new node of the same name takes its
    // place.
    Node* n = target_->findDescendant(name);
    if (!n) {
        // One report a name, since a missing node may be asked for many times.
        if (!reported_[name]) {
            reported_[name] = true;
            Trace::instance().missing("node", data_->file + ":" + name);
        }
        return nullptr;
    }
    Trace::instance().found("node", name);
    nodes_[name] = NodeHandle<Node>(n);
    return n;
}

// Needs a target and a bound_ that fits a's tracks; apply sees to both before the call.
void Timeline::findMissing(const Animation& a) {
    wanted_.clear();
    // Tracks that share a name share one entry, so left counts names and the walk can stop once
    // each has its node.
    for (std::size_t i = 0; i < bound_.size(); ++i)
        if (bound_[i].missing) wanted_.emplace(a.tracks[i].node, nullptr);
    // The first node of each name in the order findDescendant goes, so each track gets
    // the node a search of its own name would have found.
    std::size_t left = wanted_.size();
    auto walk = [this, &left](auto& self, const Node& parent) -> void {
        for (auto& c : parent.getChildren()) {
            if (left == 0) return;
            if (auto it = wanted_.find(c->getName()); it != wanted_.end() && !it->second) {
                it->second = c.get();
                --left;
            }
            self(self, *c);
        }
    };
    walk(walk, *target_);
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        Bound& b = bound_[i];
        if (!b.missing) continue;
        const std::string& name = a.tracks[i].node;
        // The walk starts below the target, so a track bearing the target's own name is answered
        // here.
        Node* n = name == target_->getName() ? target_ : wanted_.find(name)->second;
        if (!n) continue;
        // When several tracks name one node, the first records it as found and the others see a
        // live handle.
        if (n != target_ && !nodes_[name].alive()) {
            Trace::instance().found("node", name);
            nodes_[name] = NodeHandle<Node>(n);
        }
        b = {n, NodeHandle<Node>(n), false};
        --missing_;
    }
}

void Timeline::apply(const Animation& a, double frame, bool bound) {
    if (bound && bound_.size() != a.tracks.size()) rebind(a.tracks.size());
    // A node that has come since it was missed is found, as the names always were.
    if (bound && missing_ > 0 && target_ && target_->namesVersion() != lookedAt_) findMissing(a);
    for (std::size_t i = 0; i < a.tracks.size(); ++i) {
        const Track& tr = a.tracks[i];
        if (tr.keys.empty()) continue;
        Node* n = nullptr;
        if (!bound) {
            n = resolve(tr.node);
        } else if (Bound& b = bound_[i]; b.missing) {
            continue;  // not in the tree when it last changed
        } else if (b.node && b.handle.alive()) {
            n = b.node;
        } else {
            n = resolve(tr.node);
            // Without a target the entry is not marked missing, so the next apply tries it again.
            b = {n, NodeHandle<Node>(n), !n && target_};
            if (b.missing) ++missing_;
        }
        if (!n) continue;
        // The last key at or before the frame, blended towards the next one.
        auto next = std::upper_bound(tr.keys.begin(), tr.keys.end(), frame,
                                     [](double f, const Keyframe& k) { return f < k.frame; });
        if (next == tr.keys.begin()) continue;  // the track has not begun yet
        const Keyframe& k0 = *(next - 1);
        float v[3] = {k0.v[0], k0.v[1], k0.v[2]};
        bool stepped = tr.prop == Track::Visible || tr.prop == Track::Picture;
        if (next != tr.keys.end() && !stepped) {
            // upper_bound puts frame before next, so the divisor is above 0. Between keys at 0 and
            // 10 with values 0 and 100, frame 4 gives s = 0.4 and the value 40. After the last key
            // its value stays, and stepped tracks hold theirs until the next key.
            float s = static_cast<float>((frame - k0.frame) / (next->frame - k0.frame));
            for (int i = 0; i < 3; ++i) v[i] = k0.v[i] + (next->v[i] - k0.v[i]) * s;
        }
        switch (tr.prop) {
            case Track::Position: n->setPosition(v[0], v[1]); break;
            case Track::Scale: n->setScale(v[0], v[1]); break;
            case Track::Rotation: n->setRotation(v[0]); break;
            case Track::Opacity: n->setOpacity(static_cast<std::uint8_t>(roundedInt(v[0], 0, 255))); break;
            case Track::Visible: n->setVisible(v[0] != 0); break;
            case Track::Color: {
                auto c = [](float x) { return static_cast<std::uint8_t>(roundedInt(x, 0, 255)); };
                n->setColor({c(v[0]), c(v[1]), c(v[2])});
                break;
            }
            case Track::Picture:
                // The texture is set only when the name differs, as the same key applies on many
                // frames.
                if (auto* s = dynamic_cast<Sprite*>(n); s && s->getTextureName() != k0.text) s->setTexture(k0.text);
                break;
        }
    }
    // Noted after the loop, so tracks found missing in this pass wait for the next change of the
    // tree.
    if (bound && target_) lookedAt_ = target_->namesVersion();
}

}  // namespace eng
