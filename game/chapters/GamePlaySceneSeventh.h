#pragma once
// Story scene 7 on the shared frame. Its own steps come with its chapter.
#include "game/base/loadAd.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneSeventh : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;

private:
    StoryFrame frame{this, 7};
};
