/*
 * Builds a screen from its class name. One table of name and factory pairs serves both the lookup
 * and the list of names, so the two cannot disagree, and the chapters enter it from the chapter
 * list without being named here.
 */
#include "game/app/SceneFactory.h"

#include <functional>
#include <utility>

#include "game/chapters/ChapterList.h"
#include "game/screens/GamePlaySceneSelection.h"
#include "game/screens/GamePlaySceneSnapShot.h"
#include "game/screens/MainMenu.h"
#include "game/screens/Policy.h"
#include "game/screens/Splash.h"

namespace {

using Factory = std::pair<const char*, std::function<eng::ScenePtr()>>;

// The screens around the story, with the chapters of the chapter list between the
// map and the snapshot screen.
const std::vector<Factory>& factories() {
    // Filled on the first call and kept for the life of the process; later calls share it.
    static const std::vector<Factory> table = [] {
        std::vector<Factory> t = {
            {"Policy", &Policy::createScene},
            {"Splash", &Splash::createScene},
            {"MainMenu", &MainMenu::createScene},
            {"GamePlaySceneSelection", &GamePlaySceneSelection::createScene},
        };
        for (const ChapterRow& row : chapterList()) t.emplace_back(row.className, row.make);
        t.emplace_back("GamePlaySceneSnapShot", &GamePlaySceneSnapShot::createScene);
        return t;
    }();
    return table;
}

}  // namespace

eng::ScenePtr createSceneByName(const std::string& className) {
    // The match is exact, case included, and only the matching factory runs, so no other screen is
    // built.
    for (auto& [name, make] : factories())
        if (className == name) return make();
    return nullptr;
}

std::vector<std::string> sceneClassNames() {
    std::vector<std::string> names;
    for (auto& f : factories()) names.emplace_back(f.first);
    return names;
}
