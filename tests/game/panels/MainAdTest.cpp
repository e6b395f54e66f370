/*
 * Drives the mainAd panel through real frames, taps and back key presses, and judges it by its
 * visible state, its stored settings and the event trace. The fixture serves one promotion feed
 * for each pair of switches, can put a cached feed and pictures in place, then hangs the panel on
 * a bare host layer. Tests that need the feed call cached(), attach() and waitForReply() in that
 * order, because the popup and the strip depend on what is stored before the panel is made.
 * Animations, opened pages and log lines are read back from the trace, which keeps growing until a
 * test clears it.
 */
#include "game/panels/mainAd.h"

#include <fstream>

#include "engine/events/EventDispatcher.h"
#include "game/promo/PromoFixture.h"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 30;

// A bare screen to carry the panel: init() goes straight to Layer::init(), so nothing that loadAd
// might set up in its own init() takes part in these tests.
class MenuHost : public loadAd {
public:
    bool init() override { return Layer::init(); }
};

}  // namespace

class MainAdTest : public PromoFixture {
protected:
    // Pages, pictures and feeds are all registered before the server starts. Its address is needed
    // earlier still, as it is written into the feeds.
    void SetUp() override {
        PromoFixture::SetUp();
        servePictures();
        for (const char* switches : {"on|on", "on|off", "off|on", "off|off"}) {
            const std::string s = switches;
            // The pair is cut at its bar: "on|off" gives "s1=on|s2=off". The bar also separates
            // the feed's fields, so the variant's name uses a dash instead, here "on-off".
            const std::string feed = "s1=" + s.substr(0, s.find('|')) + "|s2=" + s.substr(s.find('|') + 1) +
                                     "|useCase=2|load=5|show=1|apps=com.new.a,com.new.b,com.new.c,com.new.d|thumb=" +
                                     server.url() + "/thumb.png|popup=com.pop.app|picture=" + server.url() + "/ad.png";
            std::string variant = s;
            variant.replace(variant.find('|'), 1, "-");
            serveVariant(variant, exitFeed(), feed);
        }
        server.serve("/off-off/privacy.html", "<html>privacy</html>");
        ASSERT_TRUE(server.start());
    }

    /// The promotion feed of that variant cached and the pictures asked for on disk, as
    /// the downloader leaves them at the splash.
    void cached(const std::string& variant, bool popupPicture, bool thumbnails) {
        // Writes the settings directly, so no download has to run first. The variant is split at
        // its dash, the reverse of what SetUp() does.
        auto& store = SettingsStore::instance();
        const std::string s1 = variant.substr(0, variant.find('-')), s2 = variant.substr(variant.find('-') + 1);
        // The thumb and picture fields hold only x and y here. The files on disk are found through
        // adImagePath and newImagePath, stored below.
        store.setString(key::rulesMetaResponce, "s1=" + s1 + "|s2=" + s2 +
                                                    "|useCase=2|load=5|show=1|apps=com.new.a,com.new.b,com.new.c,"
                                                    "com.new.d|thumb=x|popup=com.pop.app|picture=y");
        if (popupPicture) {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before its path and its completion flag are stored.
            std::ofstream(writable("adImage.png"), std::ios::binary) << testing_support::pngHeader(520, 360);
            store.setString(key::adImagePath, writable("adImage.png"));
            store.setBool(key::downloadAdImageComplete, true);
        }
        if (thumbnails) {
            // At 300 x 300 the thumbnail sheet divides into four tiles of 150 x 150, the size the
            // strip test expects.
            std::ofstream(writable("newImage.png"), std::ios::binary) << testing_support::pngHeader(300, 300);
            store.setString(key::newImagePath, writable("newImage.png"));
            store.setBool(key::downloadThumbImageComplete, true);
        }
        useVariant(variant);
    }
    // The host is already in the running scene when the panel joins it. Both members are plain
    // pointers that own nothing: the shared pointers are local to this call, so the scene keeps
    // the objects alive. After a Director reset, call attach() again before using either.
    mainAd* attach() {
        auto layer = makeLayer<MenuHost>();
        host = layer.get();
        runScene(layer);
        auto made = mainAd::createmainAd(nullptr, host);
        panel = made.get();
        host->addChild(made, 30);
        return panel;
    }
    /// Frames pass until the promotion feed's reply has been handled (it writes "useCase");
    /// `replyAt` is that event's index.
    bool waitForReply() {
        // The search starts at the events recorded from now on, so a "useCase" written earlier is
        // not taken for this reply.
        const std::size_t from = Trace::instance().events().size();
        return framesUntil([this, from] {
            replyAt = Trace::instance().find("setting", {{"key", "useCase"}}, from);
            return replyAt != Trace::npos;
        });
    }
    // Sharing a name with the settings namespace does no harm: before "::" only namespaces and
    // types are looked up, so key::touchState still finds the namespace.
    static void key() { EventDispatcher::instance().keyReleased(KeyCode::Back); }
    // A gate value that was never stored reads as open.
    static bool gateOpen() { return SettingsStore::instance().getBool(key::touchState, true); }
    // Counts the starts of one animation from event `from` on. With the default of 0 it covers the
    // whole trace, earlier rounds of the same test included.
    static int played(const std::string& anim, std::size_t from = 0) {
        int n = 0;
        const auto& events = Trace::instance().events();
        for (std::size_t i = from; i < events.size(); ++i)
            n += events[i].type == "timeline" && events[i].text("anim") == anim;
        return n;
    }
    // The index the next event will get. Taken just before an action, it limits a later search to
    // what that action caused.
    static std::size_t mark() { return Trace::instance().events().size(); }
    // Covers the whole trace and takes no starting mark, so a test that repeats a scenario must
    // clear the trace or expect the sum.
    static std::vector<std::string> urls() { return textsOf("url", "url"); }

    MenuHost* host = nullptr;
    mainAd* panel = nullptr;
    // An index into the trace, so it means nothing once the trace has been cleared.
    std::size_t replyAt = Trace::npos;
};

TEST_F(MainAdTest, WithoutPicturesTheGateOpensAtOnceAndNeitherPopupNorStripCanBeSeenOrTouched) {
    attach();
    EXPECT_TRUE(gateOpen()) << "the plain quit dialog is built during creation";
    EXPECT_FALSE(panel->isBusy());
    EXPECT_FALSE(panel->modalFlag());
    EXPECT_TRUE(panel->privacyButton()->isVisible());
    EXPECT_FALSE(panel->popup()->isVisible());
    EXPECT_EQ(panel->popup()->getOpacity(), 0);
    EXPECT_FALSE(panel->strip()->isVisible());
    EXPECT_EQ(panel->strip()->getOpacity(), 0);
    EXPECT_EQ(panel->privacyLink()->getPosition(), Vec2(300, 160)) << "moved 6 points right";
    EXPECT_FALSE(flag(key::isAdShowing));
    const std::size_t from = mark();
    tap(Vec2(480, 320));  // where the popup would be
    tap(Vec2(880, 545));  // and the strip
    // A touched popup opens its page only after it has left, so the check has to wait before it
    // can say that nothing opened.
    seconds(1);
    EXPECT_TRUE(urls().empty());
    EXPECT_EQ(played("adOutGoing", from), 0);
    EXPECT_EQ(countOf("missing"), 0);
}

TEST_F(MainAdTest, ThePromotionPopupComesAfterATenthOfASecondByTheTwoSwitches) {
    // With the second switch off the popup arrives by adIncoming, whatever the first says. With it
    // on, the first decides: off brings policyInComing and sets the modal flag, on brings nothing.
    struct Case {
        const char* variant;
        const char* anim;  // "" nothing comes in
        bool modal;
        bool adShowing;
    } cases[] = {
        {"off-off", "adIncoming", false, true},
        {"on-off", "adIncoming", false, true},
        {"off-on", "policyInComing", true, true},
        {"on-on", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // Each case starts from an empty trace and fresh launch values, otherwise isAdShowing or
        // an animation from the case before could satisfy the checks.
        Trace::instance().clear();
        launchValues();
        cached(c.variant, true, false);
        attach();
        ASSERT_TRUE(waitForReply());
        const std::size_t reply = replyAt;
        const double repliedAt = Trace::instance().events()[reply].t;
        EXPECT_EQ(panel->popup()->getTextureName(), writable("adImage.png"));
        // Well past the 0.1 second delay, so an animation that must not play has had its chance to
        // show up.
        seconds(0.5);
        for (const char* anim : {"adIncoming", "policyInComing"}) {
            const auto i = Trace::instance().find("timeline", {{"anim", anim}}, reply);
            if (std::string(anim) == c.anim) {
                ASSERT_NE(i, Trace::npos);
                // Half a frame of tolerance accepts only the frame nearest to 0.1 seconds, the
                // third after the reply. The second, at 0.067, and the fourth, at 0.133, both
                // fail.
                EXPECT_NEAR(Trace::instance().events()[i].t - repliedAt, 0.1, kFrame / 2 + 1e-6);
            } else {
                EXPECT_EQ(i, Trace::npos) << anim;
            }
        }
        EXPECT_EQ(panel->modalFlag(), c.modal);
        EXPECT_EQ(flag(key::isAdShowing), c.adShowing);
        Director::instance().reset();
    }
}

TEST_F(MainAdTest, ThePopupsCloseButtonAndBody) {
    cached("off-off", true, false);
    attach();
    ASSERT_TRUE(waitForReply());
    seconds(0.8);
    // The popup has to be faded in before it is touched, otherwise the taps below would test a
    // popup still on its way.
    ASSERT_GE(panel->popup()->getOpacity(), 251);
    tap(panel->popupClose());
    EXPECT_EQ(played("adOutGoing"), 1);
    // The gate shuts with the touch itself and opens again within half a second, while the popup
    // leaves.
    EXPECT_FALSE(gateOpen());
    seconds(0.5);
    EXPECT_TRUE(gateOpen());
    EXPECT_FALSE(flag(key::isAdShowing));
    EXPECT_TRUE(urls().empty()) << "the cross opens nothing";
    seconds(1);
    EXPECT_LT(panel->popup()->getOpacity(), 251);

    Director::instance().reset();
    // urls() and played() read the whole trace, so the first half's events must go before the body
    // is tried.
    Trace::instance().clear();
    cached("off-off", true, false);
    attach();
    ASSERT_TRUE(waitForReply());
    seconds(0.8);
    tap(Vec2(400, 300));  // the popup's body, away from its cross
    EXPECT_TRUE(urls().empty()) << "the store page opens once the popup has gone";
    seconds(0.5);
    // Stops the test when no page was opened, since reading element 0 of an empty list would be
    // undefined.
    ASSERT_EQ(urls().size(), 1u);
    EXPECT_EQ(urls()[0], "market://details?id=com.pop.app");
}

TEST_F(MainAdTest, TheStripCyclesEverySevenTenthsAndATouchOpensTheTileOnShow) {
    cached("on-on", false, true);
    attach();
    ASSERT_TRUE(waitForReply());
    ASSERT_TRUE(panel->strip()->isVisible());
    EXPECT_EQ(panel->strip()->getOpacity(), 255);
    // The four quarters of the 300 x 300 sheet, row by row, in the order of the feed's apps: tile
    // 2 starts at (0, 150) and belongs to com.new.c.
    struct Tile {
        float x, y;
        const char* id;
    } tiles[] = {{0, 0, "com.new.a"}, {150, 0, "com.new.b"}, {0, 150, "com.new.c"}, {150, 150, "com.new.d"}};
    seconds(4);  // the busy time is over
    // Follow the cycle from a change of tile on.
    int tile = panel->currentTile();
    while (panel->currentTile() == tile) frames(1);
    // Five steps over four tiles, so whichever tile comes first, the step from 3 back to 0 is
    // included.
    for (int step = 0; step < 5; ++step) {
        tile = panel->currentTile();
        SCOPED_TRACE(tile);
        EXPECT_EQ(panel->strip()->getTextureRect().origin, Vec2(tiles[tile].x, tiles[tile].y));
        EXPECT_EQ(panel->strip()->getTextureRect().size.width, 150);
        // Twenty of the 21 frames: the tile must still be the same here and change on the very
        // next frame. This holds only because the loop above stopped right at a change.
        seconds(0.7 - kFrame);
        EXPECT_EQ(panel->currentTile(), tile);
        frames(1);
        EXPECT_EQ(panel->currentTile(), (tile + 1) % 4);
    }
    // Read again, because the loop's last frame moved on to another tile, and the page opened must
    // belong to the tile on show at the touch.
    tile = panel->currentTile();
    tap(panel->strip());
    ASSERT_FALSE(urls().empty());
    EXPECT_EQ(urls().back(), std::string("market://details?id=") + tiles[tile].id);
    EXPECT_FALSE(gateOpen());
    seconds(0.5);
    EXPECT_TRUE(gateOpen());
}

TEST_F(MainAdTest, ThePrivacyPopupComesInAndGoesOutByItsButtons) {
    // Set before the panel is made. SetUp() serves the privacy page only beneath this path.
    PromoLinks::pointAt(server.url() + "/off-off");
    attach();
    // One panel goes through all three ways out, so each round also proves that the one before
    // left it ready to open again.
    for (const char* how : {"ok", "cross", "link"}) {
        SCOPED_TRACE(how);
        const std::size_t from = mark();
        tap(panel->privacyButton());
        EXPECT_EQ(played("policyInComing", from), 1);
        EXPECT_FALSE(panel->privacyButton()->isVisible());
        EXPECT_TRUE(panel->privacyLink()->isVisible());
        EXPECT_TRUE(panel->modalFlag());
        EXPECT_TRUE(flag(key::isAdShowing));
        // Lets the popup arrive before its buttons are pressed at their places on the screen.
        seconds(0.6);
        Node* target = std::string(how) == "ok"      ? panel->privacyOk()
                       : std::string(how) == "cross" ? panel->privacyClose()
                                                     : panel->privacyLink();
        tap(target);
        EXPECT_EQ(played("policyOutGoing", from), 1);
        EXPECT_TRUE(panel->privacyButton()->isVisible());
        EXPECT_FALSE(panel->privacyLink()->isVisible());
        EXPECT_FALSE(panel->modalFlag());
        seconds(0.6);
        EXPECT_TRUE(gateOpen());
        EXPECT_FALSE(flag(key::isAdShowing));
    }
    // The trace was not cleared between rounds, so a total of one page means that OK and the cross
    // opened none.
    ASSERT_EQ(urls().size(), 1u);
    EXPECT_EQ(urls()[0], server.url() + "/off-off/privacy.html");
    EXPECT_EQ(countOf("log", "text", "me clicked"), 1);
}

TEST_F(MainAdTest, TheBackKeySendsThePopupOutFirstThenOpensAndClosesTheQuitDialog) {
    cached("off-off", true, false);
    attach();
    ASSERT_TRUE(waitForReply());
    seconds(0.8);
    const std::size_t from = mark();
    key();
    EXPECT_EQ(played("adOutGoing", from), 1);
    EXPECT_FALSE(panel->isExitOpen());
    // The popup has to be gone before the second press, as a press while it is in only sends it
    // out.
    seconds(1);
    key();
    EXPECT_EQ(played("exitIn", from), 1);
    EXPECT_TRUE(panel->isExitOpen());
    EXPECT_TRUE(flag(key::isAdShowing));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), R"({"calling_method_name":"hideAd"})");
    key();
    EXPECT_EQ(played("exitOut", from), 1);
    EXPECT_FALSE(panel->isExitOpen());
}

TEST_F(MainAdTest, WithThePrivacyPopupInTheBackKeySendsItOutAndOpensTheDialogOnlyOnALaterPress) {
    attach();
    // The order matters, as each press starts from the state the last one left. The third finds no
    // popup and opens the dialog, and the fourth finds the dialog open and closes it.
    struct Press {
        bool privacyFirst;  // the privacy popup is brought in before the press
        const char* anim;   // what the press plays
        bool exitOpen;
    } presses[] = {
        {true, "policyOutGoing", false},   // the first close of the popup by the key
        {true, "policyOutGoing", false},   // later ones too: the modal flag keeps the dialog shut
        {false, "exitIn", true},
        {false, "exitOut", false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.anim);
        if (p.privacyFirst) {
            tap(panel->privacyButton());
            seconds(0.6);
            ASSERT_FALSE(panel->privacyButton()->isVisible());
        }
        const std::size_t from = mark();
        key();
        EXPECT_EQ(played(p.anim, from), 1);
        // exitIn is counted on every press, so a key press that sent the popup out and opened the
        // dialog at once would fail.
        EXPECT_EQ(played("exitIn", from), std::string(p.anim) == "exitIn" ? 1 : 0);
        EXPECT_EQ(panel->isExitOpen(), p.exitOpen);
        EXPECT_TRUE(panel->privacyButton()->isVisible());
        seconds(0.6);
    }
}

TEST_F(MainAdTest, TheQuitDialogsNoClosesItAndKeepsTheBannerHidden) {
    attach();
    key();
    seconds(0.5);
    // Taken while the dialog is open, because the button moves away with it and the later tap must
    // hit the old place.
    const Vec2 yesWhenOpen = centreOf(panel->dialog().yes());
    // Opening the dialog sends hideAd too. Without clearing, that earlier text could pass for the
    // answer to "no".
    sent.clear();
    tap(panel->dialog().no());
    EXPECT_FALSE(panel->isExitOpen());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), R"({"calling_method_name":"hideAd"})");
    EXPECT_FLOAT_EQ(host->getScaleY(), 1);
    seconds(1);
    tap(yesWhenOpen);
    EXPECT_EQ(countOf("quit"), 0) << "slid out, yes is out of reach";
}

TEST_F(MainAdTest, APressOnOneOfItsButtonsIsThatButtonsAloneAndOtherTouchesReachTheScreenBeneath) {
    attach();
    // The menu beneath answers only while the gate is open, as the main menu does.
    int beneath = 0;
    TouchListener l;
    l.onBegan = [&](Touch&) {
        // Returning false refuses the touch, so `beneath` counts only touches that got past the
        // panel and also found the gate open.
        if (!gateOpen()) return false;
        ++beneath;
        return true;
    };
    // The listener holds `beneath` and is moved from here on. It refers to this test's local
    // variable, so no touch may be sent once the test body has ended.
    EventDispatcher::instance().addTouch(std::move(l), host);
    tap(panel->privacyButton());
    EXPECT_FALSE(panel->privacyButton()->isVisible()) << "the privacy popup came in";
    EXPECT_EQ(beneath, 0) << "the privacy button took its press";
    tap(Vec2(480, 600));
    EXPECT_EQ(beneath, 0) << "passed on while the gate is closed, the menu refuses it";
    seconds(0.6);
    tap(panel->privacyOk());
    EXPECT_EQ(beneath, 0) << "OK took its press";
    seconds(0.6);
    key();
    seconds(0.7);
    ASSERT_TRUE(panel->isExitOpen());
    tap(panel->dialog().no());
    EXPECT_FALSE(panel->isExitOpen());
    EXPECT_EQ(beneath, 0) << "no took its press";
    seconds(1);
    // The same point as the earlier tap that was refused. Only the gate has changed, which shows
    // that the panel itself never held this touch back.
    tap(Vec2(480, 600));
    EXPECT_EQ(beneath, 1) << "a touch off every button goes on to the menu";
}

// A tap on the quit dialog in the frame it starts to slide away, and in the frames
// after: nothing breaks, the dialog ends closed with the gate open, and the back key
// brings it in again.
TEST_F(MainAdTest, TapsOnTheQuitDialogWhileItSlidesAwayLeaveItClosedAndWorking) {
    attach();
    key();
    seconds(0.7);
    ASSERT_TRUE(panel->isExitOpen());
    // Fixed before the first tap, so all nine presses land on the same spot while the button
    // slides away from it.
    const Vec2 no = centreOf(panel->dialog().no());
    for (int f = 0; f < 8; ++f) {
        // Two fingers in the first frame, one in each frame after.
        for (int finger = 0; finger < (f == 0 ? 2 : 1); ++finger) {
            EventDispatcher::instance().touchBegan(finger, no);
            EventDispatcher::instance().touchEnded(finger, no);
        }
        frames(1);
    }
    EXPECT_FALSE(panel->isExitOpen());
    // Time for the slide to finish. Only then are the gate and the button's resting place settled.
    seconds(1.5);
    EXPECT_TRUE(gateOpen());
    EXPECT_GT(centreOf(panel->dialog().no()).y, 640) << "slid out above the screen";
    const std::size_t from = mark();
    key();
    EXPECT_EQ(played("exitIn", from), 1);
    EXPECT_TRUE(panel->isExitOpen());
    // Counted over the whole trace: none of the taps on the moving dialog may have reached "yes".
    EXPECT_EQ(countOf("quit"), 0);
}
