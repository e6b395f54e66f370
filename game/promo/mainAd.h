#pragma once
// The cross-promotion panel laid over the main menu: its popups and, on the back key,
// its exit panel. Until the promotion side is in, it is an empty layer and the back
// key does nothing on the main menu.
#include "game/base/loadAd.h"

class mainAd : public loadAd {
public:
    static std::shared_ptr<mainAd> createmainAd(eng::Menu* menu, eng::Layer* layer);
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::Menu* menu, eng::Layer* layer);
};
