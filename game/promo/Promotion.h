#pragma once
// The promotion downloader: fetches the exit feed and the promotion feed, caches
// them in the settings store for the panels, applies the overlay settings of the
// promotion feed, and downloads up to three pictures into the writable folder:
//
//   picture            file             path key          done key                      tag
//   exit picture       "exitImage.png"  "exitImagePath"   "downloadExitImageComplete"   "exitLoader"
//   promotion picture  "adImage.png"    "adImagePath"     "downloadAdImageComplete"     "promotionLoader"
//   thumbnail          "newImage.png"   "newImagePath"    "downloadThumbImageComplete"  "thumbLoader"
//
// One per process, made on first use. Each picture is downloaded at most once per
// process; the feeds are asked for again by every exit panel. Replies and download
// callbacks come from the frame loop, on the game's thread.
#include <memory>
#include <string>

#include "engine/io/Downloader.h"
#include "engine/io/WebClient.h"
#include "game/promo/ExitFeed.h"
#include "game/promo/PromotionFeed.h"

class Promotion {
public:
    /// One row of the picture table above.
    struct Picture {
        const char* file;
        const char* pathKey;
        const char* doneKey;
        const char* tag;
    };

    static Promotion& instance();

    /// Asks for the exit feed (unless its picture is on disk) and the promotion feed
    /// (unless its picture is on disk and downloads are still running).
    void callForLinks();

    // -- web request completions -------------------------------------------------------
    void onExitFeedReply(const eng::WebReply& reply);
    void onPromotionFeedReply(const eng::WebReply& reply);

    // -- downloader callbacks ----------------------------------------------------------
    void successCallback(const std::string& url, const std::string& path, const std::string& tag);
    void errorCallback(const eng::Downloader::Error& error);
    void progressCallback(const std::string& tag, std::int64_t received, std::int64_t total);

    /// Downloads that ended, successfully or not.
    int finishedDownloads() const { return finished_; }
    const ExitFeed& exitFeed() const { return exitFeed_; }
    const PromotionFeed& promotionFeed() const { return promotionFeed_; }

    /// Connect time-out of every request and download, in seconds.
    static constexpr double kConnectTimeout = 4;
    /// Tag of both feed requests.
    static constexpr const char* kRequestTag = "Get Response";

    /// Seconds a picture download may stay silent before it fails (20 unless set).
    void setStallTimeout(double seconds) { downloader_->setStallTimeout(seconds); }

    /// As a new process (tests): nothing started, nothing in flight.
    void reset();

private:
    Promotion();
    void requestPicture(const Picture& picture, const std::string& url, bool& started);

    std::unique_ptr<eng::Downloader> downloader_;
    int finished_ = 0;
    bool exitStarted_ = false, promotionStarted_ = false, thumbStarted_ = false;
    ExitFeed exitFeed_;
    PromotionFeed promotionFeed_;
};
