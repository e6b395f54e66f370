#pragma once
// Hands touches, keys and accelerations to listeners.
//
// Touches are one-by-one: a listener's began answers whether it takes the touch, and
// only a taken touch gets moved, ended and cancelled. A swallowing listener that
// takes a touch hides it from the listeners after it. A listener holding a touch is
// not offered another finger's until it lets go: the game's handlers follow one
// finger, and a second finger's lift must not end the first one's drag. Order: fixed priorities below
// zero (ascending), then listeners bound to nodes, the node drawn on top first, then
// fixed priorities above zero. Listeners bound to a node that is not in the running
// scene do not fire.
//
// Changes during a dispatch: every event goes to a snapshot of the listeners taken
// when it starts; a listener removed meanwhile is skipped, one added waits for the
// next event. Adding returns a token; removal is by token, by node or all at once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/events/Touch.h"

namespace eng {

class Node;
using ListenerId = std::uint64_t;

struct TouchListener {
    std::function<bool(Touch&)> onBegan;
    std::function<void(Touch&)> onMoved;
    std::function<void(Touch&)> onEnded;
    std::function<void(Touch&)> onCancelled;
    bool swallow = false;
};

struct KeyListener {
    std::function<void(KeyCode)> onKeyReleased;
};

struct AccelListener {
    std::function<void(const Acceleration&)> onAcceleration;
};

class EventDispatcher {
public:
    static EventDispatcher& instance();

    ListenerId addTouch(TouchListener l, Node* node);
    ListenerId addTouchFixed(TouchListener l, int priority);
    ListenerId addKey(KeyListener l, Node* node);
    /// A key listener of fixed priority that still belongs to `owner`: it is heard in
    /// the order of its priority, only while `owner` is in the running scene, and it
    /// goes when `owner` is cleaned up.
    ListenerId addKeyFixed(KeyListener l, int priority, Node* owner);
    ListenerId addAccel(AccelListener l, Node* node);

    void removeListener(ListenerId id);
    void removeListenersForNode(Node* node);
    /// Every listener of every kind ("remove all event listeners of the screen").
    void removeAllListeners();
    std::size_t count() const { return entries_.size(); }
    // takeAllListeners and restoreListeners: below, after the entries they keep.

    /// Off during scene transitions: nothing is dispatched.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    void touchBegan(int id, Vec2 p);
    void touchMoved(int id, Vec2 p);
    void touchEnded(int id, Vec2 p);
    void touchCancelled(int id, Vec2 p);
    void keyReleased(KeyCode key);
    void acceleration(const Acceleration& a);

private:
    enum class Kind { Touch, Key, Accel };
    struct Entry {
        ListenerId id;
        Kind kind;
        Node* node;  // nullptr for fixed priority
        Node* owner = nullptr;  // a fixed-priority listener's node, if it has one
        int priority;
        TouchListener touch;
        KeyListener key;
        AccelListener accel;
        bool alive = true;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    static EntryPtr entry(Kind kind, Node* node, int priority);
    ListenerId add(EntryPtr e);
    bool fires(const Entry& e) const;
    std::vector<EntryPtr> ordered(Kind kind) const;
    void endTouch(int id, Vec2 p, bool cancelled);
    /// True when `e` holds a touch other than `id`.
    bool holdsAnother(const Entry& e, int id) const;

    std::map<ListenerId, EntryPtr> entries_;
    std::map<int, Touch> touches_;
    std::map<int, std::vector<std::weak_ptr<Entry>>> claimed_;
    ListenerId next_ = 0;
    bool enabled_ = true;

public:
    /// A listener taken out by `takeAllListeners`, with a guard on its node.
    struct KeptListener {
        std::shared_ptr<const Entry> entry;
        std::weak_ptr<Node> node;
        std::weak_ptr<Node> owner;  // a fixed-priority listener's node, if it has one
    };
    using KeptListeners = std::vector<KeptListener>;

    /// Removes every listener like removeAllListeners and hands them over, so a step
    /// that removed them and then could not go through (a capture that failed) can
    /// give the screen its listeners back.
    KeptListeners takeAllListeners();
    /// Adds kept listeners again, in their old order, with new tokens. A listener whose
    /// node (or owner) has died meanwhile stays away.
    void restoreListeners(const KeptListeners& kept);
};

}  // namespace eng
