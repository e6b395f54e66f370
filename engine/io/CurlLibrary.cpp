#include "engine/io/CurlLibrary.h"

#include "engine/base/LateLibrary.h"

namespace eng {

void CurlLibrary::bindAll(LibraryBinder& bind, CurlLibrary& lib) {
#define BRAIDORA_BIND(fn) bind("curl_" #fn, lib.fn)
    BRAIDORA_BIND(global_init);
    BRAIDORA_BIND(easy_init);
    BRAIDORA_BIND(easy_setopt);
    BRAIDORA_BIND(easy_getinfo);
    BRAIDORA_BIND(easy_strerror);
    BRAIDORA_BIND(easy_cleanup);
    BRAIDORA_BIND(multi_init);
    BRAIDORA_BIND(multi_add_handle);
    BRAIDORA_BIND(multi_remove_handle);
    BRAIDORA_BIND(multi_perform);
    BRAIDORA_BIND(multi_info_read);
    BRAIDORA_BIND(multi_wait);
    BRAIDORA_BIND(multi_cleanup);
#undef BRAIDORA_BIND
}

const CurlLibrary* CurlLibrary::load(const char* name) {
    // A library that cannot be loaded is not tried again at every request, and none is
    // unloaded under a transfer.
    return loadLateLibrary<CurlLibrary>(name, "network", "nothing is fetched");
}

const CurlLibrary* CurlLibrary::get() {
    static const CurlLibrary* const curl = [] {
        const CurlLibrary* lib = load(kName);
        if (lib) lib->global_init(CURL_GLOBAL_DEFAULT);
        return lib;
    }();
    return curl;
}

}  // namespace eng
