/*
 * Tests whether a point falls on a node's box, with `boxSpace` deciding both whether the node can
 * be hit and which space the point must be in.
 */
#include "game/frame/TapTarget.h"

#include "game/base/Animations.h"

TapTarget::TapTarget(eng::Node* node, bool enabled) : enabled(enabled), node_(node) {}

TapTarget::TapTarget(eng::Node* node, eng::Node* panel, bool enabled) : enabled(enabled), node_(node), panel_(panel) {}

eng::Node* TapTarget::boxSpace() const {
    if (!node_ || !node_->getParent()) return nullptr;
    return panel_ ? panel_->getParent() : node_->getParent();
}

bool TapTarget::hit(eng::Vec2 at) const {
    if (!boxSpace()) return false;
    const eng::Rect box = panel_ ? Animations::getChildRect(panel_, node_) : node_->getBoundingBox();
    return box.containsPoint(at);
}

bool TapTarget::hitWorld(eng::Vec2 world) const {
    eng::Node* space = boxSpace();
    return space && hit(space->convertToNodeSpace(world));
}

// A miss leaves the flag set; a hit clears it, so the next touch cannot start the step again.
bool TapTarget::take(eng::Vec2 at) {
    if (!answers(at)) return false;
    enabled = false;
    return true;
}
