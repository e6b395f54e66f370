// Store ids come from the maker's feeds: only an application id's own characters make
// a store address, so an id cannot add a query, a fragment or another path to it.
#include "game/promo/StoreLink.h"

#include "engine/platform/Application.h"
#include "game/screens/ScreenFixture.h"

namespace {

class StoreLinkTest : public ScreenFixture {
protected:
    /// The open-URL service is the application's: addresses handed to it land in the trace.
    struct TestApplication : eng::Application {
        bool applicationDidFinishLaunching() override { return true; }
    } application;
};

}  // namespace

TEST_F(StoreLinkTest, AnIdWithAnyCharacterOfAnAddressIsRefusedWithALogLineAndOpensNothing) {
    const char* const refused[] = {
        "com.a&b",  "com.a=b", "com.a%20b", "com.a?b=c", "com.a#top", "market:com.a",
        "com/a",    "com.a b", " com.a",    "com.a\n",   "",          "com.a&referrer=x%3Dy",
    };
    for (const char* id : refused) {
        SCOPED_TRACE(id);
        eng::Trace::instance().clear();
        EXPECT_FALSE(StoreLink::open(id));
        EXPECT_EQ(countOf("url"), 0) << "an address was opened";
        EXPECT_EQ(countOf("log", "text",
                          std::string("store id \"") + id + "\" is not an application id; no store page is opened"),
                  1);
    }
}

TEST_F(StoreLinkTest, AnApplicationIdOpensItsStorePage) {
    for (const char* id : {"com.quillstudio.Braidora", "com.new_app.v2", "a"}) {
        SCOPED_TRACE(id);
        eng::Trace::instance().clear();
        EXPECT_TRUE(StoreLink::open(id));
        ASSERT_EQ(textsOf("url", "url").size(), 1u);
        EXPECT_EQ(textsOf("url", "url")[0], std::string("market://details?id=") + id);
    }
}
