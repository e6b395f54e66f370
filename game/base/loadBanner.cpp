#include "game/base/loadBanner.h"

// The banner squeeze talks to the Android side through the message bridge; until the
// bridge is in, a banner is never requested and no screen is squeezed.
void loadBanner::loadBannerAd(eng::Layer* layer) { bannerLayer = layer; }

void loadBanner::setSceneScale(eng::Layer*) {}

void loadBanner::setScale() {}

void loadBanner::returnFromBanner(eng::Node*, void*) {}
