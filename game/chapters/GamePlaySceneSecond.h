#pragma once
// Story scene 2 on the shared frame. Its own steps come with its chapter.
#include "game/base/loadAd.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneSecond : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;

private:
    StoryFrame frame{this, 2};
};
