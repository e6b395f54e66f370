#pragma once
// The nodes of a scene as the renderer stacks them: every visible node in the order
// it is drawn (the tree's order with negative local z-orders first, then the global
// z-order over it), with its box on the screen. The recorder asks it which picture a
// finger lands on; the inspector draws its boxes.
#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

class DrawnNodes {
public:
    struct Entry {
        const eng::Node* node = nullptr;
        eng::Rect box;      ///< axis-aligned, in design points
        bool picture = false;  ///< a sprite: something a finger can see
        int depth = 0;      ///< below the root
    };

    /// Every visible node below and including `root`, bottom first; nothing for nullptr.
    static DrawnNodes of(const eng::Node* root);

    const std::vector<Entry>& entries() const { return entries_; }
    /// The topmost picture whose box holds `p` (and is not fully transparent), or nullptr.
    const eng::Node* pictureAt(eng::Vec2 p) const;
    /// The entry of `node`, or nullptr when it is not drawn.
    const Entry* find(const eng::Node* node) const;

private:
    std::vector<Entry> entries_;
};
