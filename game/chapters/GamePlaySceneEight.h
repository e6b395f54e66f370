#pragma once
// Story scene 8 on the shared frame. Its own steps come with its chapter.
#include "game/base/loadAd.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneEight : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init();
    void onEnter() override;

private:
    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);

    StoryFrame frame{this, 8};
};
