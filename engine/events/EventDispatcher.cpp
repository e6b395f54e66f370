/*
 * Keeps listener entries under rising tokens and carries each input event to them. A dispatch
 * takes a sorted snapshot from ordered(), then asks fires() again before each call, because an
 * earlier handler may have removed a later listener or taken its node off the scene. A began touch
 * stores who claimed it; moves and ends go to those claimers alone, with no new sorting. The map
 * and the snapshots share ownership of entries while claims hold them weakly, so a claim does not
 * keep a removed listener alive.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/nodes/Node.h"
#include "engine/platform/Director.h"

namespace eng {

EventDispatcher& EventDispatcher::instance() {
    static EventDispatcher* d = new EventDispatcher;  // nodes unregister into it until the very end
    return *d;
}

ListenerId EventDispatcher::add(EntryPtr e) {
    // Counting up before use means 0 is never a token. Rising tokens also make the map iterate in
    // the order of adding.
    e->id = ++next_;
    if (e->node) e->node->rememberListener(e->id);
    if (e->owner) e->owner->rememberListener(e->id);
    entries_[e->id] = e;
    return e->id;
}

EventDispatcher::EntryPtr EventDispatcher::entry(Kind kind, Node* node, int priority) {
    auto e = std::make_shared<Entry>();
    e->kind = kind;
    e->node = node;
    e->priority = priority;
    return e;
}

ListenerId EventDispatcher::addTouch(TouchListener l, Node* node) {
    auto e = entry(Kind::Touch, node, 0);
    e->touch = std::move(l);
    return add(e);
}

ListenerId EventDispatcher::addTouchFixed(TouchListener l, int priority) {
    // Zero becomes 1, so such a listener comes after those bound to nodes and ties with others at
    // 1.
    auto e = entry(Kind::Touch, nullptr, priority == 0 ? 1 : priority);
    e->touch = std::move(l);
    return add(e);
}

ListenerId EventDispatcher::addKey(KeyListener l, Node* node) {
    auto e = entry(Kind::Key, node, 0);
    e->key = std::move(l);
    return add(e);
}

ListenerId EventDispatcher::addKeyFixed(KeyListener l, int priority, Node* owner) {
    auto e = entry(Kind::Key, nullptr, priority == 0 ? 1 : priority);
    e->owner = owner;
    e->key = std::move(l);
    return add(e);
}

ListenerId EventDispatcher::addAccel(AccelListener l, Node* node) {
    auto e = entry(Kind::Accel, node, 0);
    e->accel = std::move(l);
    return add(e);
}

void EventDispatcher::removeListener(ListenerId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // A snapshot may still hold the entry after the erase; this flag is what stops it from firing.
    it->second->alive = false;
    entries_.erase(it);
}

void EventDispatcher::removeListenersForNode(Node* node) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A null node matches every entry that has no node, which is all the fixed-priority ones,
        // owned or not.
        if (it->second->node == node || (node && it->second->owner == node)) {
            it->second->alive = false;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void EventDispatcher::removeAllListeners() {
    for (auto& [id, e] : entries_) e->alive = false;
    entries_.clear();
}

EventDispatcher::KeptListeners EventDispatcher::takeAllListeners() {
    KeptListeners kept;
    kept.reserve(entries_.size());
    // The entry has only raw pointers, which cannot tell whether a node has died, so weak ones are
    // taken alongside.
    for (auto& [id, e] : entries_)
        kept.push_back({e, e->node ? e->node->weak_from_this() : std::weak_ptr<Node>(),
                        e->owner ? e->owner->weak_from_this() : std::weak_ptr<Node>()});
    removeAllListeners();
    return kept;
}

void EventDispatcher::restoreListeners(const KeptListeners& kept) {
    for (const auto& k : kept) {
        if (!k.entry) continue;
        if (k.entry->node && k.node.expired()) continue;  // its node died while it was out
        if (k.entry->owner && k.owner.expired()) continue;
        // A fresh entry: the taken one stays dead for any dispatch still holding it.
        auto e = std::make_shared<Entry>(*k.entry);
        e->alive = true;
        // The kept list is in token order, so adding in turn preserves it. Tokens handed out
        // earlier no longer remove these listeners.
        add(e);
    }
}

bool EventDispatcher::fires(const Entry& e) const {
    // Tested before the pointers are touched, as a removed entry's node may be gone.
    if (!e.alive) return false;
    if (e.owner && (!e.owner->isRunning() || e.owner->isStandIn())) return false;
    if (!e.node) return true;
    return e.node->isRunning() && !e.node->isStandIn();
}

std::vector<EventDispatcher::EntryPtr> EventDispatcher::ordered(Kind kind) const {
    std::vector<EntryPtr> fixedLow, graph, fixedHigh;
    for (auto& [id, e] : entries_) {
        if (e->kind != kind || !fires(*e)) continue;
        if (!e->node)
            (e->priority < 0 ? fixedLow : fixedHigh).push_back(e);
        else
            graph.push_back(e);
    }
    // Entries arrive in token order and the sorts are stable, so equal priorities are heard in the
    // order they were added.
    auto byPriority = [](const EntryPtr& a, const EntryPtr& b) { return a->priority < b->priority; };
    std::stable_sort(fixedLow.begin(), fixedLow.end(), byPriority);
    std::stable_sort(fixedHigh.begin(), fixedHigh.end(), byPriority);
    if (!graph.empty()) {
        // Drawing order of the running scene: what is drawn last is on top and hears first.
        std::unordered_map<const Node*, std::size_t> order;
        std::size_t n = 0;
        std::function<void(const Node*)> visit = [&](const Node* node) {
            const auto& kids = node->getChildren();
            std::size_t i = 0;
            // Children below zero are drawn before their parent, the rest after it. The first loop
            // stops at the first child not below zero, so it relies on the children being sorted.
            // A parent with children at -1 and 0 gets: child 0, parent 1, other child 2; the last
            // one hears first.
            for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visit(kids[i].get());
            order[node] = n++;
            for (; i < kids.size(); ++i) visit(kids[i].get());
        };
        if (Scene* s = Director::instance().getRunningScene()) visit(s);
        std::stable_sort(graph.begin(), graph.end(), [&](const EntryPtr& a, const EntryPtr& b) {
            float ga = a->node->getGlobalZOrder(), gb = b->node->getGlobalZOrder();
            // Global order outranks the place in the tree.
            if (ga != gb) return ga > gb;
            auto ia = order.find(a->node), ib = order.find(b->node);
            // A node the walk did not reach counts as 0, level with the first one drawn.
            std::size_t oa = ia == order.end() ? 0 : ia->second, ob = ib == order.end() ? 0 : ib->second;
            return oa > ob;
        });
    }
    std::vector<EntryPtr> all = std::move(fixedLow);
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), fixedHigh.begin(), fixedHigh.end());
    return all;
}

bool EventDispatcher::holdsAnother(const Entry& e, int id) const {
    for (const auto& [other, claimers] : claimed_) {
        if (other == id) continue;
        // An expired claim locks to null and so matches no entry.
        for (const auto& w : claimers)
            if (w.lock().get() == &e) return true;
    }
    return false;
}

void EventDispatcher::touchBegan(int id, Vec2 p) {
    // A touch that begins while dispatch is off is not stored, so its later moves and end are
    // ignored too.
    if (!enabled_) return;
    Touch t{id, p, p, p};
    touches_[id] = t;
    auto& claimers = claimed_[id];
    claimers.clear();
    for (auto& e : ordered(Kind::Touch)) {
        if (!fires(*e) || !e->touch.onBegan) continue;
        // This touch already has its own slot, so a size above 1 means another finger is down. If
        // a listener claimed finger 0, it is passed over here for finger 1.
        if (claimed_.size() > 1 && holdsAnother(*e, id)) continue;
        // The listener gets a copy, so what it writes there does not reach the stored touch.
        Touch copy = touches_[id];
        if (e->touch.onBegan(copy)) {
            claimed_[id].push_back(e);
            if (e->touch.swallow) break;
        }
    }
}

void EventDispatcher::touchMoved(int id, Vec2 p) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second.previous = it->second.location;
    // Updated even while dispatch is off, so the next move delivered has the right previous point.
    it->second.location = p;
    if (!enabled_) return;
    // Copied because a handler may begin or end touches and change the stored list during the
    // loop.
    auto claimers = claimed_[id];
    for (auto& w : claimers) {
        auto e = w.lock();
        if (!e || !fires(*e) || !e->touch.onMoved) continue;
        Touch copy = touches_[id];
        e->touch.onMoved(copy);
    }
}

void EventDispatcher::endTouch(int id, Vec2 p, bool cancelled) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second.previous = it->second.location;
    it->second.location = p;
    Touch t = it->second;
    // The touch and its claims are forgotten before any handler runs, so a handler already sees
    // the finger as free. This happens with dispatch off as well, and then the claimers are not
    // told.
    touches_.erase(it);
    auto claimers = std::move(claimed_[id]);
    claimed_.erase(id);
    if (!enabled_) return;
    for (auto& w : claimers) {
        auto e = w.lock();
        if (!e || !fires(*e)) continue;
        auto& fn = cancelled ? e->touch.onCancelled : e->touch.onEnded;
        Touch copy = t;
        if (fn) fn(copy);
    }
}

void EventDispatcher::touchEnded(int id, Vec2 p) { endTouch(id, p, false); }
void EventDispatcher::touchCancelled(int id, Vec2 p) { endTouch(id, p, true); }

void EventDispatcher::keyReleased(KeyCode key) {
    if (!enabled_) return;
    // Keys have no swallowing: every listener that still fires hears the release.
    for (auto& e : ordered(Kind::Key))
        if (fires(*e) && e->key.onKeyReleased) e->key.onKeyReleased(key);
}

void EventDispatcher::acceleration(const Acceleration& a) {
    if (!enabled_) return;
    for (auto& e : ordered(Kind::Accel))
        if (fires(*e) && e->accel.onAcceleration) e->accel.onAcceleration(a);
}

}  // namespace eng
