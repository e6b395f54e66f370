#pragma once
// Story scene 9 on the shared frame. Its own steps come with its chapter.
#include "game/base/loadAd.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneNinth : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init() override;
    void onEnter() override;

private:
    StoryFrame frame{this, 9};
};
