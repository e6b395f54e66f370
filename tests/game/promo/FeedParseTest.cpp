/*
 * Feeds fixed texts to the two promotion parsers and compares the fields that come out. The exit
 * feed is read by its tags and commas, the promotion feed by the position of its fields between
 * bars. Damaged or short input still yields a usable result, with empty texts, cleared flags or
 * default numbers.
 */
#include <gtest/gtest.h>

#include "game/promo/ExitFeed.h"
#include "game/promo/PromotionFeed.h"

TEST(ExitFeedTest, IdsAndPictureFromTheMakersGrammar) {
    // A feed is complete only with four ids and a picture. With one comma the second id takes all
    // the remaining text, tags included, yet the picture is still found.
    struct Case {
        const char* text;
        bool complete;
        const char* ids[4];
        const char* picture;
    } cases[] = {
        {"<ids>a.b,c.d,e.f,g.h</ids><img>http://x/p.png</img>", true, {"a.b", "c.d", "e.f", "g.h"}, "http://x/p.png"},
        // a comma inside the address does not cut it short
        {"<ids>a,b,c,d</ids><img>http://x/p.png?w=1,2</img>", true, {"a", "b", "c", "d"}, "http://x/p.png?w=1,2"},
        {"<ids>a,b</ids><img>http://x/p.png</img>", false, {"a", "b</ids><img>http://x/p.png</img>", "", ""},
         "http://x/p.png"},
        {"", false, {"", "", "", ""}, ""},
        {"NULL", false, {"", "", "", ""}, ""},
        {"<ids>a,b,c,d</ids>", false, {"a", "b", "c", "d"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ExitFeed feed = ExitFeed::parse(c.text);
        EXPECT_EQ(feed.complete, c.complete);
        // Ids are compared for incomplete feeds too, as whatever could be read is kept.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(feed.ids[i], c.ids[i]) << i;
        EXPECT_EQ(feed.picture, c.picture);
    }
}

TEST(PromotionFeedTest, FieldsByPositionEachValueAfterItsLastEquals) {
    // The last two fields are called pop and pic here, not popup and picture as in other feeds:
    // the place counts, not the name.
    const PromotionFeed feed = PromotionFeed::parse(
        "s1=on|s2=off|useCase=1|load=30|show=0|apps=com.a,com.b,com.c,com.d|thumb=http://x/t.png|pop=com.p|"
        "pic=x=http://x/a.png\n");
    EXPECT_TRUE(feed.switch1);
    EXPECT_FALSE(feed.switch2);
    EXPECT_EQ(feed.useCase, 1);
    EXPECT_EQ(feed.load, 30);
    EXPECT_EQ(feed.show, 0);
    EXPECT_EQ(feed.stripIds[0], "com.a");
    EXPECT_EQ(feed.stripIds[3], "com.d");
    EXPECT_EQ(feed.thumbnail, "http://x/t.png");
    EXPECT_EQ(feed.popupId, "com.p");
    EXPECT_EQ(feed.picture, "http://x/a.png") << "the text after the last '=', without the line break";
}

TEST(PromotionFeedTest, OverlayValuesNoFeedCanUseToKeepTheCardUp) {
    // Rejected numbers fall back to 2, 5 and 1, each field on its own. A sign, a trailing letter,
    // an exponent, an empty text or a value one above the int range is refused, while "05" reads
    // as 5. A load of 30 passes and 31 does not.
    struct Case {
        const char* useCase;
        const char* load;
        const char* show;
        int wantUseCase, wantLoad, wantShow;
    } cases[] = {
        {"3", "7", "2", 3, 7, 2},    {"1", "30", "0", 1, 30, 0},  {"2", "05", "1", 2, 5, 1},
        {"4", "31", "99", 2, 5, 1},  {"0", "-1", "+1", 2, 5, 1},  {"x", "5s", "", 2, 5, 1},
        {"", "2147483648", "1e3", 2, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.useCase) + " " + c.load + " " + c.show);
        const PromotionFeed feed = PromotionFeed::parse(std::string("a=on|b=on|u=") + c.useCase + "|l=" + c.load +
                                                        "|s=" + c.show + "|ids=|t=|p=|i=");
        EXPECT_EQ(feed.useCase, c.wantUseCase);
        EXPECT_EQ(feed.load, c.wantLoad);
        EXPECT_EQ(feed.show, c.wantShow);
    }
}

// Fields after the first are absent, so the second switch reads as off, useCase takes its default
// of 2 and the texts stay empty.
TEST(PromotionFeedTest, AShortOrEmptyFeedLeavesTheRestEmpty) {
    const PromotionFeed feed = PromotionFeed::parse("s1=on");
    EXPECT_TRUE(feed.switch1);
    EXPECT_FALSE(feed.switch2);
    EXPECT_EQ(feed.useCase, 2);
    EXPECT_TRUE(feed.thumbnail.empty());
    EXPECT_TRUE(feed.picture.empty());
    EXPECT_TRUE(feed.popupId.empty());
}
