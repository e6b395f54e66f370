#pragma once
// The physics world of a scene. The game only ever puts edge boxes in it and
// never lets anything collide, so there is nothing to simulate: the world keeps
// its bodies and contact listeners and answers what the game asks of them.
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Node;

struct PhysicsBody {
    Size size;
    float border = 1;
    Node* node = nullptr;
};

struct ContactListener {
    std::function<bool()> onContactBegin;
    std::function<bool()> onContactPreSolve;
    std::function<void()> onContactPostSolve;
};

class PhysicsWorld {
public:
    /// An edge box of `size` (default material) centred on `node`.
    PhysicsBody* addEdgeBox(Node* node, Size size, float border);
    void addContactListener(ContactListener l) { listeners_.push_back(std::move(l)); }
    const std::vector<std::unique_ptr<PhysicsBody>>& bodies() const { return bodies_; }
    const std::vector<ContactListener>& contactListeners() const { return listeners_; }

private:
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<ContactListener> listeners_;
};

}  // namespace eng
