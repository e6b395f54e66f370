#pragma once
// First class of every screen's chain: a layer that can be squeezed vertically to
// make room for the banner along the top of the screen.
#include "engine/nodes/Layer.h"

struct NDKValue;

class loadBanner : public eng::Layer {
public:
    /// Requests a banner, or squeezes `layer` at once when its height is known.
    void loadBannerAd(eng::Layer* layer);
    /// Squeezes `layer` under a banner of known height, or asks for one when allowed.
    void setSceneScale(eng::Layer* layer);
    /// Asks the Android side for a banner and waits for its height.
    void setScale();
    /// The selector of the banner reply; the bridge itself consumes the reply.
    void returnFromBanner(eng::Node* node, const NDKValue* data);

protected:
    /// The layer to squeeze when the banner height arrives (not owned).
    eng::NodeHandle<eng::Layer> bannerLayer;
};
