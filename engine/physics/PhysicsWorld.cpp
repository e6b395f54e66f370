/*
 * Each body has its own heap allocation, so the returned pointer survives list growth.
 */
#include "engine/physics/PhysicsWorld.h"

namespace eng {

PhysicsBody* PhysicsWorld::addEdgeBox(Node* node, Size size, float border) {
    bodies_.push_back(std::make_unique<PhysicsBody>(PhysicsBody{size, border, node}));
    return bodies_.back().get();
}

}  // namespace eng
