#include "engine/io/WebClient.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/CurlEasy.h"
#include "engine/io/CurlMulti.h"

namespace eng {

namespace {

struct Request {
    CURL* easy = nullptr;  // null: refused before sending, fails at the next poll
    std::string url;
    std::string tag;
    std::string body;
    std::string refusal;
    bool tooLong = false;
    WebClient::Done done;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* r = static_cast<Request*>(user);
    const std::size_t n = size * count;
    if (r->body.size() + n > WebClient::kMaxBody) {
        r->tooLong = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    r->body.append(data, n);
    return n;
}

}  // namespace

struct WebClient::Impl {
    CurlMulti multi;
    std::vector<std::unique_ptr<Request>> requests;

    ~Impl() { drop(); }

    void drop() {
        for (auto& r : requests)
            if (r->easy) multi.end(r->easy);
        requests.clear();
        multi.close();
    }
};

WebClient::WebClient() : impl_(std::make_unique<Impl>()) {}
WebClient::~WebClient() = default;

WebClient& WebClient::instance() {
    static WebClient client;
    return client;
}

std::size_t WebClient::pending() const { return impl_->requests.size(); }

void WebClient::get(const std::string& url, const std::string& tag, double connectTimeout, Done done) {
    shut_ = false;
    auto r = std::make_unique<Request>();
    r->url = url;
    r->tag = tag;
    r->done = std::move(done);
    if (!curl::fetchable(url)) {
        r->refusal = url.empty() ? "no address" : "only http and https addresses are fetched";
        impl_->requests.push_back(std::move(r));
        return;
    }
    r->easy = impl_->multi.makeEasy(url, connectTimeout, collect, r.get());
    if (!r->easy) {
        r->refusal = "the web client could not start a request";
        impl_->requests.push_back(std::move(r));
        return;
    }
    CurlLibrary::get()->easy_setopt(r->easy, CURLOPT_HTTPGET, 1L);
    CurlLibrary::get()->easy_setopt(r->easy, CURLOPT_TIMEOUT_MS, static_cast<long>(replyTimeout_ * 1000));
    impl_->multi.add(r->easy);
    impl_->requests.push_back(std::move(r));
}

void WebClient::poll() {
    if (impl_->requests.empty()) return;
    std::vector<std::unique_ptr<Request>> finished;
    // Refused addresses fail now, a frame after they were asked for, like any failure.
    for (auto& r : impl_->requests)
        if (!r->easy) finished.push_back(std::move(r));
    std::vector<std::pair<Request*, CURLcode>> ended;
    impl_->multi.perform([&](CURL* easy, CURLcode code) {
        Request* r = nullptr;
        CurlLibrary::get()->easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
        if (r) ended.emplace_back(r, code);
    });
    // In the order they were asked for, not the order the servers answered in: replies
    // that end in the same frame are always heard the same way round.
    auto asked = [this](const Request* r) {
        return std::find_if(impl_->requests.begin(), impl_->requests.end(),
                            [r](const std::unique_ptr<Request>& p) { return p.get() == r; });
    };
    std::sort(ended.begin(), ended.end(), [&](const auto& a, const auto& b) { return asked(a.first) < asked(b.first); });
    std::vector<std::string> urls;
    std::vector<WebReply> replies;
    std::vector<Done> calls;
    for (const auto& [ended_request, code] : ended) {
        Request* const req = ended_request;
        auto it = std::find_if(impl_->requests.begin(), impl_->requests.end(),
                               [req](const std::unique_ptr<Request>& p) { return p.get() == req; });
        if (it == impl_->requests.end()) continue;
        std::unique_ptr<Request> r = std::move(*it);
        WebReply reply;
        reply.tag = r->tag;
        if (code == CURLE_OK) {
            reply.received = true;
            CurlLibrary::get()->easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &reply.status);
            reply.body = std::move(r->body);
        } else {
            reply.error = r->tooLong ? "the reply is longer than a feed can be" : CurlLibrary::get()->easy_strerror(code);
        }
        impl_->multi.end(r->easy);
        r->easy = nullptr;
        replies.push_back(std::move(reply));
        calls.push_back(std::move(r->done));
        urls.push_back(r->url);
    }
    for (auto& r : finished) {
        WebReply reply;
        reply.tag = r->tag;
        reply.error = r->refusal;
        // No address is how a build without a server says so: not worth a line each time.
        if (!r->url.empty()) eng::log("web request %s not sent: %s", r->url.c_str(), r->refusal.c_str());
        replies.push_back(std::move(reply));
        calls.push_back(std::move(r->done));
        urls.push_back(r->url);
    }
    std::erase_if(impl_->requests, [](const std::unique_ptr<Request>& p) { return !p || !p->easy; });
    // Replies are handed over once the list is settled: a handler may send the next request.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (shut_) return;  // an earlier handler ended the client: the rest are lost with it
        Trace::KeysWritten keys;
        if (calls[i]) calls[i](replies[i]);
        // A build without a server asks for no address: nothing was sent, nothing to show.
        if (urls[i].empty()) continue;
        const WebReply& r = replies[i];
        Trace::Fields fields = {{"url", urls[i]},
                                {"tag", r.tag},
                                {"ok", r.received},
                                {"status", std::int64_t{r.status}},
                                {"bytes", static_cast<std::int64_t>(r.body.size())},
                                {"keys", keys.text()}};
        if (!r.error.empty()) fields.emplace_back("error", r.error);
        Trace::instance().record("request", std::move(fields));
    }
}

bool WebClient::settle(int ms) { return impl_->multi.settle(ms); }

void WebClient::shutdown() {
    impl_->drop();
    shut_ = true;
}

void WebClient::reset() {
    impl_->drop();
    shut_ = false;
    replyTimeout_ = 10;
}

}  // namespace eng
