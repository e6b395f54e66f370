#include "game/base/loadAd.h"

// The overlay shows an interstitial's loading card; until the promotion side is in,
// entering a story scene shows no card.
void loadAd::loadInterAd(eng::Node*, eng::Layer* layer, eng::Menu* menu) {
    overlayLayer = layer;
    overlayMenu = menu;
}
