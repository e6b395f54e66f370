#pragma once
// A batch file downloader: each unit fetches one address into one file. Like the web
// client it runs inside libcurl's multi interface and is driven once a frame by the
// director (`pollAll()`), so its callbacks come on the game's thread.
//
// A unit is written to a fresh "<path>.part-XXXXXX" next to its destination (made
// exclusively; a destination that is not a plain file is refused) and renamed into place
// only once the whole body has arrived with status 200: a reader never opens a
// half-written file at the destination, and a failure leaves no file behind.
// Addresses are fetched only over http and https (redirects too). Every unit that ends
// goes into the trace as a "download" event: address, tag, file, status, bytes, and
// the settings keys its callback wrote.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Downloader {
public:
    struct Unit {
        std::string url;
        std::string path;  ///< the destination file
        std::string tag;
    };
    struct Error {
        std::string url;
        std::string path;
        std::string tag;  ///< the unit's tag, so the caller knows which download failed
        std::string message;
    };
    struct Callbacks {
        std::function<void(const std::string& url, const std::string& path, const std::string& tag)> onSuccess;
        std::function<void(const Error& error)> onError;
        std::function<void(const std::string& tag, std::int64_t received, std::int64_t total)> onProgress;
    };

    /// `connectTimeout` bounds each connect.
    Downloader(Callbacks callbacks, double connectTimeout);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    /// Starts the units; each ends in exactly one success or error callback.
    void startBatch(const std::vector<Unit>& units);
    std::size_t pending() const;
    /// Drops every unit in flight (no callbacks; their partial files are removed).
    void cancelAll();

    /// A transfer that receives nothing for this long fails (default 20 s).
    void setStallTimeout(double seconds) { stallTimeout_ = seconds; }
    /// Files longer than this are refused (a promotion picture is far smaller).
    static constexpr std::int64_t kMaxFile = 16 * 1024 * 1024;

    /// Removes the partial files an earlier run left in `folder` when it was killed in
    /// the middle of a download: only plain files named "<name>.part-XXXXXX" for one of
    /// `names`, exactly as a unit makes them. Call it before this run's downloads
    /// start. Returns how many went.
    static std::size_t removeStaleParts(const std::string& folder, const std::vector<std::string>& names);

    /// Runs every live downloader's transfers without calling back, waiting up to `ms`
    /// for one: true while one is still going (see WebClient::settle).
    static bool settleAll(int ms);
    /// Advances every live downloader (the director calls it once a frame).
    static void pollAll();
    void poll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Callbacks callbacks_;
    double connectTimeout_;
    double stallTimeout_ = 20;
};

}  // namespace eng
