#include "game/app/SceneFactory.h"

#include <functional>
#include <utility>

#include "game/screens/Policy.h"
#include "game/screens/Splash.h"

namespace {

using Factory = std::pair<const char*, std::function<eng::ScenePtr()>>;

const std::vector<Factory>& factories() {
    static const std::vector<Factory> table = {
        {"Policy", &Policy::createScene},
        {"Splash", &Splash::createScene},
    };
    return table;
}

}  // namespace

eng::ScenePtr createSceneByName(const std::string& className) {
    for (auto& [name, make] : factories())
        if (className == name) return make();
    return nullptr;
}

std::vector<std::string> sceneClassNames() {
    std::vector<std::string> names;
    for (auto& f : factories()) names.emplace_back(f.first);
    return names;
}
