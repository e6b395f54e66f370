#pragma once
// A real HTTP server inside the test process, on 127.0.0.1 and a port the system
// picks, for the web client, the downloader and the promotion side to talk to.
// The port is taken when the server is made, so bodies can name its address; routes
// are set before `start()`. Handlers run on the server's own threads, so what they
// share with the test goes through `hits()`, which is locked.
#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// A GET route answering `body` with status 200.
    void serve(const std::string& path, const std::string& body, const std::string& type = "text/plain");
    /// A GET route answering an empty body with `status`.
    void status(const std::string& path, int status);
    /// A route that answers only after `seconds`.
    void slow(const std::string& path, double seconds, const std::string& body);
    /// A route that announces `announced` bytes and sends only `body` before hanging up.
    void truncated(const std::string& path, const std::string& body, std::size_t announced);
    /// A route that sends `body` in pieces of `piece` bytes and, once each is written,
    /// calls `sent` with its size (on the server's thread): a test can act at a moment
    /// measured in bytes, such as killing the client in the middle of a download. The
    /// answer goes on while `sent` returns true.
    void inPieces(const std::string& path, const std::string& body, std::size_t piece,
                  std::function<bool(std::size_t)> sent);
    /// A route that sends its headers (announcing `announced` bytes) and then nothing for
    /// `seconds` before it hangs up.
    void silent(const std::string& path, std::size_t announced, double seconds);
    /// A route that redirects to `location`.
    void redirect(const std::string& path, const std::string& location);

    /// Listens; false when no port could be had.
    bool start();
    bool bound() const { return port_ > 0; }
    /// "http://127.0.0.1:PORT"
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// How often the path has been asked for.
    int hits(const std::string& path) const;

private:
    void count(const std::string& path);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex lock_;
    std::map<std::string, int> hits_;
};

}  // namespace testing_support
