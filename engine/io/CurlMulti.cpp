/*
 * Drives a group of transfers through one libcurl multi handle, created by the first makeEasy and
 * freed by close. A transfer goes from makeEasy through add to repeated perform calls, and its
 * owner calls end once it is reported or dropped. Before any makeEasy, perform, settle and close
 * find no multi handle and do nothing.
 */
#include "engine/io/CurlMulti.h"

#include "engine/io/CurlEasy.h"

namespace eng {

CURL* CurlMulti::makeEasy(const std::string& url, double connectTimeout, curl_write_callback write, void* owner) {
    const CurlLibrary* lib = curl::globalInit();
    if (!lib) return nullptr;
    if (!multi_) multi_ = lib->multi_init();
    CURL* easy = curl::makeEasy(url, connectTimeout);
    if (!easy || !multi_) {
        // The easy handle may exist although the multi handle failed; it is freed here because the
        // caller only sees null.
        if (easy) lib->easy_cleanup(easy);
        return nullptr;
    }
    lib->easy_setopt(easy, CURLOPT_WRITEFUNCTION, write);
    lib->easy_setopt(easy, CURLOPT_WRITEDATA, owner);
    lib->easy_setopt(easy, CURLOPT_PRIVATE, owner);
    return easy;
}

// Only a handle made above reaches these, so libcurl is there.
void CurlMulti::add(CURL* easy) { CurlLibrary::get()->multi_add_handle(multi_, easy); }

void CurlMulti::end(CURL* easy) {
    const CurlLibrary* lib = CurlLibrary::get();
    lib->multi_remove_handle(multi_, easy);
    lib->easy_cleanup(easy);
}

void CurlMulti::perform(const std::function<void(CURL* easy, CURLcode result)>& done) {
    if (!multi_) return;
    const CurlLibrary* lib = CurlLibrary::get();
    int running = 0;
    lib->multi_perform(multi_, &running);
    int left = 0;
    // Passes the handle and result by value: msg itself does not survive the handle's removal.
    while (CURLMsg* msg = lib->multi_info_read(multi_, &left))
        if (msg->msg == CURLMSG_DONE) done(msg->easy_handle, msg->data.result);
}

bool CurlMulti::settle(int ms) {
    if (!multi_) return false;
    const CurlLibrary* lib = CurlLibrary::get();
    int running = 0;
    lib->multi_perform(multi_, &running);
    if (running == 0) return false;
    lib->multi_wait(multi_, nullptr, 0, ms, nullptr);
    return true;
}

void CurlMulti::close() {
    if (multi_) CurlLibrary::get()->multi_cleanup(multi_);
    multi_ = nullptr;
}

}  // namespace eng
