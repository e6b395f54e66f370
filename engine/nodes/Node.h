#pragma once
// The scene-graph node: a name, a transform, visibility, opacity and colour, children
// ordered by local z-order, the actions that run on it and the listeners bound to it.
//
// Ownership: a parent owns its children (shared_ptr); everything else keeps plain
// pointers to nodes it knows live at least as long as itself, or a NodeHandle
// (weak) when it must find out whether the node is gone. Removing a node from its
// parent cleans it up: its actions stop and its listeners go, so a delayed call can
// never run on a node that has left for good.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Trace.h"

namespace eng {

class Node;
using NodePtr = std::shared_ptr<Node>;

class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create();

    // -- identity ---------------------------------------------------------
    const std::string& getName() const { return name_; }
    void setName(std::string name);
    /// Changes whenever a node arrives anywhere below this one or a node of this subtree
    /// (itself included) is renamed: a name looked for below it and not found can turn
    /// up only after it has changed.
    std::uint64_t namesVersion() const { return namesVersion_; }

    // -- tree -------------------------------------------------------------
    void addChild(NodePtr child, int localZOrder = 0);
    /// Detaches the node and cleans it up (actions stopped, listeners removed).
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    /// Children in drawing order (local z-order, then order of arrival).
    const std::vector<NodePtr>& getChildren() const {
        if (unsorted_) sortChildren();
        return children_;
    }
    /// The direct child with this name, or nullptr.
    Node* getChildByName(const std::string& name) const;
    /// Depth-first search of the whole subtree (this node excluded), or nullptr.
    Node* findDescendant(const std::string& name) const;
    /// Checked lookup of a direct child: when it is missing (or not a T) the lookup is
    /// recorded as "missing" and a detached stand-in is returned, owned by this node, so
    /// calls on it do nothing visible instead of crashing. A lookup that fails again gets
    /// the same stand-in: one for each name and type, however often a screen asks.
    template <class T = Node>
    T* child(const std::string& name) {
        if (auto* found = dynamic_cast<T*>(getChildByName(name))) {
            Trace::instance().found("node", name);
            return found;
        }
        recordMissing(name);
        for (auto& s : standIns_) {
            Node& kept = *s;
            if (kept.name_ == name && !kept.parent_ && typeid(kept) == typeid(T)) return static_cast<T*>(&kept);
        }
        auto stand = std::make_shared<T>();
        T* raw = stand.get();
        adoptStandIn(name, std::move(stand));
        return raw;
    }
    /// A chain of checked lookups: child(a)->child(b)->..., the last one typed.
    template <class T = Node>
    T* path(std::initializer_list<std::string> names) {
        Node* n = this;
        std::size_t i = 0;
        for (auto& nm : names) {
            if (++i == names.size()) return n->child<T>(nm);
            n = n->child<Node>(nm);
        }
        return dynamic_cast<T*>(n);
    }
    /// True for the stand-ins made by a failed checked lookup.
    bool isStandIn() const { return standIn_; }

    // -- transform --------------------------------------------------------
    Vec2 getPosition() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getAnchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Size getContentSize() const { return size_; }
    virtual void setContentSize(Size s) { size_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// The uniform scale (the horizontal one when they differ).
    float getScale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    /// Degrees, clockwise.
    float getRotation() const { return rotation_; }
    void setRotation(float deg) { rotation_ = deg; }
    /// Layers and scenes put their lower-left corner at the position whatever the anchor;
    /// the anchor stays the pivot of scale and rotation.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
    /// The content rectangle carried into the parent's space (axis-aligned).
    Rect getBoundingBox() const;

    // -- appearance -------------------------------------------------------
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    /// Visible itself and through every ancestor.
    bool isVisibleInTree() const;
    std::uint8_t getOpacity() const { return opacity_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    /// Opacity cascaded from the ancestors: own × parent's displayed ÷ 255.
    std::uint8_t getDisplayedOpacity() const;
    Color3B getColor() const { return color_; }
    void setColor(Color3B c) { color_ = c; }
    int getLocalZOrder() const { return localZ_; }
    void setLocalZOrder(int z);
    float getGlobalZOrder() const { return globalZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }

    // -- actions ----------------------------------------------------------
    /// Starts the action on this node; it steps from the next frame on, while the
    /// node is in a running scene.
    Action* runAction(ActionPtr action);
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t getNumberOfRunningActions() const;

    // -- life cycle -------------------------------------------------------
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    /// Stops the actions and removes the listeners of this node and its subtree.
    void cleanup();

    /// Per-frame update for nodes that ask for it (particle systems).
    virtual void update(double /*dt*/) {}
    void scheduleUpdate() {
        wantsUpdate_ = true;
        countWork();
    }
    bool wantsUpdate() const { return wantsUpdate_; }

    /// Called by the director once a frame on running nodes that have work; the caller
    /// holds a handle to the node for the call (a callback may remove it).
    void stepActions(double dt, std::uint64_t frame);
    bool hasWork() const { return !actions_.empty() || wantsUpdate_; }
    /// Nodes of this subtree (itself included) that have work: the director's walk
    /// skips a subtree with none.
    std::uint32_t workBelow() const { return workBelow_; }

    /// Listener tokens bound to this node, removed with it.
    void rememberListener(std::uint64_t id) { listeners_.push_back(id); }

private:
    void recordMissing(const std::string& name) const;
    void adoptStandIn(const std::string& name, NodePtr stand);
    /// Puts the children in drawing order; adding in order keeps them so, anything else
    /// waits for the next look at them (building N children costs N log N, not N²).
    void sortChildren() const;
    /// Brings the work counts of this node and its ancestors up to date with hasWork().
    void countWork();
    /// Adds (or takes away) a whole subtree's count on every ancestor from here up.
    void addWorkUp(std::int64_t delta);

    std::string name_;
    std::uint64_t namesVersion_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool unsorted_ = false;
    std::vector<NodePtr> standIns_;
    std::uint64_t arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;

    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int localZ_ = 0;
    float globalZ_ = 0;

    struct RunningAction {
        ActionPtr action;
        std::uint64_t bornFrame;
    };
    std::vector<RunningAction> actions_;
    std::vector<std::uint64_t> listeners_;
    std::uint32_t workBelow_ = 0;
    bool workCounted_ = false;  // this node's own work is in workBelow_
    bool stepping_ = false;     // stepActions is going through actions_
    bool running_ = false;
    bool wantsUpdate_ = false;
    bool standIn_ = false;
};

/// A weak handle: knows when its node is gone.
template <class T = Node>
class NodeHandle {
public:
    NodeHandle() = default;
    NodeHandle(T* node) : weak_(node ? node->weak_from_this() : std::weak_ptr<Node>()) {}
    T* get() const {
        auto s = weak_.lock();
        return s ? static_cast<T*>(s.get()) : nullptr;
    }
    bool alive() const { return !weak_.expired(); }
    explicit operator bool() const { return alive(); }

private:
    std::weak_ptr<Node> weak_;
};

}  // namespace eng
