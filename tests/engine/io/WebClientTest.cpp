/*
 * Tests the web client against a loopback server whose paths answer promptly, late, cut short,
 * redirected or oversized. A request goes out through get and its handler runs later, while the
 * test steps frames, so a test sends, steps until the handler has written to the captured locals,
 * and then checks them. The last two tests also read the trace events that requests leave behind.
 */
#include "engine/io/WebClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/Trace.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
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
        // At 0.8 s this answer falls beyond the 0.3 s reply time-out set below, so it ends as a
        // failure unless a test raises that limit, as the held-frames test does.
        server.slow("/slow.txt", 0.8, "late");
        server.truncated("/cut.txt", "only the first part", 1000);
        server.redirect("/to-file", "file:///etc/hostname");
        server.redirect("/to-feed", "/feed.txt");
        // One byte over the limit, so the refusal is tested right at its edge.
        server.serve("/huge.txt", std::string(WebClient::kMaxBody + 1, 'x'));
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // server.
        ASSERT_TRUE(server.start());
        // A server that accepts and then says nothing fails after this, not after ten seconds.
        WebClient::instance().setReplyTimeout(0.3);
    }
    /// Sends one GET and waits for its reply.
    std::optional<WebReply> fetch(const std::string& url) {
        // Stays empty if no reply comes while frames are stepped. That differs from a failed
        // request, which still yields a reply, with received false, so callers assert on the
        // optional before reading it.
        std::optional<WebReply> got;
        WebClient::instance().get(url, "Get Response", 4, [&](const WebReply& r) { got = r; });
        EXPECT_FALSE(got) << "replies come from the frame loop, never from within the request";
        framesUntil([&] { return got.has_value(); });
        return got;
    }
    LoopbackServer server;
};

TEST_F(WebClientTest, RepliesAsTheServerGivesThemAndFailuresAsNoReply) {
    // received tells whether an answer came through whole, not whether it was a success: a 404 is
    // received with its status, while a time-out or a refused redirect has status 0 and no body.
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
    // A refused address is still answered through the handler, so a caller waiting for its reply
    // is not left hanging.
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
    // Still unanswered when shutdown is called, since the server takes 0.8 s over it.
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
    // The new request alone brought the client back into use; there is no separate restart call.
    EXPECT_FALSE(WebClient::instance().isShutDown());
}

TEST_F(WebClientTest, AHandlerMaySendTheNextRequest) {
    std::optional<WebReply> second;
    // The second request is sent while the client is still handing out the first reply, so get
    // must work from inside a handler.
    WebClient::instance().get(server.url() + "/feed.txt", "first", 4, [&](const WebReply&) {
        WebClient::instance().get(server.url() + "/feed.txt", "second", 4, [&](const WebReply& r) { second = r; });
    });
    ASSERT_TRUE(framesUntil([&] { return second.has_value(); }));
    EXPECT_EQ(second->tag, "second");
    EXPECT_EQ(second->body, "a=1|b=2");
}

// Headless, frames wait for the network: held, a slow reply still comes in the very
// next frame, and the trace shows it with the settings its handler wrote.
TEST_F(WebClientTest, HeldFramesHearEveryReplyInTheNextFrameAndTheTraceShowsIt) {
    // Above the 0.8 s of the slow path, so that all three requests end with an answer.
    WebClient::instance().setReplyTimeout(5);
    std::vector<std::string> heard;
    // The handler outlives its loop pass, so it keeps its own copy of path, while heard is shared
    // by reference.
    for (const char* path : {"/slow.txt", "/feed.txt", "/missing.txt"})
        WebClient::instance().get(server.url() + path, path, 4, [&, path](const WebReply&) {
            heard.push_back(path);
            if (std::string(path) == "/feed.txt") SettingsStore::instance().setInt("useCase", 3);
        });
    const double asked = Clock::now();
    // The hold only waits for the transfers to end; the handlers run in the frame stepped after
    // it.
    EXPECT_FALSE(Director::instance().holdForTransfers(10)) << "every request ended by itself";
    frames(1);
    // In the order they were asked for, though the slow one ended last.
    EXPECT_EQ(heard, (std::vector<std::string>{"/slow.txt", "/feed.txt", "/missing.txt"}));
    // The engine clock moves by a single frame although the hold waited about 0.8 s of real time.
    EXPECT_NEAR(Clock::now() - asked, Clock::kFrame, 1e-9);

    struct Want {
        const char* tag;
        const char* ok;
        const char* status;
        const char* bytes;
        const char* keys;
    } wants[] = {{"/slow.txt", "true", "200", "4", ""},
                 {"/feed.txt", "true", "200", "7", "useCase"},
                 {"/missing.txt", "true", "404", "0", ""}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.tag);
        // Each request used its path as its tag, so the tag finds the event and also completes the
        // expected url.
        const std::size_t i = Trace::instance().find("request", {{"tag", w.tag}});
        ASSERT_NE(i, Trace::npos);
        const TraceEvent& e = Trace::instance().events()[i];
        EXPECT_EQ(e.text("url"), server.url() + w.tag);
        EXPECT_EQ(e.text("ok"), w.ok);
        EXPECT_EQ(e.text("status"), w.status);
        EXPECT_EQ(e.text("bytes"), w.bytes);
        EXPECT_EQ(e.text("keys"), w.keys);
        EXPECT_EQ(e.text("error"), "");
    }
}

TEST_F(WebClientTest, AHoldEndsAtItsBoundAndAFailedRequestSaysWhyInTheTrace) {
    WebClient::instance().get(server.url() + "/slow.txt", "late", 4, [](const WebReply&) {});
    // The bound of 0.1 s runs out before the 0.3 s reply time-out, so the hold returns true with
    // the request still open. The frames stepped next let it fail and reach the trace.
    EXPECT_TRUE(Director::instance().holdForTransfers(0.1)) << "the reply takes 0.8 s";
    ASSERT_TRUE(framesUntil([] { return Trace::instance().find("request", {{"tag", "late"}}) != Trace::npos; }));
    const TraceEvent& e = Trace::instance().events()[Trace::instance().find("request", {{"tag", "late"}})];
    EXPECT_EQ(e.text("ok"), "false");
    EXPECT_EQ(e.text("status"), "0");
    EXPECT_NE(e.text("error").find("Timeout"), std::string::npos) << e.text("error");
    // A build without a server asks for no address: nothing is sent and nothing shown.
    WebClient::instance().get("", "none", 4, [](const WebReply&) {});
    frames(2);
    EXPECT_EQ(Trace::instance().find("request", {{"tag", "none"}}), Trace::npos);
}
