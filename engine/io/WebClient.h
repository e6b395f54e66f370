#pragma once
// The web request client the promotion side fetches its feeds with. One per process.
//
// One loop, one thread: requests run inside libcurl's multi interface, which the
// director drives once a frame through `poll()`, so every reply is handed over on
// the game's thread, from the frame loop. Nothing blocks: name lookups, connects and
// transfers all advance a little each frame.
//
// Addresses are outside input (they come from the maker's feeds): only http and https
// are fetched, redirects included; anything else fails like an unreachable server.
//
// Every request handed back (with an address) goes into the trace as a "request"
// event: address, tag, status, bytes, and the settings keys its handler wrote.
//
// Shutting the client down drops every request still in flight: their replies never
// arrive. A request sent afterwards starts a fresh client, as a new instance would.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace eng {

/// What came back for a request.
struct WebReply {
    /// The server answered (any status); false for no network, a refused address,
    /// a time-out or a reply cut short.
    bool received = false;
    long status = 0;
    std::string body;
    std::string tag;
    /// Why nothing (usable) came, for the log.
    std::string error;
};

class WebClient {
public:
    using Done = std::function<void(const WebReply&)>;

    static WebClient& instance();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// Sends a GET. `done` runs once, from a later `poll()`; never after `shutdown()`.
    /// `connectTimeout` bounds the connect; the whole exchange is bounded by the
    /// client's reply time-out.
    void get(const std::string& url, const std::string& tag, double connectTimeout, Done done);

    /// Advances every transfer and hands over what has finished (the director calls it
    /// once a frame). Cheap when nothing is pending.
    void poll();

    /// Runs the requests without handing anything over, waiting up to `ms` for one of
    /// them: true while one is still in flight. A headless run calls it between frames
    /// until it answers false, so a reply comes in the frame after its request whatever
    /// the server's speed (the time-outs still count in wall time).
    bool settle(int ms);

    /// Ends the client: pending requests are lost.
    void shutdown();
    /// True once shut down, until the next request brings a fresh client.
    bool isShutDown() const { return shut_; }
    std::size_t pending() const;

    /// Seconds a whole exchange may take (default 10): a server that accepts the
    /// connection and then says nothing must not hold a request for ever.
    void setReplyTimeout(double seconds) { replyTimeout_ = seconds; }
    /// Bodies longer than this are refused (a feed is a few hundred bytes).
    static constexpr std::size_t kMaxBody = 256 * 1024;

    /// A fresh client, as at launch (tests): pending requests dropped, default time-outs.
    void reset();

private:
    WebClient();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool shut_ = false;
    double replyTimeout_ = 10;
};

}  // namespace eng
