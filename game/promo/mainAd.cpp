/*
 * Creates a bare layer; init() ignores both of its arguments.
 */
#include "game/promo/mainAd.h"

std::shared_ptr<mainAd> mainAd::createmainAd(eng::Menu* menu, eng::Layer* layer) {
    return makeLayer<mainAd>(menu, layer);
}

bool mainAd::init(eng::Menu*, eng::Layer*) { return Layer::init(); }
