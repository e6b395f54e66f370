/*
 * Runs the promotion downloader against a loopback server and checks what its two feeds and three
 * pictures leave in the settings store and on disk. SetUp() serves one pair of feeds for each way
 * things can go, and useVariant() points the links at one of them. fetchAll() then asks for the
 * links and steps frames until the feeds have answered and the pictures have ended. Promotion is a
 * single shared instance that remembers its downloads, so a test that wants them anew must call
 * reset() and launchValues() first.
 */
#include "game/promo/Promotion.h"

#include <filesystem>

#include "game/promo/PromoFixture.h"

namespace fs = std::filesystem;

class PromotionTest : public PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        servePictures();
        // The feeds carry the server's address inside them, so url() must already be final here,
        // before start().
        serveVariant("good", exitFeed(), promotionFeed());
        serveVariant("exitFails", exitFeed("/gone.png"), promotionFeed());
        serveVariant("adFails", exitFeed(), promotionFeed("/thumb.png", "/gone.png"));
        serveVariant("thumbFails", exitFeed(), promotionFeed("/gone.png", "/ad.png"));
        // With both fields left empty the feed ends in "picture=", so the appended address becomes
        // the picture's.
        serveVariant("unsafe", exitFeed(), promotionFeed("", "") + "file:///etc/hostname");
        server.status("/missing/exit.txt", 404);
        server.status("/missing/promotion.txt", 404);
        server.truncated("/cut/exit.txt", "<ids>com.a", 500);
        server.truncated("/cut/promotion.txt", "switch1=on|swi", 500);
        serveVariant("malformed", "no ids here", "just some text");
        ASSERT_TRUE(server.start());
    }
    /// Asks for the links and lets the frames run until everything asked for has ended.
    void fetchAll() {
        Promotion::instance().callForLinks();
        // The feeds must have answered and every picture whose path key is filled must have ended,
        // whether well or badly. A failed ASSERT leaves only this helper: the calling test goes on
        // with its own checks.
        ASSERT_TRUE(framesUntil([] {
            return eng::WebClient::instance().pending() == 0 &&
                   Promotion::instance().finishedDownloads() >= startedDownloads();
        }));
    }
    static int startedDownloads() {
        int n = 0;
        // A path key that no longer says "NULL" stands for a download that was asked for, and the
        // bool adds 0 or 1. This holds only if launchValues() has put the keys to "NULL"
        // beforehand.
        for (const char* k : {key::exitImagePath, key::adImagePath, key::newImagePath}) n += text(k) != "NULL";
        return n;
    }
};

TEST_F(PromotionTest, BothFeedsAreCachedAndParsedAndThePicturesLandWhereTheKeysSay) {
    useVariant("good");
    fetchAll();
    EXPECT_EQ(text(key::rulesExitMetaResponce), exitFeed());
    EXPECT_EQ(text(key::rulesMetaResponce), promotionFeed());
    // These three come out of promotionFeed() and differ from the launch values 2, 5 and 1, so
    // they prove that the feed was read.
    EXPECT_EQ(number(key::useCase), 3);
    EXPECT_EQ(number(key::load), 7);
    EXPECT_EQ(number(key::show), 2);
    struct Picture {
        const char* pathKey;
        const char* doneKey;
        // The keys are spelled out instead of taken from key::, so changing the stored name behind
        // a constant fails here.
        const char* file;
    } pictures[] = {{"exitImagePath", "downloadExitImageComplete", "exitImage.png"},
                    {"adImagePath", "downloadAdImageComplete", "adImage.png"},
                    {"newImagePath", "downloadThumbImageComplete", "newImage.png"}};
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.file);
        EXPECT_EQ(text(p.pathKey), writable(p.file));
        EXPECT_TRUE(flag(p.doneKey)) << "a finished download stays marked as on disk";
        EXPECT_TRUE(fs::exists(writable(p.file)));
    }
    EXPECT_TRUE(flag(key::laodingImages));
    EXPECT_EQ(Promotion::instance().finishedDownloads(), 3);
    const auto& feed = Promotion::instance().exitFeed();
    EXPECT_EQ(feed.ids[0], "com.quill.one");
    EXPECT_EQ(feed.ids[3], "com.quill.four");
}

TEST_F(PromotionTest, EachPictureIsDownloadedOncePerProcessThoughTheFeedsAreAskedForAgain) {
    useVariant("exitFails");
    // No reset() between the rounds: they stand for repeated calls in one process, where even a
    // picture that failed isn't tried a second time.
    for (int i = 0; i < 3; ++i) fetchAll();
    EXPECT_EQ(server.hits("/exitFails/exit.txt"), 3) << "the exit picture never landed, so every call asks again";
    EXPECT_EQ(server.hits("/gone.png"), 1);
    EXPECT_EQ(server.hits("/exitFails/promotion.txt"), 1) << "its picture is on disk and downloads are marked running";
    EXPECT_EQ(server.hits("/ad.png"), 1);
    EXPECT_EQ(server.hits("/thumb.png"), 1);
}

// A failed exit picture or ad picture sets its own feed's cache back to "NULL", and a failed thumb
// clears only its own flag. The other feed is never touched: with "adFails" the exit cache stays
// and the thumb still counts as done. Failed downloads are counted as finished too, hence 3 in
// each case.
TEST_F(PromotionTest, AFailedDownloadResetsWhatBelongsToItWhateverTheOrderTheyEndIn) {
    struct Case {
        const char* variant;
        bool exitCacheKept, exitDone, promotionCacheKept, adDone, thumbDone;
    } cases[] = {
        {"exitFails", false, false, true, true, true},
        {"adFails", true, true, false, false, true},
        {"thumbFails", true, true, true, true, false},  // the feed still serves the popup
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // Without this the pictures would count as already downloaded after the first case; the
        // launch values then clear the flags and caches in the store.
        Promotion::instance().reset();
        launchValues();
        useVariant(c.variant);
        fetchAll();
        EXPECT_EQ(text(key::rulesExitMetaResponce) != "NULL", c.exitCacheKept);
        EXPECT_EQ(flag(key::downloadExitImageComplete), c.exitDone);
        EXPECT_EQ(text(key::rulesMetaResponce) != "NULL", c.promotionCacheKept);
        EXPECT_EQ(flag(key::downloadAdImageComplete), c.adDone);
        EXPECT_EQ(flag(key::downloadThumbImageComplete), c.thumbDone);
        EXPECT_EQ(Promotion::instance().finishedDownloads(), 3);
    }
}

TEST_F(PromotionTest, NoUsableReplyLeavesTheCachesAtNullAndTheDownloadsStopped) {
    struct Case {
        const char* name;
        std::string server;  // "" the build's (empty) addresses
    } cases[] = {
        {"no address", ""},
        {"nothing listens", "http://127.0.0.1:1"},
        {"404", server.url() + "/missing"},
        {"cut short", server.url() + "/cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends with laodingImages false, so it must be set true again for the check
        // below to mean something. No reset() is needed, as no picture download gets started.
        launchValues();
        if (c.server.empty())
            PromoLinks::useBuildSettings();
        else
            PromoLinks::pointAt(c.server);
        fetchAll();
        for (const char* k : {key::rulesMetaResponce, key::rulesExitMetaResponce, key::exitImagePath,
                              key::adImagePath, key::newImagePath})
            EXPECT_EQ(text(k), "NULL") << k;
        EXPECT_FALSE(flag(key::laodingImages));
        EXPECT_FALSE(flag(key::downloadExitImageComplete));
        EXPECT_EQ(number(key::useCase), 2);
    }
}

// The reply is cached as it came, before anything is known about its sense. Parsing then finds
// neither a picture address nor overlay numbers, so the launch values 2, 5 and 1 stay.
TEST_F(PromotionTest, AMalformedFeedIsKeptButFetchesNothingAndTheOverlayKeepsItsLaunchValues) {
    useVariant("malformed");
    fetchAll();
    EXPECT_EQ(text(key::rulesExitMetaResponce), "no ids here");
    EXPECT_EQ(text(key::exitImagePath), "NULL") << "no address, no download";
    EXPECT_EQ(text(key::rulesMetaResponce), "just some text");
    EXPECT_EQ(number(key::useCase), 2);
    EXPECT_EQ(number(key::load), 5);
    EXPECT_EQ(number(key::show), 1);
    EXPECT_EQ(Promotion::instance().finishedDownloads(), 0);
}

// A refused address is treated like a failed download of the ad picture, which is why the
// promotion cache goes back to "NULL" while the exit picture lands as usual.
TEST_F(PromotionTest, APictureAddressOtherThanHttpIsNeverFetched) {
    useVariant("unsafe");
    fetchAll();
    EXPECT_FALSE(flag(key::downloadAdImageComplete));
    EXPECT_EQ(text(key::rulesMetaResponce), "NULL") << "reset by the failed download";
    EXPECT_FALSE(fs::exists(writable("adImage.png")));
    EXPECT_TRUE(flag(key::downloadExitImageComplete)) << "the other feed is not touched";
}

// Each launch killed in the middle of a download left its partial pictures (3, 6, 9 …):
// the promotion side removes them when it starts, before its own downloads begin.
TEST_F(PromotionTest, PartialPicturesOfAnEarlierRunAreRemovedWhenItStarts) {
    const fs::path folder = eng::FileUtils::instance().writablePath();
    for (const char* name : {"exitImage.png.part-Ab12Cd", "adImage.png.part-xyzXYZ", "newImage.png.part-000111",
                             "adImage.png.part-ABCDEF"})
        std::ofstream(folder / name) << "half a picture";
    // Has the same kind of ending but belongs to no promotion picture, so the clean-up must go by
    // the picture's name and not by ".part-" alone.
    std::ofstream(folder / "GalleryImageName.png.part-Ab12Cd") << "not a download";
    // SetUp() has already reset once, before these files existed; this second reset plays the
    // start that finds them.
    Promotion::instance().reset();
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".part-") != std::string::npos) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"GalleryImageName.png.part-Ab12Cd"});
    // A normal fetch afterwards shows that the clean-up doesn't stand in the way of new downloads.
    PromoLinks::pointAt(server.url() + "/good");
    fetchAll();
    EXPECT_TRUE(fs::exists(folder / "exitImage.png"));
}
