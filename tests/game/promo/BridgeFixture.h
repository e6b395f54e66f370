#pragma once
// An engine with a 960 x 640 design stretched onto a 960 x 1000 window (so the view's
// vertical scale is not 1), a clean selector list, and the desktop stand-in for the
// Android side keeping every text the game sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "game/promo/NDKHelper.h"
#include "support/EngineFixture.h"

namespace testing_support {

class BridgeFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();  // the bridge starts empty
        NDKHelper::SetNativeSide([this](const std::string& text) { sent.push_back(text); });
        windowHeight(1000);
    }
    static void windowHeight(float pixels) {
        auto view = eng::GLView::create("test");
        view->setDesignResolutionSize({960, 640});
        view->setFrameSize({960, pixels});
        eng::Director::instance().setOpenGLView(std::move(view));
    }
    static std::vector<std::string> logLines() { return textsOf("log", "text"); }
    static bool logged(const std::string& line) {
        for (auto& l : logLines())
            if (l == line) return true;
        return false;
    }
    static bool loggedStart(const std::string& start) {
        for (auto& l : logLines())
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }

    std::vector<std::string> sent;
};

inline const std::string kBannerRequest =
    R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})";
inline const std::string kShowAd = R"({"calling_method_name":"showAd"})";
inline const std::string kHideAd = R"({"calling_method_name":"hideAd"})";

}  // namespace testing_support
