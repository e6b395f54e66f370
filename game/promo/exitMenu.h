#pragma once
// The exit panel: the quit dialog the back key opens on the chapter selection, in
// the story scenes and on the snapshot layer. Until the promotion side is in, it is
// an empty layer and the back key does nothing.
#include "game/base/loadAd.h"

class exitMenu : public loadAd {
public:
    static std::shared_ptr<exitMenu> createExitMenu(eng::Menu* menu, eng::Layer* layer);
    using eng::Layer::init;  // the layer's own init stays visible: this one calls it first
    bool init(eng::Menu* menu, eng::Layer* layer);
};
