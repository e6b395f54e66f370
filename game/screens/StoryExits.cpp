// The frame's ways out, given by the screens they lead to.
#include "game/frame/StoryExits.h"

#include "game/base/loadAd.h"
#include "game/screens/GamePlaySceneSelection.h"
#include "game/screens/GamePlaySceneSnapShot.h"
#include "game/screens/LevelUp.h"
#include "game/screens/StoryRouter.h"

namespace story_exits {

// Gives null for a number without a chapter, so callers have to test the result.
eng::ScenePtr chapter(int n) { return createStoryScene(n); }

eng::ScenePtr map() { return GamePlaySceneSelection::createScene(); }

// No menu is passed, so the popup has none to hide. If the popup cannot be made, the layer stays
// as it was.
void levelUp(loadAd* layer, int level) {
    auto popup = LevelUp::createLevelUp(nullptr, layer, level);
    if (!popup) return;
    LevelUp* p = popup.get();
    layer->addChild(popup, 20);
    p->showLevel();
}

eng::ScenePtr snapshot() { return GamePlaySceneSnapShot::createScene(); }

}  // namespace story_exits
