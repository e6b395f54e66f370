#pragma once
// Story scene 8 on the shared frame. Its own steps come with its chapter.
#include "game/base/loadAd.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneEight : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init() override;
    void onEnter() override;

private:
    StoryFrame frame{this, 8};
};
