#pragma once
// The title screen.
#include "game/base/loadAd.h"

class MainMenu : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init(eng::PhysicsWorld* world);
};
