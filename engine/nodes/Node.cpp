/*
 * Runs the scene tree: it links and orders nodes, carries enter, exit and cleanup down to the
 * children, works out transforms and opacity through the ancestors, and steps the actions. Two
 * counters travel from a changed node up to the root, namesVersion_ for lookups by name and
 * workBelow_ for the frame walk, so code that changes names, children or actions has to keep them
 * up to date. A removal exits the child, cleans it up, settles the work count and only then cuts
 * the parent link.
 */
#include "engine/nodes/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Clock.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"

namespace eng {

// Shared by all parents; the rising number decides the order among siblings of equal z-order.
static std::uint64_t nextArrival = 0;

Node::Node() = default;

Node::~Node() {
    for (auto& ra : actions_) ra.action->cancel();
    for (auto id : listeners_) EventDispatcher::instance().removeListener(id);
    // Someone else may still hold a child, which must not be left with a pointer to a destroyed
    // parent.
    for (auto& c : children_) c->parent_ = nullptr;
}

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

void Node::setName(std::string name) {
    name_ = std::move(name);
    for (Node* n = this; n; n = n->parent_) ++n->namesVersion_;
}

void Node::addChild(NodePtr child, int localZOrder) {
    if (!child || child.get() == this) return;
    // Moving a node this way cleans it up first, so its actions and listeners do not come along.
    if (child->parent_) child->removeFromParent();
    for (Node* n = this; n; n = n->parent_) ++n->namesVersion_;
    child->parent_ = this;
    child->localZ_ = localZOrder;
    child->arrival_ = ++nextArrival;
    // The newest arrival belongs after every sibling of its z-order or lower: at the
    // end, unless a sibling has a higher one.
    if (!children_.empty() && children_.back()->localZ_ > localZOrder) unsorted_ = true;
    children_.push_back(child);
    // The child may bring a whole subtree with work: if its count is 3, this node and each
    // ancestor go up by 3.
    addWorkUp(child->workBelow_);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::sortChildren() const {
    unsorted_ = false;
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
}

void Node::setLocalZOrder(int z) {
    // arrival_ stays as it was, so among its new equals the node is placed by when it was added,
    // not by when its z-order changed.
    localZ_ = z;
    if (parent_) parent_->unsorted_ = true;
}

// Call this after any change that may flip hasWork(). Only the flip is counted: a node with five
// actions adds 1, and the count drops when the last one goes, unless an update is scheduled.
void Node::countWork() {
    const bool has = hasWork();
    if (has == workCounted_) return;
    workCounted_ = has;
    const std::int64_t delta = has ? 1 : -1;
    workBelow_ = static_cast<std::uint32_t>(workBelow_ + delta);
    if (parent_) parent_->addWorkUp(delta);
}

void Node::addWorkUp(std::int64_t delta) {
    if (delta == 0) return;
    for (Node* n = this; n; n = n->parent_) n->workBelow_ = static_cast<std::uint32_t>(n->workBelow_ + delta);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const NodePtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    NodePtr keep = *it;  // the node may be destroyed only after it has left cleanly
    if (keep->running_) keep->onExit();
    keep->cleanup();
    // Takes off what cleanup() left, such as scheduled updates. The parent link must still stand
    // during cleanup(), or the drop it causes would not reach the ancestors and their counts would
    // stay too high.
    addWorkUp(-static_cast<std::int64_t>(keep->workBelow_));
    keep->parent_ = nullptr;
    children_.erase(std::find(children_.begin(), children_.end(), keep));
}

void Node::removeAllChildren() {
    if (unsorted_) sortChildren();
    // The list is emptied first, so exit code that adds or removes children here does not disturb
    // the loop.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) {
        if (c->running_) c->onExit();
        c->cleanup();
        addWorkUp(-static_cast<std::int64_t>(c->workBelow_));
        c->parent_ = nullptr;
    }
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : getChildren())
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::findDescendant(const std::string& name) const {
    for (auto& c : getChildren()) {
        if (c->name_ == name) return c.get();
        // A match deep under an earlier child comes before a later direct child.
        if (Node* n = c->findDescendant(name)) return n;
    }
    return nullptr;
}

void Node::recordMissing(const std::string& name) const {
    // A node "shop" without a child "buy" is recorded as "shop/buy"; an unnamed node gives just
    // "buy".
    Trace::instance().missing("node", name_.empty() ? name : name_ + "/" + name);
}

void Node::adoptStandIn(const std::string& name, NodePtr stand) {
    stand->name_ = name;
    stand->standIn_ = true;
    stand->visible_ = false;
    standIns_.push_back(std::move(stand));
}

Transform Node::getNodeToParentTransform() const {
    Vec2 ap{anchor_.x * size_.width, anchor_.y * size_.height};
    float x = position_.x, y = position_.y;
    if (ignoreAnchor_) {
        x += ap.x;
        y += ap.y;
    }
    float rad = rotation_ * std::numbers::pi_v<float> / 180.f;
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Transform t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    // Shifts the result so that the anchor lands on (x, y). With size 100 × 40, anchor (0.5, 0.5),
    // position (200, 100), scale 2 and no rotation, ap is (50, 20) and the corner goes to (100,
    // 60).
    t.tx = x - (t.a * ap.x + t.c * ap.y);
    t.ty = y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    // The parent goes on the left, so the node's own transform is applied first.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, size_.width, size_.height));
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

std::uint8_t Node::getDisplayedOpacity() const {
    // Kept as a float so that rounding happens once, at the end: 128 under a parent of 128 gives
    // 64.25, shown as 64.
    float o = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) o = o * p->opacity_ / 255.f;
    return static_cast<std::uint8_t>(o + 0.5f);
}

Action* Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    action->start(this);
    // The caller may use this pointer only while the action is alive; the list lets go of it once
    // it is done or cancelled.
    Action* raw = action.get();
    actions_.push_back({std::move(action), Clock::frame()});
    countWork();
    return raw;
}

void Node::stopAllActions() {
    if (stepping_) {
        // The step going on holds its place in the list: the actions are only cancelled
        // now, and swept when it ends.
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            ActionPtr keep = actions_[i].action;
            keep->cancel();
        }
        return;
    }
    auto old = std::move(actions_);
    actions_.clear();
    countWork();
    for (auto& ra : old) ra.action->cancel();
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(), [&](const RunningAction& r) { return r.action.get() == action; });
    if (it == actions_.end()) return;
    // Erasing may drop the last other owner, and cancel() is still to come.
    ActionPtr keep = it->action;
    if (!stepping_) {
        actions_.erase(it);
        countWork();
    }
    keep->cancel();
}

std::size_t Node::getNumberOfRunningActions() const {
    // Finished and cancelled actions can still be in the list until the sweep, so its size would
    // be too high.
    return static_cast<std::size_t>(std::count_if(actions_.begin(), actions_.end(), [](const RunningAction& r) {
        return !r.action->isDone() && !r.action->isCancelled();
    }));
}

void Node::stepActions(double dt, std::uint64_t frame) {
    if (!actions_.empty()) {
        // A callback may stop, add or remove actions (its own included): while the list
        // is gone through, stopping only cancels and new actions go at the end (born
        // this frame, they wait for the next), so every place stays where it was.
        // Finished and cancelled ones are swept afterwards.
        stepping_ = true;
        const std::size_t count = actions_.size();
        for (std::size_t i = 0; i < count && i < actions_.size(); ++i) {
            // A callback may have taken this node out of the scene; the remaining actions must not
            // step then.
            if (!running_) break;
            // Good only until step(): an action added there may reallocate the list and leave this
            // reference dangling.
            const RunningAction& ra = actions_[i];
            if (ra.bornFrame >= frame || ra.action->isCancelled() || ra.action->isDone()) continue;
            Action* action = ra.action.get();  // kept alive by the list: nothing leaves it while stepping
            action->step(dt);
        }
        stepping_ = false;
        std::erase_if(actions_, [](const RunningAction& r) { return r.action->isCancelled() || r.action->isDone(); });
        countWork();
    }
    if (wantsUpdate_ && running_) update(dt);
}

void Node::onEnter() {
    running_ = true;
    // A copy, since onEnter() may change the children. One added here meanwhile is entered by
    // addChild(), as running_ is already true, and is not in the copy, so it enters once.
    auto kids = getChildren();
    for (auto& c : kids) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto kids = getChildren();
    for (auto& c : kids) c->onEnterTransitionDidFinish();
}

void Node::onExit() {
    running_ = false;
    auto kids = getChildren();
    for (auto& c : kids) c->onExit();
}

// wantsUpdate_ is left alone, so a node that is added again goes on updating.
void Node::cleanup() {
    stopAllActions();
    auto ids = std::move(listeners_);
    listeners_.clear();
    for (auto id : ids) EventDispatcher::instance().removeListener(id);
    auto kids = getChildren();
    for (auto& c : kids) c->cleanup();
}

}  // namespace eng
