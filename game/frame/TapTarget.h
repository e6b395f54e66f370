#pragma once
// Something the player taps to start a step: a button, a girl, a tool, an item in a
// panel. It answers only while enabled and hit. The hit test is the node's bounding
// box (in its parent's space), or, for a node inside a panel that moves or scales,
// the rectangle `Animations::getChildRect` gives for it within that panel (in the
// panel's parent's space). The touch point is given in the same space as the box;
// on a scene root that covers the layer, that is the layer's space.
//
// A node from a failed lookup (a stand-in without a parent) is never hit.
#include "engine/nodes/Node.h"

class TapTarget {
public:
    TapTarget() = default;
    /// Hit by the node's bounding box.
    explicit TapTarget(eng::Node* node, bool enabled = false);
    /// Hit by the node's box carried through `panel`'s transform (getChildRect).
    TapTarget(eng::Node* node, eng::Node* panel, bool enabled = false);

    /// The step may be started by this target.
    bool enabled = false;

    /// Only the geometry: is the point on the target? (for items tested on every touch)
    bool hit(eng::Vec2 at) const;
    /// Enabled and hit; the target stays enabled (items that answer any number of times).
    bool answers(eng::Vec2 at) const { return enabled && hit(at); }
    /// Enabled and hit: the target stops answering (its flag is cleared) and the step starts.
    bool take(eng::Vec2 at);

    /// The same test for a point in world space, as a touch carries it.
    bool hitWorld(eng::Vec2 world) const;

    eng::Node* node() const { return node_; }

private:
    /// The node whose space the box is in, or nothing when the target cannot be hit.
    eng::Node* boxSpace() const;

    eng::Node* node_ = nullptr;
    eng::Node* panel_ = nullptr;
};
