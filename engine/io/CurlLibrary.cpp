#include "engine/io/CurlLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <string>

#include "engine/base/Log.h"

namespace eng {

namespace {

template <class Fn>
void bind(void* library, const char* symbol, Fn& fn, std::string& missing) {
    fn = reinterpret_cast<Fn>(::dlsym(library, symbol));
    if (!fn && missing.empty()) missing = symbol;
}

}  // namespace

const CurlLibrary* CurlLibrary::load(const char* name) {
    // Kept for the process, a failure too: a library that cannot be loaded is not
    // tried again at every request, and none is unloaded under a transfer.
    // WARNING: never destroyed: singletons that end their transfers or sounds on the
    // way out of the process still call through it after every static is gone.
    static auto& loaded = *new std::map<std::string, std::unique_ptr<CurlLibrary>>;
    if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
    std::unique_ptr<CurlLibrary> lib;
    if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
        lib = std::make_unique<CurlLibrary>();
        std::string missing;
#define BRAIDORA_BIND(fn) bind(handle, "curl_" #fn, lib->fn, missing)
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
        if (!missing.empty()) {
            log("network library %s lacks %s; nothing is fetched", name, missing.c_str());
            lib.reset();
            ::dlclose(handle);
        }
    } else {
        const char* why = ::dlerror();
        log("network library %s cannot be loaded (%s); nothing is fetched", name, why ? why : "unknown");
    }
    return (loaded[name] = std::move(lib)).get();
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
