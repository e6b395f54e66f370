#pragma once
// Story scene 5 on the shared frame. Its own steps come with its chapter.
#include "game/base/loadAd.h"
#include "game/frame/StoryFrame.h"

class GamePlaySceneFifth : public loadAd {
public:
    static eng::ScenePtr createScene();
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::PhysicsWorld* world);
    void onEnter() override;

private:
    StoryFrame frame{this, 5};
};
