#include "engine/io/WebClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

using namespace eng;
using testing_support::LoopbackServer;

class WebClientTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        server.serve("/feed.txt", "a=1|b=2");
        server.status("/missing.txt", 404);
        server.slow("/slow.txt", 0.8, "late");
        server.truncated("/cut.txt", "only the first part", 1000);
        server.redirect("/to-file", "file:///etc/hostname");
        server.redirect("/to-feed", "/feed.txt");
        server.serve("/huge.txt", std::string(WebClient::kMaxBody + 1, 'x'));
        ASSERT_TRUE(server.start());
        // A server that accepts and then says nothing fails after this, not after ten seconds.
        WebClient::instance().setReplyTimeout(0.3);
    }
    /// Sends one GET and waits for its reply.
    std::optional<WebReply> fetch(const std::string& url) {
        std::optional<WebReply> got;
        WebClient::instance().get(url, "Get Response", 4, [&](const WebReply& r) { got = r; });
        EXPECT_FALSE(got) << "replies come from the frame loop, never from within the request";
        framesUntil([&] { return got.has_value(); });
        return got;
    }
    LoopbackServer server;
};

TEST_F(WebClientTest, RepliesAsTheServerGivesThemAndFailuresAsNoReply) {
    struct Case {
        const char* path;
        bool received;
        long status;
        const char* body;
    } cases[] = {
        {"/feed.txt", true, 200, "a=1|b=2"},
        {"/to-feed", true, 200, "a=1|b=2"},  // an http redirect is followed
        {"/missing.txt", true, 404, ""},
        {"/slow.txt", false, 0, ""},   // past the reply time-out
        {"/cut.txt", false, 0, ""},    // hung up short of its length
        {"/to-file", false, 0, ""},    // a redirect may not leave http
        {"/huge.txt", false, 0, ""},   // longer than any feed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto reply = fetch(server.url() + c.path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->received, c.received) << reply->error;
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->body, c.body);
        EXPECT_EQ(reply->tag, "Get Response");
    }
    EXPECT_EQ(WebClient::instance().pending(), 0u);
}

TEST_F(WebClientTest, OnlyHttpAndHttpsAddressesAreFetched) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "", "feed.txt"}) {
        SCOPED_TRACE(url);
        auto reply = fetch(url);
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->received);
        EXPECT_TRUE(reply->body.empty());
    }
}

TEST_F(WebClientTest, RepliesArriveOnTheThreadThatPolls) {
    std::thread::id where;
    bool done = false;
    WebClient::instance().get(server.url() + "/feed.txt", "t", 4, [&](const WebReply&) {
        where = std::this_thread::get_id();
        done = true;
    });
    ASSERT_TRUE(framesUntil([&] { return done; }));
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(WebClientTest, ShutdownDropsPendingRepliesAndALaterRequestStillWorks) {
    bool dropped = false;
    WebClient::instance().get(server.url() + "/slow.txt", "t", 4, [&](const WebReply&) { dropped = true; });
    WebClient::instance().get("", "t", 4, [&](const WebReply&) { dropped = true; });
    WebClient::instance().shutdown();
    EXPECT_TRUE(WebClient::instance().isShutDown());
    EXPECT_EQ(WebClient::instance().pending(), 0u);
    seconds(0.2);
    EXPECT_FALSE(dropped);

    auto reply = fetch(server.url() + "/feed.txt");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->received);
    EXPECT_FALSE(WebClient::instance().isShutDown());
}

TEST_F(WebClientTest, AHandlerMaySendTheNextRequest) {
    std::optional<WebReply> second;
    WebClient::instance().get(server.url() + "/feed.txt", "first", 4, [&](const WebReply&) {
        WebClient::instance().get(server.url() + "/feed.txt", "second", 4, [&](const WebReply& r) { second = r; });
    });
    ASSERT_TRUE(framesUntil([&] { return second.has_value(); }));
    EXPECT_EQ(second->tag, "second");
    EXPECT_EQ(second->body, "a=1|b=2");
}
