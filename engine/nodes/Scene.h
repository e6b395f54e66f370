#pragma once
// The root of a screen. A physics scene also holds a physics world.
#include <memory>
#include <string>

#include "engine/nodes/Node.h"

namespace eng {

class PhysicsWorld;

class Scene : public Node {
public:
    Scene();
    ~Scene() override;
    static std::shared_ptr<Scene> create();
    static std::shared_ptr<Scene> createWithPhysics();

    /// nullptr for a plain scene.
    PhysicsWorld* getPhysicsWorld() const { return world_.get(); }
    /// The class name of the scene's main layer (its first child), for the trace.
    std::string mainLayerName() const;

private:
    std::unique_ptr<PhysicsWorld> world_;
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace eng
