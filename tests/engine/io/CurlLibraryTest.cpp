#include "engine/io/CurlLibrary.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace eng;

class CurlLibraryTest : public testing_support::EngineFixture {};

// libcurl is bound on the first transfer; a library that cannot be loaded, or is not
// libcurl, leaves the game fetching nothing, said once however often it is asked for.
TEST_F(CurlLibraryTest, AMissingOrWrongLibraryIsSaidOnceAndFetchesNothing) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CurlLibrary::load("libno-such-curl.so.4"), nullptr);
    int lines = 0;
    for (auto& e : eventsOf("log"))
        lines += e.text("text").find("network library libno-such-curl.so.4 cannot be loaded") != std::string::npos &&
                 e.text("text").find("nothing is fetched") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(CurlLibrary::load("libsqlite3.so.0"), nullptr);
    EXPECT_EQ(countOf("log", "text", "network library libsqlite3.so.0 lacks curl_global_init; nothing is fetched"), 1);

    const CurlLibrary* curl = CurlLibrary::get();
    ASSERT_NE(curl, nullptr);
    EXPECT_EQ(curl, CurlLibrary::get()) << "loaded once for the process";
    EXPECT_STREQ(curl->easy_strerror(CURLE_OK), "No error");
}
