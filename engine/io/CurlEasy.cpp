/*
 * Checks addresses and makes configured libcurl handles, loading the library when the first handle
 * is asked for. The address check is separate: makeEasy does not call it, so a caller that wants
 * to refuse an address up front runs it first.
 */
#include "engine/io/CurlEasy.h"

#include <cctype>

namespace eng::curl {

const CurlLibrary* globalInit() { return CurlLibrary::get(); }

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
    const CurlLibrary* lib = globalInit();
    if (!lib) return nullptr;
    CURL* easy = lib->easy_init();
    if (!easy) return nullptr;
    // libcurl copies the string, so url need not outlive the call.
    lib->easy_setopt(easy, CURLOPT_URL, url.c_str());
    // The address comes from a feed: libcurl's other protocols (file://, ftp://, ...)
    // are never spoken, not even after a redirect.
#if LIBCURL_VERSION_NUM >= 0x075500
    lib->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    lib->easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    lib->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    lib->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    lib->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Seconds to milliseconds, 2.5 becoming 2500; the cast matters because the variadic
    // easy_setopt reads a long here.
    lib->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
    lib->easy_setopt(easy, CURLOPT_USERAGENT, "Braidora");
    return easy;
}

}  // namespace eng::curl
