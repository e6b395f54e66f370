#pragma once
// The libcurl multi handle behind the web client and the downloader: made on the
// first transfer, it starts each transfer with the settings of `curl::makeEasy`, runs
// them all once a frame and ends them, so the two cannot differ in how a transfer is
// set up or torn down.
#include <curl/curl.h>

#include <functional>
#include <string>

namespace eng {

class CurlMulti {
public:
    CurlMulti() = default;
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;
    ~CurlMulti() { close(); }

    /// A new easy handle for `url` whose body goes to `write` with `owner`, which is
    /// also the handle's CURLINFO_PRIVATE. Not yet running: set what else it needs,
    /// then `add` it. Null when libcurl cannot make the handle or the multi handle.
    CURL* makeEasy(const std::string& url, double connectTimeout, curl_write_callback write, void* owner);
    /// The handle runs from the next `perform`.
    void add(CURL* easy);
    /// Takes the handle out and frees it (a finished transfer, or one dropped).
    void end(CURL* easy);

    /// Runs the transfers once; `done` hears of each that ended, with its result.
    void perform(const std::function<void(CURL* easy, CURLcode result)>& done);

    /// Runs the transfers without handing over what ended; when some are still going,
    /// waits up to `ms` milliseconds for one of them to have something. True while a
    /// transfer is still going (an ended one waits for `perform` to be heard of).
    bool settle(int ms);

    /// Frees the multi handle; end every easy handle first. The next `makeEasy` makes a new one.
    void close();

private:
    CURLM* multi_ = nullptr;
};

}  // namespace eng
