/*
 * Answers HTTP requests inside the test process with canned, delayed or deliberately broken
 * replies. The constructor takes the port, the route methods register GET handlers, start()
 * listens on a thread of its own, and the destructor stops the server and joins that thread. Each
 * handler first counts its request and then answers, so the hit map is the state shared between
 * server threads and the test, and it is touched only under the lock.
 */
#include "support/LoopbackServer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace testing_support {

// server_ is declared before port_, so it exists by the time it is asked to bind. A failed bind
// gives a negative port, which start() and bound() check for.
LoopbackServer::LoopbackServer() : port_(server_.bind_to_any_port("127.0.0.1")) {}

LoopbackServer::~LoopbackServer() {
    server_.stop();
    // Handlers use hits_ and lock_, which are destroyed before server_ and thread_, so the thread
    // must be finished before any member goes. It is not joinable when start() never launched it.
    if (thread_.joinable()) thread_.join();
}

void LoopbackServer::count(const std::string& path) {
    std::lock_guard<std::mutex> g(lock_);
    ++hits_[path];
}

int LoopbackServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> g(lock_);
    // find() leaves the map unchanged, so asking about a path nobody requested gives 0 without
    // adding an entry.
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void LoopbackServer::serve(const std::string& path, const std::string& body, const std::string& type) {
    // The strings are captured by value because the handler runs long after this call has
    // returned. Hits are kept under the path given here.
    server_.Get(path, [this, path, body, type](const httplib::Request&, httplib::Response& res) {
        count(path);
        res.set_content(body, type.c_str());
    });
}

void LoopbackServer::status(const std::string& path, int code) {
    server_.Get(path, [this, path, code](const httplib::Request&, httplib::Response& res) {
        count(path);
        res.status = code;
    });
}

void LoopbackServer::slow(const std::string& path, double seconds, const std::string& body) {
    server_.Get(path, [this, path, seconds, body](const httplib::Request&, httplib::Response& res) {
        // Counted before the wait, so a test can see that the request has arrived while the answer
        // is still held back.
        count(path);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        res.set_content(body, "text/plain");
    });
}

void LoopbackServer::truncated(const std::string& path, const std::string& body, std::size_t announced) {
    server_.Get(path, [this, path, body, announced](const httplib::Request&, httplib::Response& res) {
        count(path);
        // `announced` becomes the content length, and the provider is called with the offset
        // reached so far. With a 10-byte body and 100 announced, the first call writes 10 bytes
        // and the second, at offset 10, returns false, which ends the connection 90 bytes short.
        res.set_content_provider(announced, "application/octet-stream",
                                 [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset < body.size()) {
                                         sink.write(body.data() + offset, body.size() - offset);
                                         return true;
                                     }
                                     return false;  // hang up short of what was announced
                                 });
    });
}

void LoopbackServer::inPieces(const std::string& path, const std::string& body, std::size_t piece,
                              std::function<bool(std::size_t)> sent) {
    server_.Get(path, [this, path, body, piece, sent](const httplib::Request&, httplib::Response& res) {
        count(path);
        res.set_content_provider(body.size(), "image/png",
                                 [body, piece, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     // A client killed halfway ends the answer; going on would
                                     // hold a server thread for good (and the server's stop with it).
                                     if (!sink.is_writable()) return false;
                                     // The last piece may be smaller: 2,500 bytes in pieces of
                                     // 1,000 go out as 1,000, 1,000 and 500.
                                     const std::size_t n = std::min(piece, body.size() - offset);
                                     // `sent` is called only after a successful write, and its
                                     // false ends the answer early.
                                     return sink.write(body.data() + offset, n) && sent(n);
                                 });
    });
}

void LoopbackServer::silent(const std::string& path, std::size_t announced, double seconds) {
    server_.Get(path, [this, path, announced, seconds](const httplib::Request&, httplib::Response& res) {
        count(path);
        // The headers go out before the provider is first called, so the client knows the length
        // and then waits for bytes that do not come. The sleep occupies a server thread, and
        // stopping the server waits for it too.
        res.set_content_provider(announced, "image/png", [seconds](std::size_t, std::size_t, httplib::DataSink&) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            return false;
        });
    });
}

void LoopbackServer::redirect(const std::string& path, const std::string& location) {
    server_.Get(path, [this, path, location](const httplib::Request&, httplib::Response& res) {
        count(path);
        // Only the redirecting path is counted here; a target on this same server needs a route of
        // its own.
        res.set_redirect(location);
    });
}

bool LoopbackServer::start() {
    if (port_ <= 0) return false;
    // listen_after_bind() blocks until the server is stopped, so it needs its own thread.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop() that comes before the server is listening is lost, and the listening
    // thread then never ends: a test that never talks to the server would hang in its
    // teardown. So the server is listening before the test goes on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
