#include "game/base/loadBanner.h"

#include "engine/io/SettingsStore.h"
#include "game/promo/BannerSqueeze.h"
#include "game/promo/NDKHelper.h"
#include "game/settings/SettingsKeys.h"

namespace {
bool bannerHeightKnown() { return eng::SettingsStore::instance().getBool(key::scaleY, false); }
}  // namespace

void loadBanner::loadBannerAd(eng::Layer* layer) {
    if (bannerHeightKnown()) {
        setSceneScale(layer);
        return;
    }
    bannerLayer = layer;
    setScale();
}

void loadBanner::setSceneScale(eng::Layer* layer) {
    auto& store = eng::SettingsStore::instance();
    if (!bannerHeightKnown()) {
        // Until a banner has answered, every screen that may show one asks again.
        if (store.getBool(key::bannerAllowed, false)) {
            bannerLayer = layer;
            setScale();
        }
        return;
    }
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    const float factor = logBannerSqueeze(store.getInt(key::adData, 0));
    if (!layer) return;
    // Pivot on the lower-left corner: the bottom edge stays, the top comes down.
    layer->setAnchorPoint({0, 0});
    layer->setScaleY(factor);
}

void loadBanner::setScale() {
    eng::Node* target = bannerLayer.get();
    if (!target) target = this;
    // Registered before asking: an Android side that answers within the call would
    // otherwise find nobody listening for the first reply.
    NDKHelper::RemoveSelectorsInGroup("bannerSel");
    eng::NodeHandle<eng::Node> self(this);
    NDKHelper::AddSelector(
        "bannerSel", "returnFromBanner",
        [self](eng::Node* node, const NDKValue* data) {
            if (auto* banner = dynamic_cast<loadBanner*>(self.get())) banner->returnFromBanner(node, data);
        },
        target);
    const NDKValue params = NDKValue::dict({{"bundleid", NDKValue::text("loadADMob")}});
    NDKHelper::SendMessageWithParams("loadAdMobBanner", &params);
}

void loadBanner::returnFromBanner(eng::Node*, const NDKValue*) {}
