#pragma once
// libcurl's functions, bound on the first transfer rather than at launch: a run that
// fetches nothing (no promotion server, every test but the web ones) never maps
// libcurl and the TLS, Kerberos and LDAP libraries under it.
#include <curl/curl.h>

namespace eng {

class LibraryBinder;

struct CurlLibrary {
#ifdef __ANDROID__
    static constexpr const char* kName = "libcurl.so";
#else
    static constexpr const char* kName = "libcurl.so.4";
#endif
    /// libcurl, loaded (and initialised) on the first call and kept for the process;
    /// nullptr, with one log line, when it cannot be loaded or lacks a function.
    static const CurlLibrary* get();
    /// The same for the library called `name` (tests), not initialised.
    static const CurlLibrary* load(const char* name);
    /// Binds every function below from the loaded library.
    static void bindAll(LibraryBinder& bind, CurlLibrary& lib);

    // libcurl's own names less their "curl_": its header makes some of them macros.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_wait) multi_wait = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

}  // namespace eng
