/*
 * Flattens a node tree into a list in drawing order and answers lookups on it. A recursive walk
 * gathers entries with their global z-order, and a sort by that value settles the final order. The
 * entries borrow their node pointers, so a list is good only while its nodes live.
 */
#include "hosts/desktop/DrawnNodes.h"

#include <algorithm>

#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"

namespace {

struct Collected {
    DrawnNodes::Entry entry;
    float z;
};

// The renderer's own order: children below zero first, the node, then the rest.
void collect(const eng::Node* node, int depth, std::vector<Collected>& out) {
    // An invisible node takes its whole subtree with it.
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Relies on children sorted by local z-order, as it stops at the first that is not negative:
    // children at -1, 0 and 2 come out as -1, the node, 0, 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i].get(), depth + 1, out);
    const eng::Size s = node->getContentSize();
    const eng::Rect box = node->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
    const bool picture = dynamic_cast<const eng::Sprite*>(node) != nullptr;
    out.push_back({{node, box, picture, depth}, node->getGlobalZOrder()});
    for (; i < children.size(); ++i) collect(children[i].get(), depth + 1, out);
}

}  // namespace

DrawnNodes DrawnNodes::of(const eng::Node* root) {
    DrawnNodes out;
    if (!root) return out;
    std::vector<Collected> all;
    collect(root, 0, all);
    // Must be stable: nodes of equal global z keep the walk's order.
    std::stable_sort(all.begin(), all.end(), [](const Collected& a, const Collected& b) { return a.z < b.z; });
    out.entries_.reserve(all.size());
    for (auto& c : all) out.entries_.push_back(c.entry);
    return out;
}

const eng::Node* DrawnNodes::pictureAt(eng::Vec2 p) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->picture && it->box.containsPoint(p) && it->node->getDisplayedOpacity() > 0) return it->node;
    return nullptr;
}

const DrawnNodes::Entry* DrawnNodes::find(const eng::Node* node) const {
    for (const Entry& e : entries_)
        if (e.node == node) return &e;
    return nullptr;
}
