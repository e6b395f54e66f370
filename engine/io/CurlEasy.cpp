#include "engine/io/CurlEasy.h"

#include <cctype>

namespace eng::curl {

void globalInit() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

bool fetchable(const std::string& url) {
    auto startsWith = [&](const char* scheme) {
        std::size_t n = 0;
        for (; scheme[n]; ++n)
            if (n >= url.size() || std::tolower(static_cast<unsigned char>(url[n])) != scheme[n]) return false;
        return url.size() > n;
    };
    return startsWith("http://") || startsWith("https://");
}

CURL* makeEasy(const std::string& url, double connectTimeout) {
    globalInit();
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // The address comes from a feed: libcurl's other protocols (file://, ftp://, ...)
    // are never spoken, not even after a redirect.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Braidora");
    return easy;
}

}  // namespace eng::curl
