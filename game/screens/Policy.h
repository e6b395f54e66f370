#pragma once
// The consent scene: blank, first on every launch. Creating it writes the launch
// block of the settings store; shortly after it appears it hands over to the splash.
#include <functional>

#include "game/base/loadAd.h"

class Policy : public loadAd {
public:
    static eng::ScenePtr createScene();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    /// Where the consent scene hands over (the splash unless a host asks otherwise).
    static void setHandOver(std::function<eng::ScenePtr()> next);
};
