#pragma once
// The map of the ten chapters.
#include "game/base/loadAd.h"

class GamePlaySceneSelection : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init();
};
