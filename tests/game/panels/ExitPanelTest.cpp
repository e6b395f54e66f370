/*
 * Opens and closes the exit panel with the back key and its own buttons, and checks what follows:
 * timelines played, store pages opened, messages sent about the banner, and the touch gate.
 * attach() puts the panel on a bare screen. With no exit picture on disk it is built at once; with
 * one it waits for the feed from the test server, so those tests wait for isBuilt() before opening
 * it. The last test enters a whole story scene instead.
 */
#include "game/panels/exitMenu.h"

#include <set>

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Menu.h"
#include "game/chapters/ChapterList.h"
#include "game/chapters/GamePlaySceneFirst.h"
#include "game/promo/PromoFixture.h"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 30;
const std::string kHideAd = R"({"calling_method_name":"hideAd"})";
const std::string kShowAd = R"({"calling_method_name":"showAd"})";

class PanelHost : public loadAd {
public:
    // Calls Layer::init directly and passes over any init of loadAd, so the host starts as a plain
    // layer of the type the panel needs.
    bool init() override { return Layer::init(); }
};

}  // namespace

class ExitPanelTest : public PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        servePictures();
        serveVariant("good", exitFeed(), promotionFeed());
        // Both files of the "missing" variant answer 404, which makes a feed that fails.
        server.status("/missing/exit.txt", 404);
        server.status("/missing/promotion.txt", 404);
        ASSERT_TRUE(server.start());
    }
    /// A screen with a menu and its exit panel, as the chapter selection has them.
    exitMenu* attach() {
        auto layer = makeLayer<PanelHost>();
        host = layer.get();
        auto items = Menu::create({});
        menu = items.get();
        layer->addChild(items, 1);
        // The host is on the running scene before the panel is made. The scene keeps host, menu
        // and panel alive; the members are bare pointers, good only until the director is reset.
        runScene(layer);
        auto made = exitMenu::createExitMenu(menu, host);
        panel = made.get();
        host->addChild(made, 100);
        return panel;
    }
    static void key(KeyCode code = KeyCode::Back) { EventDispatcher::instance().keyReleased(code); }
    static bool gateOpen() { return SettingsStore::instance().getBool(key::touchState, true); }
    /// Opens the panel and lets it slide all the way in.
    void openPanel() {
        key();
        seconds(0.5);
        ASSERT_TRUE(panel->isOpen());
    }
    bool waitForBuilt() {
        return framesUntil([this] { return panel->isBuilt(); });
    }
    static int timelines(const std::string& file, const std::string& anim) {
        int n = 0;
        for (auto& e : eventsOf("timeline")) n += e.text("file") == file && e.text("anim") == anim;
        return n;
    }
    static std::vector<std::string> urls() { return textsOf("url", "url"); }

    PanelHost* host = nullptr;
    Menu* menu = nullptr;
    exitMenu* panel = nullptr;
};

TEST_F(ExitPanelTest, WithNoPictureThePlainPanelIsBuiltAtOnceAndTheGateOpensAfterThreeSeconds) {
    attach();
    ASSERT_TRUE(panel->isBuilt());
    EXPECT_FALSE(panel->dialog().hasPromotion());
    EXPECT_EQ(panel->dialog().rate(), nullptr);
    EXPECT_EQ(countOf("timeline-pause", "file", "exitMenu.csb"), 1);
    EXPECT_EQ(panel->dialog().root()->getPosition(), Vec2(480, 320));
    EXPECT_FLOAT_EQ(panel->dialog().root()->getGlobalZOrder(), 20);
    EXPECT_EQ(panel->dialog().text()->getChildByName("Sprite_1")->getPosition(), Vec2(280, 260)) << "moved up by 80";
    EXPECT_FALSE(gateOpen());
    seconds(3 - kFrame);
    EXPECT_FALSE(gateOpen());
    frames(1);
    EXPECT_TRUE(gateOpen());
    EXPECT_FALSE(panel->isBusy());
    EXPECT_EQ(countOf("missing"), 0);
}

TEST_F(ExitPanelTest, TheBackKeyTogglesThePanelEvenWithinTheFirstThreeSeconds) {
    attach();
    // Well inside the 3 s of closed gate, so the key must not depend on the gate.
    seconds(0.5);
    sent.clear();
    key(KeyCode::Back);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(timelines("exitMenu.csb", "exitIn"), 1);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(gateOpen());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), kHideAd);

    key(KeyCode::Other);
    EXPECT_TRUE(panel->isOpen()) << "only back and backspace";

    seconds(0.5);
    key(KeyCode::Backspace);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(timelines("exitMenu.csb", "exitOut"), 1);
    EXPECT_TRUE(menu->isEnabled());
    seconds(0.5);
    // Only about 1.5 s after entry: closing the panel opens the gate without waiting for the 3 s
    // to end.
    EXPECT_TRUE(gateOpen());
}

TEST_F(ExitPanelTest, NoClosesYesQuitsAndSlidOutTheButtonsAreOutOfReach) {
    attach();
    seconds(3);
    // Comes to (350, 230), worked out by hand, since the closed panel's button is not at that
    // place to be asked.
    const Vec2 yesWhenOpen{480 - 280 + 150, 320 - 170 + 80};  // where "yes" stands once slid in
    tap(yesWhenOpen);
    EXPECT_EQ(countOf("quit"), 0) << "the panel is above the screen while closed";

    openPanel();
    tap(panel->dialog().no());
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(timelines("exitMenu.csb", "exitOut"), 1);
    EXPECT_EQ(countOf("quit"), 0);

    openPanel();
    tap(panel->dialog().yes());
    EXPECT_EQ(countOf("quit"), 1);
}

TEST_F(ExitPanelTest, APressOnAButtonIsTheButtonsAloneAndOtherTouchesReachTheScreenBeneath) {
    exitPictureOnDisk();
    useVariant("good");
    attach();
    int beneath = 0;
    TouchListener l;
    // Counts the touch and returns false, so it never claims one: a count of 0 later means the
    // panel's button kept the touch to itself.
    l.onBegan = [&](Touch&) {
        ++beneath;
        return false;
    };
    EventDispatcher::instance().addTouch(std::move(l), host);
    ASSERT_TRUE(waitForBuilt());
    EXPECT_FALSE(panel->isBusy()) << "the reply ends the busy time";
    openPanel();
    tap(panel->dialog().no());
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(beneath, 0) << "the press on no belongs to no alone";
    seconds(1);
    tap(Vec2(20, 20));
    EXPECT_EQ(beneath, 1) << "a touch off the buttons goes on to the screen";
}

TEST_F(ExitPanelTest, WithTheExitPictureOnDiskThePanelWaitsForTheFeedAndOffersTwoApps) {
    exitPictureOnDisk();
    useVariant("good");
    attach();
    EXPECT_FALSE(panel->isBuilt());
    key();
    EXPECT_FALSE(panel->isOpen()) << "before the reply has built the panel the key does nothing";
    ASSERT_TRUE(waitForBuilt());
    ASSERT_TRUE(panel->dialog().hasPromotion());
    EXPECT_EQ(countOf("timeline-pause", "file", "exitMenuLand.csb"), 1);
    // Both sprites show the same sheet and differ only in the part of it they cut out, checked row
    // by row below.
    EXPECT_EQ(panel->dialog().app1()->getTextureName(), writable("exitImage.png"));
    EXPECT_EQ(panel->dialog().app2()->getTextureName(), writable("exitImage.png"));
    EXPECT_EQ(countOf("missing"), 0);

    // Tiles and store ids by row, as the sheet lays them out.
    struct Row {
        Rect app1, app2;
        const char* id1;
        const char* id2;
    } rows[] = {{Rect(0, 0, 200, 200), Rect(200, 0, 200, 200), "com.quill.one", "com.quill.two"},
                {Rect(0, 200, 200, 200), Rect(200, 200, 200, 200), "com.quill.three", "com.quill.four"}};
    seconds(3);
    // Which row an opening shows is not settled beforehand, so the panel is opened until both have
    // been seen, 40 times at most.
    std::set<int> seen;
    for (int round = 0; round < 40 && seen.size() < 2; ++round) {
        openPanel();
        const int r = panel->dialog().row();
        ASSERT_TRUE(r == 0 || r == 1);
        SCOPED_TRACE("row " + std::to_string(r));
        const Row& want = rows[r];
        EXPECT_EQ(panel->dialog().app1()->getTextureRect().origin, want.app1.origin);
        EXPECT_EQ(panel->dialog().app1()->getTextureRect().size.width, 200);
        EXPECT_EQ(panel->dialog().app2()->getTextureRect().origin, want.app2.origin);
        // insert() says whether the row is new: its first showing taps app1, a repeat taps app2.
        // On row 1 these are the third and fourth store ids.
        const bool first = seen.insert(r).second;
        tap(first ? panel->dialog().app1() : panel->dialog().app2());
        EXPECT_FALSE(panel->isOpen());
        ASSERT_FALSE(urls().empty());
        EXPECT_EQ(urls().back(), std::string("market://details?id=") + (first ? want.id1 : want.id2));
        // Longer than the 0.5 s slide, so the panel is out before the next opening.
        seconds(0.6);
    }
    EXPECT_EQ(seen.size(), 2u) << "both rows come up";

    openPanel();
    tap(panel->dialog().rate());
    EXPECT_EQ(urls().back(), "market://details?id=com.quillstudio.Braidora");
}

TEST_F(ExitPanelTest, ThePlainPanelWhenTheFeedFailsOrThePicturePathIsNull) {
    struct Case {
        const char* variant;
        bool pathNull;
    } cases[] = {{"missing", false}, {"good", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        launchValues();
        // The picture is there in both cases, so the plain panel cannot come from its absence. In
        // the second case the feed is good and only the stored path, the text NULL, makes the
        // difference.
        exitPictureOnDisk();
        if (c.pathNull) SettingsStore::instance().setString(key::exitImagePath, "NULL");
        useVariant(c.variant);
        attach();
        ASSERT_TRUE(waitForBuilt());
        EXPECT_FALSE(panel->dialog().hasPromotion());
        EXPECT_EQ(panel->dialog().root()->getName(), "exitMenu");
        key();
        EXPECT_TRUE(panel->isOpen()) << "the key works the same";
        Director::instance().reset();
    }
}

TEST_F(ExitPanelTest, StoreIdsThatAreNotApplicationIdsAreNotOpened) {
    exitPictureOnDisk();
    // The ids are taken in pairs, one pair for each row: 1 and 2 for row 0, 3 and 4 for row 1. So
    // app1 meets the intent link or the web address, whichever row comes up.
    SettingsStore::instance().setString(
        key::rulesExitMetaResponce,
        "<ids>intent://x#Intent;end,com.ok.two,http://evil/,com.ok.four</ids><img>" + server.url() + "/exit.png</img>");
    useVariant("good");
    attach();
    ASSERT_TRUE(waitForBuilt());
    seconds(3);
    std::set<int> seen;
    for (int round = 0; round < 40 && seen.size() < 2; ++round) {
        openPanel();
        seen.insert(panel->dialog().row());
        tap(panel->dialog().app1());  // ids 1 and 3 are the bad ones
        seconds(0.6);
    }
    EXPECT_TRUE(urls().empty());
    // Each tap logs one line, so once both rows have come up the two messages together number at
    // least 2. A row shown again adds more.
    EXPECT_GE(countOf("log", "text", "store id \"intent://x#Intent;end\" is not an application id; no store page is opened") +
                  countOf("log", "text", "store id \"http://evil/\" is not an application id; no store page is opened"),
              2);
}

TEST_F(ExitPanelTest, ClosingWhileTheLoadingCardIsUpKeepsTheBannerHidden) {
    // last is the final banner message and scaleY the host's scale after closing. With the loading
    // card up, the show message is followed by a hide and the scale goes back to 1; without it the
    // show message stands and the scale stays 0.5.
    struct Case {
        bool loading;
        std::string last;
        float scaleY;
    } cases[] = {{true, kHideAd, 1.0f}, {false, kShowAd, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loading);
        attach();
        openPanel();
        SettingsStore::instance().setBool(key::isOnLoading, c.loading);
        host->setScaleY(0.5f);  // as a squeeze would leave it; no banner height is known here
        // Opening sent a hide message of its own; it must be gone for front() to be the closing's
        // first.
        sent.clear();
        key();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), kShowAd);
        EXPECT_EQ(sent.back(), c.last);
        EXPECT_FLOAT_EQ(host->getScaleY(), c.scaleY);
        Director::instance().reset();
    }
}

// In a story scene: the gate stays closed for 3 s after entry, and the loading card
// over the scene lets the touches through once it opens.
TEST_F(ExitPanelTest, AStoryScenesHomeButtonAnswersFromThreeSecondsOnUnderTheLoadingCard) {
    Director::instance().runWithScene(GamePlaySceneFirst::createScene());
    auto* scene = layer<GamePlaySceneFirst>();
    ASSERT_NE(scene, nullptr);
    // 89 of the 90 frames: this tap must be refused, and the same tap one frame later must
    // succeed.
    seconds(3 - kFrame);
    tap(frameValues(1).home);
    EXPECT_EQ(countOf("scene", "name", "GamePlaySceneSelection"), 0);
    frames(1);
    ASSERT_NE(scene->loadingCard(), nullptr) << "the card is up until 6.2 s";
    tap(frameValues(1).home);
    EXPECT_EQ(countOf("scene", "name", "GamePlaySceneSelection"), 1);
}
