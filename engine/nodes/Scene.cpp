/*
 * Builds a root node as large as the visible area, with a physics world only on request, and names
 * the class of its first child.
 */
#include "engine/nodes/Scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Director.h"

namespace eng {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getVisibleSize());
}

// Defined here because destroying world_ needs the complete PhysicsWorld, which the header only
// declares.
Scene::~Scene() = default;

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

std::shared_ptr<Scene> Scene::createWithPhysics() {
    auto s = std::make_shared<Scene>();
    s->world_ = std::make_unique<PhysicsWorld>();
    return s;
}

std::string Scene::mainLayerName() const {
    if (getChildren().empty()) return "Scene";
    const Node& layer = *getChildren().front();
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(layer).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && d) ? d : typeid(layer).name();
    std::free(d);
    // Drops the namespace: "eng::Layer" becomes "Layer".
    if (auto p = name.rfind("::"); p != std::string::npos) name = name.substr(p + 2);
    return name;
}

}  // namespace eng
