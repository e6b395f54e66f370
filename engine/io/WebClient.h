#pragma once
// The web request client the promotion side fetches its feeds with. One per process.
// Shutting it down drops every request still in flight: their replies never arrive.
// NOTE: requests are not sent yet; until they are, only the shutdown is kept, so the
// screens that end the client's life can already say when they do.
namespace eng {

class WebClient {
public:
    static WebClient& instance();

    /// Ends the client: pending requests are lost and nothing more is sent.
    void shutdown();
    bool isShutDown() const { return shut_; }

    /// A fresh client, as at launch (tests).
    void reset() { shut_ = false; }

private:
    bool shut_ = false;
};

}  // namespace eng
