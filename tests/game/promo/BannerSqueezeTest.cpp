/*
 * Checks how a screen makes room for a banner: a height in pixels becomes a vertical scale, and
 * texts to the Android side ask for, show or hide the banner. While the scaleY setting is false a
 * screen can only send a request. The reply stores the height and sets that flag, and the next
 * call to setSceneScale() squeezes the screen. The window is 1000 pixels high for a design of 640,
 * so a mix-up of the two units changes the results.
 */
#include <gtest/gtest.h>

#include <climits>

#include "BridgeFixture.h"
#include "engine/io/SettingsStore.h"
#include "game/base/loadAd.h"
#include "game/promo/BannerSqueeze.h"
#include "game/settings/SettingsKeys.h"

using namespace eng;
using testing_support::BridgeFixture;
using testing_support::kBannerRequest;
using testing_support::kHideAd;
using testing_support::kShowAd;

namespace {
// The using-declaration makes the inherited bannerLayer public, so that a test can look at it.
struct Screen : loadAd {
    bool init() { return Layer::init(); }
    using loadBanner::bannerLayer;
};
}  // namespace

class BannerSqueezeTest : public BridgeFixture {
protected:
    // Two empty nodes mark the bottom and top edges of the 640 point design, so their world
    // positions show where a squeeze puts each edge.
    void SetUp() override {
        BridgeFixture::SetUp();
        screen = makeLayer<Screen>();
        bottom = Node::create();
        top = Node::create();
        top->setPosition(0, 640);
        screen->addChild(bottom);
        screen->addChild(top);
        runScene(screen);
    }
    // The state a banner reply leaves behind. The flag says that the height is known, and adData
    // holds it in pixels.
    void bannerKnown(int height) {
        store.setInt(key::adData, height);
        store.setBool(key::scaleY, true);
    }

    SettingsStore& store = SettingsStore::instance();
    std::shared_ptr<Screen> screen;
    NodePtr bottom, top;
};

TEST_F(BannerSqueezeTest, KnownBannerFreesItsBandAtTheTopAndKeepsTheBottomEdge) {
    bannerKnown(100);
    screen->setSceneScale(screen.get());

    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f) << "100 of the window's 1000 pixels, whatever the view's stretch";
    EXPECT_FLOAT_EQ(screen->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(bottom->convertToWorldSpace({0, 0}).y, 0.0f);
    // The factor is 1 - 100/1000 = 0.9, so the top edge moves from 640 to 640 x 0.9 = 576. The
    // lower edge stays at 0, and the freed band lies wholly at the top.
    EXPECT_FLOAT_EQ(top->convertToWorldSpace({0, 0}).y, 576.0f);
    EXPECT_EQ(sent, std::vector<std::string>{kShowAd});
    for (const char* line : {"ad size form java 100.000000", "device scene height 1000", "scale of scene 0.900000"})
        EXPECT_TRUE(logged(line)) << line;
}

TEST_F(BannerSqueezeTest, FactorIsTheBannerShareOfTheWindowHeight) {
    // The factor is 1 - adData/height, so 150 of 2000 pixels gives 0.925. Zero, negative heights
    // and heights that fill the window or exceed it give 1.
    struct Case {
        float window;  // 0: no view at all
        int adData;
        int height;
        float factor;
    } cases[] = {
        {1000, 100, 1000, 0.9f},   {640, 64, 640, 0.9f},    {2000, 150, 2000, 0.925f}, {1000, 0, 1000, 1.0f},
        {0, 64, 640, 0.9f},                                  // no view: the design height
        {1000, -50, 1000, 1.0f},   {1000, 1000, 1000, 1.0f}, // nonsense heights leave the screen whole
        {1000, INT_MAX, 1000, 1.0f}, {1000, INT_MIN, 1000, 1.0f},
    };
    for (const Case& c : cases) {
        if (c.window > 0)
            windowHeight(c.window);
        else
            Director::instance().setOpenGLView(nullptr);
        // Starts at an impossible height, so the check below proves that the function reports one
        // in every case, also when it leaves the screen whole.
        int height = -1;
        EXPECT_FLOAT_EQ(bannerSqueezeFactor(c.adData, &height), c.factor) << c.window << " px, " << c.adData;
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(BannerSqueezeTest, BannerTallerThanTheWindowIsLoggedAndNotApplied) {
    // Applied as it stands, 1 - 5000/1000 would be -4 and turn the screen upside down.
    bannerKnown(5000);
    screen->setSceneScale(screen.get());
    EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
    EXPECT_TRUE(loggedStart("banner height 5000 does not fit a window 1000 pixels high"));
    EXPECT_TRUE(logged("scale of scene 1.000000"));
}

TEST_F(BannerSqueezeTest, WithoutBannerNorPermissionNothingHappens) {
    store.setBool(key::bannerAllowed, false);
    store.setBool(key::scaleY, false);
    // The squeeze must not touch the anchor either when there is nothing to do, so it is kept for
    // comparison.
    const Vec2 anchor = screen->getAnchorPoint();
    screen->setSceneScale(screen.get());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(NDKHelper::SelectorCount(), 0u);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
    EXPECT_EQ(screen->getAnchorPoint(), anchor);
    EXPECT_FALSE(screen->bannerLayer.alive());
}

TEST_F(BannerSqueezeTest, WithoutReplyEveryAllowedScreenAsksAgain) {
    // Permission without a known height: the screen can only ask, and its scale stays at 1 until a
    // reply has been stored.
    store.setBool(key::bannerAllowed, true);
    screen->setSceneScale(screen.get());
    screen->setSceneScale(screen.get());
    EXPECT_EQ(sent, (std::vector<std::string>{kBannerRequest, kBannerRequest}));
    EXPECT_EQ(NDKHelper::SelectorCount(), 1u) << "each request replaces the previous listener";
    EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
}

// Unlike setSceneScale(), this call asks even without permission. Once the height is known,
// permission no longer matters: the last case shows the banner and squeezes with it refused.
TEST_F(BannerSqueezeTest, LoadBannerAdAsksUntilTheHeightIsKnownThenSqueezes) {
    struct Case {
        bool known, allowed;
        std::vector<std::string> sent;
        float scale;
    } cases[] = {
        {false, false, {kBannerRequest}, 1.0f},  // the first screen asks even before permission
        {false, true, {kBannerRequest}, 1.0f},
        {true, false, {kShowAd}, 0.9f},
    };
    for (const Case& c : cases) {
        sent.clear();
        // All cases share one screen, so listeners, texts and scale are put back each time. The
        // fixture's callback has to outlast this reset, as the later cases still expect texts in
        // `sent`.
        NDKHelper::Reset();
        screen->setScaleY(1);
        store.setBool(key::bannerAllowed, c.allowed);
        store.setBool(key::scaleY, c.known);
        // The height is stored in every case, so the scaleY flag alone decides between asking and
        // squeezing.
        store.setInt(key::adData, 100);
        screen->loadBannerAd(screen.get());
        EXPECT_EQ(sent, c.sent) << c.known << c.allowed;
        EXPECT_FLOAT_EQ(screen->getScaleY(), c.scale);
    }
}

TEST_F(BannerSqueezeTest, BannerReplyEndToEnd) {
    store.setBool(key::bannerAllowed, true);
    screen->setSceneScale(screen.get());
    ASSERT_EQ(sent, std::vector<std::string>{kBannerRequest});

    // The height arrives as text in the bundleid field, and "100" is stored as the number 100.
    NDKHelper::ReceiveText(
        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"100"}})");
    EXPECT_EQ(store.getInt(key::adData), 100);
    EXPECT_TRUE(store.getBool(key::scaleY));
    EXPECT_EQ(sent.back(), kHideAd);
    for (const char* line : {"ad size form java 100.000000", "device scene height 1000", "scale of scene 0.900000",
                             "breaked here"})
        EXPECT_TRUE(logged(line)) << line;
    frames(2);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f) << "the reply only logs the factor";

    // The same screen asked again now finds the stored height, so it shows the banner instead of
    // sending another request.
    sent.clear();
    screen->setSceneScale(screen.get());
    EXPECT_EQ(sent, std::vector<std::string>{kShowAd});
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f);
}

TEST_F(BannerSqueezeTest, ReplyGivenWithinTheRequestIsNotLost) {
    // Takes the place of the fixture's callback, so it must record the texts itself. It answers
    // before the request's own send has returned, so the listener has to be registered before the
    // request goes out.
    NDKHelper::SetNativeSide([this](const std::string& text) {
        sent.push_back(text);
        if (text == kBannerRequest)
            NDKHelper::ReceiveText(
                R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"64"}})");
    });
    store.setBool(key::bannerAllowed, true);
    screen->setSceneScale(screen.get());
    EXPECT_EQ(store.getInt(key::adData), 64);
    // The request is recorded before the reply is given, so hideAd, sent while the reply is
    // handled, comes second.
    EXPECT_EQ(sent, (std::vector<std::string>{kBannerRequest, kHideAd}));
}
