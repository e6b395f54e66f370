#include "engine/io/CurlMulti.h"

#include "engine/io/CurlEasy.h"

namespace eng {

CURL* CurlMulti::makeEasy(const std::string& url, double connectTimeout, curl_write_callback write, void* owner) {
    if (!multi_) {
        curl::globalInit();
        multi_ = curl_multi_init();
    }
    CURL* easy = curl::makeEasy(url, connectTimeout);
    if (!easy || !multi_) {
        if (easy) curl_easy_cleanup(easy);
        return nullptr;
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, owner);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, owner);
    return easy;
}

void CurlMulti::add(CURL* easy) { curl_multi_add_handle(multi_, easy); }

void CurlMulti::end(CURL* easy) {
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
}

void CurlMulti::perform(const std::function<void(CURL* easy, CURLcode result)>& done) {
    if (!multi_) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
        if (msg->msg == CURLMSG_DONE) done(msg->easy_handle, msg->data.result);
}

bool CurlMulti::settle(int ms) {
    if (!multi_) return false;
    int running = 0;
    curl_multi_perform(multi_, &running);
    if (running == 0) return false;
    curl_multi_wait(multi_, nullptr, 0, ms, nullptr);
    return true;
}

void CurlMulti::close() {
    if (multi_) curl_multi_cleanup(multi_);
    multi_ = nullptr;
}

}  // namespace eng
