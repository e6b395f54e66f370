// The promotion side played headless by the real program from a player's launch,
// against build/bin/promoserver on a free loopback port (started and stopped here):
// in its good mode through the main menu's popups, strip and quit dialog on to
// chapter 1's loading card (tests/playthroughs/promotion.script), and in every mode
// that fails through the plain quit dialog (promotion_failing.script). Each run is
// checked against its trace and the settings store it leaves.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "PlaythroughSuite.h"
#include "PromoServer.h"

using namespace playthrough;

namespace {

constexpr double kPrinted = 1e-3;  // the trace prints times to four decimals
// The time-outs the runs play with: a feed reply and a silent download give up after
// this many seconds of wall time (the servers that wait, wait longer).
constexpr const char* kNetTimeout = "2";
constexpr double kServerWaits = 4;

PlaythroughRun playAgainst(const std::string& mode, const std::string& script) {
    PromoServer server(mode, mode == "slow" || mode == "stall" ? kServerWaits : 0);
    if (server.url().empty()) {
        ADD_FAILURE() << "promoserver --mode " << mode << " did not start";
        return {};
    }
    return PlaythroughRun::play("", PLAYTHROUGH_SCRIPTS "/" + script, PLAYTHROUGH_OUTPUTS "/promotion/" + mode,
                                "--promo-server " + server.url() + " --net-timeout " + kNetTimeout);
}

/// Every key the run left in its settings store, as text ("true", "5", "NULL").
std::map<std::string, std::string> storeOf(const PlaythroughRun& run) {
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    const std::string file = (run.out / "writable" / "settings.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &rows, nullptr);
        while (rows && sqlite3_step(rows) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            const int type = sqlite3_column_int(rows, 1);
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
            values[key] = type == 0 ? (sqlite3_column_int(rows, 2) ? "true" : "false") : (text ? text : "");
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return values;
}

/// The first "request" event at or after `from` for the feed whose address ends so.
std::size_t requestFor(const PlaythroughRun& run, const std::string& feed, std::size_t from = 0) {
    for (std::size_t i = from; i < run.events().size(); ++i)
        if (run.events()[i].type == "request" && run.events()[i].text("url").ends_with(feed)) return i;
    return npos;
}

/// The splash's two feed requests are answered the frame after the splash asked for
/// them, however long the server took: game time waited for the network.
void expectRepliesTheFrameAfterTheSplashAsked(const PlaythroughRun& run) {
    const std::size_t splash = run.find("scene", {{"name", "Splash"}});
    ASSERT_NE(splash, npos);
    for (const char* feed : {"/exit.txt", "/promotion.txt"}) {
        SCOPED_TRACE(feed);
        const std::size_t reply = requestFor(run, feed, splash);
        ASSERT_NE(reply, npos) << "the splash's request was lost";
        EXPECT_NEAR(run.time(reply) - run.time(splash), kFrame, kPrinted);
    }
}

class PromotionPlaythrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = playAgainst("good", "promotion.script"); }
    void SetUp() override {
        ASSERT_EQ(run.status, 0) << "the host did not finish the script: " << run.hostError << " (see "
                                 << (run.out / "host.log").string() << ")";
    }
    static int urls(const std::string& url, std::size_t from = 0, std::size_t to = npos) {
        return run.count("url", {{"url", url}}, from, to);
    }
    static inline PlaythroughRun run;
};

const char* const kStripIds[] = {"com.quillstudio.nails", "com.quillstudio.farm", "com.quillstudio.bakery",
                                 "com.quillstudio.garden"};

}  // namespace

TEST_F(PromotionPlaythrough, NothingTheGameAskedForIsMissing) { expectNothingMissing(run); }

TEST_F(PromotionPlaythrough, TheSplashFetchesBothFeedsAndThePicturesInGameTimeAndTheTraceShowsEach) {
    expectRepliesTheFrameAfterTheSplashAsked(run);
    struct Transfer {
        const char* type;
        const char* tag;
        const char* keys;  // the settings its handler wrote
    } transfers[] = {
        {"download", "exitLoader", "downloadExitImageComplete"},
        {"download", "thumbLoader", "downloadThumbImageComplete"},
        {"download", "promotionLoader", "downloadAdImageComplete"},
    };
    for (const Transfer& t : transfers) {
        SCOPED_TRACE(t.tag);
        const std::size_t i = run.find(t.type, {{"tag", t.tag}});
        ASSERT_NE(i, npos);
        EXPECT_EQ(run.events()[i].text("ok"), "true");
        EXPECT_EQ(run.events()[i].text("status"), "200");
        EXPECT_GT(std::stoi(run.events()[i].text("bytes")), 1000);
        EXPECT_EQ(run.events()[i].text("keys"), t.keys);
        // Asked for by the feed replies, and come the frame after them.
        EXPECT_NEAR(run.time(i) - run.timeOf("request", {{"tag", "Get Response"}}), kFrame, kPrinted);
    }
    const std::size_t promotionFeed = requestFor(run, "/promotion.txt");
    ASSERT_NE(promotionFeed, npos);
    EXPECT_EQ(run.events()[promotionFeed].text("keys"),
              "rulesMetaResponce,useCase,load,show,downloadThumbImageComplete,newImagePath,laodingImages,"
              "downloadAdImageComplete,adImagePath");
    EXPECT_EQ(run.count("download", {{"ok", "true"}}), 3) << "each picture once";
}

TEST_F(PromotionPlaythrough, TheStoreKeepsTheFeedsAndThePicturesAreOnDisk) {
    auto store = storeOf(run);
    for (const char* done : {"downloadExitImageComplete", "downloadAdImageComplete", "downloadThumbImageComplete"})
        EXPECT_EQ(store[done], "true") << done;
    for (const auto& [key, file] : {std::pair{"exitImagePath", "exitImage.png"}, std::pair{"adImagePath", "adImage.png"},
                                    std::pair{"newImagePath", "newImage.png"}}) {
        EXPECT_TRUE(store[key].ends_with(file)) << key << " = " << store[key];
        EXPECT_TRUE(std::filesystem::exists(store[key])) << store[key];
    }
    EXPECT_TRUE(store["rulesExitMetaResponce"].starts_with("<ids>com.quillstudio.hairsalon,"));
    EXPECT_TRUE(store["rulesMetaResponce"].starts_with("crossPromo=on|privacyPopup=off|useCase=1|load=3|show=2|"));
    EXPECT_EQ(store["useCase"], "1");
    EXPECT_EQ(store["load"], "3");
    EXPECT_EQ(store["show"], "2");
    expectScreenshots(run, {"promotion_popup.png", "privacy_over_promotion.png", "strip.png",
                            "quit_dialog_promoted.png"});
}

// The privacy popup came in over the promotion popup; its OK button, inside the
// promotion popup's box, closes the privacy popup and opens no store page.
TEST_F(PromotionPlaythrough, ThePrivacyPopupsOkOverThePromotionPopupAnswersAlone) {
    const std::size_t again = run.all({"entered", {{"name", "MainMenu"}}}).at(1);
    const std::size_t in = run.find("timeline", {{"file", "mainAd.csb"}, {"anim", "policyInComing"}}, again);
    ASSERT_NE(in, npos);
    const std::size_t out = run.find("timeline", {{"file", "mainAd.csb"}, {"anim", "policyOutGoing"}}, in);
    ASSERT_NE(out, npos) << "OK did not send the privacy popup out";
    // A tap is a frame down and a frame up; the wait after it, then OK's tap.
    EXPECT_NEAR(run.time(out) - run.time(in), 2 * kFrame + 0.6, kPrinted) << "at the OK tap";
    // The promotion popup stays until its own cross, tapped after OK.
    const std::size_t cross = run.find("timeline", {{"file", "mainAd.csb"}, {"anim", "adOutGoing"}}, in);
    ASSERT_NE(cross, npos);
    EXPECT_NEAR(run.time(cross) - run.time(out), 2 * kFrame + 0.6, kPrinted) << "the promotion popup went with OK";
    EXPECT_EQ(urls("market://details?id=com.quillstudio.princessspa"), 0) << "OK opened the promoted app";
}

// With the exit picture on disk when the menu was made, the strip answers once the
// quit dialog with promotion is built, and the first back press opens that dialog.
TEST_F(PromotionPlaythrough, TheStripAnswersAndTheFirstBackPressOpensTheDialogWithPromotedApps) {
    int strip = 0;
    for (const char* id : kStripIds) strip += urls(std::string("market://details?id=") + id);
    EXPECT_EQ(strip, 1) << "the strip's tap opened no store page";
    const std::size_t firstKey = run.find("timeline", {{"file", "exitMenuLand.csb"}, {"anim", "exitIn"}});
    ASSERT_NE(firstKey, npos) << "the back key did not bring the quit dialog with promotion";
    const std::size_t cross = run.find("timeline", {{"file", "mainAd.csb"}, {"anim", "adOutGoing"}});
    EXPECT_EQ(run.count("timeline", {{"file", "mainAd.csb"}, {"anim", "policyOutGoing"}}, cross, firstKey), 0)
        << "the first press only sent an absent privacy popup out";
}

// "rate us" lies over the menu's play button: the rate button answers, play does not.
TEST_F(PromotionPlaythrough, RateUsOverThePlayButtonOpensTheStoreAndLeavesTheMenu) {
    const std::size_t in = run.find("timeline", {{"file", "exitMenuLand.csb"}, {"anim", "exitIn"}});
    ASSERT_NE(in, npos);
    const std::size_t rate = run.find("url", {{"url", "market://details?id=com.quillstudio.Braidora"}}, in);
    ASSERT_NE(rate, npos);
    EXPECT_NE(run.find("timeline", {{"file", "exitMenuLand.csb"}, {"anim", "exitOut"}}, in), npos);
    const std::size_t map = run.find("scene", {{"name", "GamePlaySceneSelection"}});
    ASSERT_NE(map, npos);
    EXPECT_EQ(run.count("url", {{"url", "market://details?id=com.quillstudio.Braidora"}}), 1);
    // Pressed, play asks for the map 1 s later; its own tap comes far later.
    EXPECT_GT(run.time(map) - run.time(rate), 1.5) << "the tap on rate us pressed play too";
}

// A promoted app's store page, and a second tap on it while the dialog slides away:
// the game plays on (the menu's play later leads to the map).
TEST_F(PromotionPlaythrough, APromotedAppOpensItsStorePageAndATapWhileTheDialogSlidesAwayHarmsNothing) {
    const std::size_t second = run.all({"timeline", {{"file", "exitMenuLand.csb"}, {"anim", "exitIn"}}}).at(1);
    const std::size_t map = run.find("scene", {{"name", "GamePlaySceneSelection"}}, second);
    int apps = 0;
    for (const char* id : {"com.quillstudio.hairsalon", "com.quillstudio.cakeshop"})
        apps += urls(std::string("market://details?id=") + id, second, map);
    EXPECT_GE(apps, 1) << "app 1 of row 0 or row 1";
    EXPECT_EQ(run.count("url", {{"url", "market://details?id=com.quillstudio.petvet"}}), 0) << "app 2 answered";
    EXPECT_NE(map, npos);
}

// The loading card of the next chapter runs on the feed's "useCase" 1, "load" 3 and
// "show" 2: the interstitial 3 s after entry, the card gone after 1 + 3 s.
TEST_F(PromotionPlaythrough, TheFeedsCardValuesReachChapterOnesLoadingCard) {
    const std::size_t card = run.find("send", {{"name", "requestAdMobInterstitial"}});
    ASSERT_NE(card, npos);
    const std::vector<Step> steps = {
        {"the interstitial", {"send", {{"name", "loadAdMobInterstitial"}}}, 3},
        {"the card leaves", {"send", {{"name", "showAd"}}}, 4},
    };
    expectTimedFrom(run, card, steps);
}

// Every mode of the server that fails: the feed and picture requests end as the
// failure path says, the settings keep no reference to a missing file, and the plain
// quit dialog's "no" (its left part over the menu's play button) answers alone.
namespace {

struct Failing {
    const char* mode;
    bool replied;        // the server answered the feed requests (any status)
    const char* status;  // their status
    const char* error;   // part of their error ("" none)
    const char* downloadError;  // part of the pictures' errors ("" none asked for)
    const char* exitFeed;       // what "rulesExitMetaResponce" begins with at the end
};

class FailingPromotion : public ::testing::TestWithParam<Failing> {};

}  // namespace

TEST_P(FailingPromotion, TheGamePlaysOnWithThePlainQuitDialogAndNothingOnDiskIsNamed) {
    const Failing& f = GetParam();
    const PlaythroughRun run = playAgainst(f.mode, "promotion_failing.script");
    ASSERT_EQ(run.status, 0) << run.hostError << " (see " << (run.out / "host.log").string() << ")";
    expectNothingMissing(run);
    expectRepliesTheFrameAfterTheSplashAsked(run);

    const std::size_t request = run.find("request", {});
    ASSERT_NE(request, npos);
    EXPECT_EQ(run.events()[request].text("ok"), f.replied ? "true" : "false");
    EXPECT_EQ(run.events()[request].text("status"), f.status);
    EXPECT_NE(run.events()[request].text("error").find(f.error), std::string::npos)
        << run.events()[request].text("error");
    const std::size_t download = run.find("download", {});
    if (*f.downloadError) {
        ASSERT_NE(download, npos);
        EXPECT_EQ(run.count("download", {{"ok", "true"}}), 0);
        EXPECT_NE(run.events()[download].text("error").find(f.downloadError), std::string::npos)
            << run.events()[download].text("error");
    } else {
        EXPECT_EQ(download, npos) << "a picture was asked for";
    }

    // The failure path: no done key true, the exit feed and (when a picture failed) the
    // promotion feed back at "NULL", and no file left under a picture's name.
    auto store = storeOf(run);
    for (const char* done : {"downloadExitImageComplete", "downloadAdImageComplete", "downloadThumbImageComplete"})
        EXPECT_EQ(store[done], "false") << done;
    EXPECT_TRUE(store["rulesExitMetaResponce"].starts_with(f.exitFeed)) << store["rulesExitMetaResponce"];
    if (*f.downloadError) {
        EXPECT_EQ(store["rulesMetaResponce"], "NULL") << "the popup's picture failed";
    }
    for (const char* path : {"exitImagePath", "adImagePath", "newImagePath"}) {
        if (store[path] != "NULL") {
            EXPECT_TRUE(*f.downloadError) << path << " named without a download";
        }
    }
    for (const char* file : {"exitImage.png", "adImage.png", "newImage.png"})
        EXPECT_FALSE(std::filesystem::exists(run.out / "writable" / file)) << file;
    for (const auto& entry : std::filesystem::directory_iterator(run.out / "writable"))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();

    // The plain dialog, and its "no" pressed over the play button: the dialog goes, the
    // game stays on the menu until play's own tap.
    const std::size_t in = run.find("timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}});
    ASSERT_NE(in, npos);
    const std::size_t out = run.find("timeline", {{"file", "exitMenu.csb"}, {"anim", "exitOut"}}, in);
    ASSERT_NE(out, npos);
    EXPECT_NEAR(run.time(out) - run.time(in), 0.7 + kFrame, kPrinted) << "at the tap on no";
    const std::size_t map = run.find("scene", {{"name", "GamePlaySceneSelection"}});
    ASSERT_NE(map, npos);
    EXPECT_GT(run.time(map) - run.time(out), 2.5) << "the tap on no pressed play too";
    EXPECT_EQ(run.count("timeline", {{"file", "exitMenu.csb"}, {"anim", "exitIn"}}), 2);
    expectScreenshots(run, {"quit_dialog_plain.png"});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FailingPromotion,
    ::testing::Values(Failing{"missing", true, "404", "", "", "NULL"},
                      Failing{"slow", false, "0", "Timeout", "", "NULL"},
                      Failing{"cut", false, "0", "partial", "", "NULL"},
                      Failing{"redirect", false, "0", "redirect", "", "NULL"},
                      Failing{"huge", false, "0", "longer than a feed", "", "NULL"},
                      Failing{"html", true, "200", "", "", "<!DOCTYPE html>"},
                      Failing{"malformed", true, "200", "", "status 404", "<ids>com.quillstudio.only</ids>"},
                      Failing{"nopictures", true, "200", "", "status 404", "NULL"},
                      Failing{"stall", true, "200", "", "Timeout", "NULL"},
                      Failing{"hugepictures", true, "200", "", "longer than a picture", "NULL"}),
    [](const ::testing::TestParamInfo<Failing>& info) { return std::string(info.param.mode); });
