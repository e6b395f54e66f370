#include "game/promo/BannerSqueeze.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"

// The Android side reports the banner height in device pixels, and the design is
// stretched onto the whole window, so the free band is that share of the window's
// pixel height. (The view's vertical scale is already part of the pixel height:
// multiplying by it again would squeeze too little on every window but 640 px.)
float bannerSqueezeFactor(int adData, int* heightOut) {
    const eng::GLView* view = eng::Director::instance().getOpenGLView();
    const int height = view ? static_cast<int>(view->getFrameSize().height) : 640;
    if (heightOut) *heightOut = height;
    if (height <= 0 || adData < 0 || adData >= height) return 1.0f;
    return 1.0f - static_cast<float>(adData) / static_cast<float>(height);
}

float logBannerSqueeze(int adData) {
    int height = 0;
    const float factor = bannerSqueezeFactor(adData, &height);
    eng::log("ad size form java %f", static_cast<double>(static_cast<float>(adData)));
    eng::log("device scene height %d", height);
    if (height > 0 && (adData < 0 || adData >= height))
        eng::log("banner height %d does not fit a window %d pixels high; the screen is left as it is", adData, height);
    eng::log("scale of scene %f", static_cast<double>(factor));
    return factor;
}
