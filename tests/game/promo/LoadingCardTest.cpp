/*
 * Drives the interstitial loading card of loadAd through stepped frames and checks when it asks
 * for the ad, comes back and leaves. show() puts a fresh host and menu on screen, calls
 * loadInterAd and notes the time; the helpers then measure trace events and the card's leaving
 * from that moment. The timings follow from the use case, load and show numbers in the settings
 * store, so a test that wants others has to store them before show(). closeReply() plays the
 * Android side's answer, which needs a frame to take effect.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Menu.h"
#include "engine/platform/GLView.h"
#include "game/base/loadAd.h"
#include "game/promo/PromoFixture.h"

using namespace eng;

namespace {

// Half of this is the tolerance of the timing checks, so an event that comes a whole frame early
// or late fails.
constexpr double kFrame = 1.0 / 30;

class CardHost : public loadAd {
public:
    // Goes straight to Layer::init, so no set-up from a class in between runs and the screen holds
    // only what show() adds.
    bool init() override { return Layer::init(); }
};

}  // namespace

class LoadingCardTest : public PromoFixture {
protected:
    /// A screen with a menu, its card shown now; the time it was shown.
    double show() {
        Trace::instance().clear();
        auto layer = makeLayer<CardHost>();
        host = layer.get();
        auto items = Menu::create({});
        menu = items.get();
        layer->addChild(items, 1);
        runScene(layer);
        host->setScaleY(0.9f);  // squeezed under a banner
        // Drops whatever the scene's start sent; tests can then check the messages of loadInterAd
        // by position, from sent[0] on.
        sent.clear();
        // Read before the call, so that what loadInterAd records at once still counts as coming
        // after the card.
        shownAt = Trace::instance().now();
        host->loadInterAd(host, host, menu);
        return shownAt;
    }
    /// Game time, counted from the card's coming, of the first such event after it.
    double after(const std::string& type, std::vector<std::pair<std::string, std::string>> match) const {
        // The search starts at from(), not at the trace's beginning. A missing event gives -1,
        // which no expected time in the table comes near, so the check fails instead of passing by
        // chance.
        const auto i = Trace::instance().find(type, match, from());
        return i == Trace::npos ? -1 : Trace::instance().events()[i].t - shownAt;
    }
    std::size_t from() const {
        const auto& events = Trace::instance().events();
        // Relies on events being stored in time order. The small margin keeps those recorded at
        // the very instant of shownAt, which rounding might otherwise put before it.
        std::size_t i = 0;
        while (i < events.size() && events[i].t < shownAt - 1e-9) ++i;
        return i;
    }
    /// Steps until the card is gone (at most `limit` s); seconds after its coming.
    double cardLeaves(double limit = 40) {
        while (host->loadingCard() && Trace::instance().now() - shownAt < limit) frames(1);
        // The limit ends the loop when a card never leaves; -1 then tells that apart from a real
        // time.
        return host->loadingCard() ? -1 : Trace::instance().now() - shownAt;
    }
    static void closeReply() {
        NDKHelper::ReceiveText(R"({"calling_method_name":"onCloseReturn"})");
    }

    // Not owned: both pointers hold only while the running scene keeps the layer, and each show()
    // sets them anew.
    CardHost* host = nullptr;
    Menu* menu = nullptr;
    double shownAt = 0;
};

// With sequence 2 the ad is asked for 1 + show seconds after the card comes and the game is back
// at 1 + load: load 5 and show 1 give 2.0 and 6.0. Sequence 1 with load 3 and show 0 gives 1.0 and
// 4.0. In both the card itself goes 0.2 s later. Sequence 3 ignores load and show here, and
// out-of-range numbers fall back to the launch values.
TEST_F(LoadingCardTest, ItsUseCasePicksTheSequenceAndNoValueKeepsTheCardUp) {
    struct Case {
        int useCase, load, show;
        double askedAt, backAt, goneAt;
        const char* line;
    } cases[] = {
        {2, 5, 1, 2.0, 6.0, 6.2, "i am back form hell"},  // the launch values
        {1, 3, 0, 1.0, 4.0, 4.2, "i am back form hell"},
        {3, 5, 1, 0.2, 0.4, 0.4, "i am back form another hell"},
        {7, 5, 1, 2.0, 6.0, 6.2, "i am back form hell"},  // no such sequence: as 2
        {2, 99, 1, 2.0, 6.0, 6.2, "i am back form hell"},  // no feed may hold the card for long: 5
        {2, 5, -4, 2.0, 6.0, 6.2, "i am back form hell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("useCase " + std::to_string(c.useCase) + " load " + std::to_string(c.load) + " show " +
                     std::to_string(c.show));
        auto& store = SettingsStore::instance();
        store.setInt(key::useCase, c.useCase);
        store.setInt(key::load, c.load);
        store.setInt(key::show, c.show);
        show();
        ASSERT_NE(host->loadingCard(), nullptr);
        EXPECT_TRUE(flag(key::isOnLoading));
        EXPECT_FALSE(menu->isEnabled());
        EXPECT_FLOAT_EQ(host->getScaleY(), 1) << "the card covers the banner band too";
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0], R"({"calling_method_name":"hideAd"})");
        EXPECT_EQ(sent[1],
                  R"({"calling_method_name":"requestAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})");

        // Has to run before the checks below: it steps the frames that put their events into the
        // trace.
        const double gone = cardLeaves();
        EXPECT_NEAR(gone, c.goneAt, kFrame / 2);
        EXPECT_NEAR(after("send", {{"name", "loadAdMobInterstitial"}}), c.askedAt, kFrame / 2);
        EXPECT_NEAR(after("setting", {{"key", "isOnLoading"}, {"value", "false"}}), c.backAt, kFrame / 2);
        EXPECT_NEAR(after("send", {{"name", "showAd"}}), c.backAt, kFrame / 2);
        EXPECT_NEAR(after("log", {{"text", c.line}}), c.backAt, kFrame / 2);
        EXPECT_FALSE(flag(key::isOnLoading));
        EXPECT_TRUE(menu->isEnabled());
        Director::instance().reset();
    }
}

TEST_F(LoadingCardTest, TheBarFillsInLoadSecondsAfterAOneSecondWait) {
    show();
    // Launch values apply, so load is 5: the bar stands still for the first second, then 2.5 of 5
    // seconds make 50 percent.
    seconds(1);
    EXPECT_FLOAT_EQ(host->loadingBar()->getPercentage(), 0);
    seconds(2.5);
    EXPECT_NEAR(host->loadingBar()->getPercentage(), 50, 0.01);
    seconds(2.5);
    EXPECT_FLOAT_EQ(host->loadingBar()->getPercentage(), 100);
}

TEST_F(LoadingCardTest, ACloseReplyWhileTheCardIsUpTakesItAwayAtOnce) {
    show();
    closeReply();
    frames(1);
    EXPECT_NE(host->loadingCard(), nullptr) << "before the interstitial is asked for nobody listens for its close";
    // Now past the 2.0 s at which the interstitial is asked for, but well before 6.0, when the
    // sequence would end by itself.
    seconds(2.5);
    closeReply();
    frames(1);
    EXPECT_EQ(host->loadingCard(), nullptr);
    EXPECT_FALSE(flag(key::isOnLoading));
    EXPECT_TRUE(menu->isEnabled());
    // Searching from this mark over the next 5 s covers the 6.0 s point where the line would have
    // been logged.
    const std::size_t mark = Trace::instance().events().size();
    seconds(5);
    EXPECT_EQ(Trace::instance().find("log", {{"text", "i am back form hell"}}, mark), Trace::npos)
        << "the bar's sequence went with the card";
}

TEST_F(LoadingCardTest, ACloseReplyAfterTheCardLeftOnlySqueezesAndClears) {
    show();
    seconds(7);
    ASSERT_EQ(host->loadingCard(), nullptr);
    // The card's own end has already cleared the flag; it is set again so that only the reply can
    // account for its being false below.
    SettingsStore::instance().setBool(key::isOnLoading, true);
    // An equal child count afterwards shows that the late reply adds nothing to the screen and
    // removes nothing.
    const std::size_t before = host->getChildren().size();
    closeReply();
    frames(1);
    EXPECT_EQ(countOf("log", "text", "i am called onCloseReturn"), 1);
    EXPECT_FALSE(flag(key::isOnLoading));
    EXPECT_EQ(host->getChildren().size(), before);
}

TEST_F(LoadingCardTest, OnAPortraitScreenTheBackgroundCopyIsTurned) {
    for (Size design : {Size(960, 640), Size(640, 960)}) {
        auto view = GLView::create("test");
        // Frame and design size are the same, so no scaling enters into the expected position.
        view->setDesignResolutionSize(design);
        view->setFrameSize(design);
        Director::instance().setOpenGLView(std::move(view));
        show();
        Sprite* card = host->loadingCard();
        ASSERT_NE(card, nullptr);
        Node* copy = nullptr;
        // The background copy is known only by its local z-order of 1; another child at that order
        // would be picked instead if it came later.
        for (auto& c : card->getChildren())
            if (c->getLocalZOrder() == 1) copy = c.get();
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->getRotation(), design.width < design.height ? 90 : 0);
        EXPECT_EQ(copy->getPosition(), Vec2(design.width / 2, design.height / 2));
        Director::instance().reset();
    }
}
