#include "game/app/SceneFactory.h"

#include <functional>
#include <utility>

#include "game/screens/StoryRouter.h"
#include "game/screens/GamePlaySceneSelection.h"
#include "game/screens/GamePlaySceneSnapShot.h"
#include "game/screens/MainMenu.h"
#include "game/screens/Policy.h"
#include "game/screens/Splash.h"

namespace {

using Factory = std::pair<const char*, std::function<eng::ScenePtr()>>;

const std::vector<Factory>& factories() {
    static const std::vector<Factory> table = {
        {"Policy", &Policy::createScene},
        {"Splash", &Splash::createScene},
        {"MainMenu", &MainMenu::createScene},
        {"GamePlaySceneSelection", &GamePlaySceneSelection::createScene},
        {"GamePlaySceneFirst", [] { return createStoryScene(1); }},
        {"GamePlaySceneSecond", [] { return createStoryScene(2); }},
        {"GamePlaySceneThird", [] { return createStoryScene(3); }},
        {"GamePlaySceneFourth", [] { return createStoryScene(4); }},
        {"GamePlaySceneFifth", [] { return createStoryScene(5); }},
        {"GamePlaySceneSixth", [] { return createStoryScene(6); }},
        {"GamePlaySceneSeventh", [] { return createStoryScene(7); }},
        {"GamePlaySceneEight", [] { return createStoryScene(8); }},
        {"GamePlaySceneNinth", [] { return createStoryScene(9); }},
        {"GamePlaySceneTenth", [] { return createStoryScene(10); }},
        {"GamePlaySceneSnapShot", &GamePlaySceneSnapShot::createScene},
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
