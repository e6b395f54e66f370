#pragma once
// The splash: the maker's logo, then on to the main menu.
#include "game/base/loadAd.h"

class Splash : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init();
};
