#include "game/screens/StoryRouter.h"

#include <array>

#include "game/chapters/GamePlaySceneEight.h"
#include "game/chapters/GamePlaySceneFifth.h"
#include "game/chapters/GamePlaySceneFirst.h"
#include "game/chapters/GamePlaySceneFourth.h"
#include "game/chapters/GamePlaySceneNinth.h"
#include "game/chapters/GamePlaySceneSecond.h"
#include "game/chapters/GamePlaySceneSeventh.h"
#include "game/chapters/GamePlaySceneSixth.h"
#include "game/chapters/GamePlaySceneTenth.h"
#include "game/chapters/GamePlaySceneThird.h"

eng::ScenePtr createStoryScene(int n) {
    using Make = eng::ScenePtr (*)();
    static constexpr std::array<Make, 10> chapters = {
        &GamePlaySceneFirst::createScene,   &GamePlaySceneSecond::createScene, &GamePlaySceneThird::createScene,
        &GamePlaySceneFourth::createScene,  &GamePlaySceneFifth::createScene,  &GamePlaySceneSixth::createScene,
        &GamePlaySceneSeventh::createScene, &GamePlaySceneEight::createScene,  &GamePlaySceneNinth::createScene,
        &GamePlaySceneTenth::createScene,
    };
    if (n < 1 || n > 10) return nullptr;
    return chapters[n - 1]();
}
