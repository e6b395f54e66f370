/*
 * Wraps the dynamic loader and the log calls that the loading template needs, which keeps both
 * headers out of its own.
 */
#include "engine/base/LateLibrary.h"

#include <dlfcn.h>

#include "engine/base/Log.h"

namespace eng {

void* LibraryBinder::find(const char* symbol) const { return ::dlsym(handle_, symbol); }

void* late_library::open(const char* name, std::string& why) {
    // RTLD_NOW resolves undefined symbols here, so a broken dependency fails at the open and not
    // at a later call.
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        // A std::string cannot be assigned a null pointer.
        why = error ? error : "unknown";
    }
    return handle;
}

void late_library::close(void* handle) { ::dlclose(handle); }

void late_library::reportUnloadable(const char* kind, const char* name, const std::string& why, const char* without) {
    log("%s library %s cannot be loaded (%s); %s", kind, name, why.c_str(), without);
}

void late_library::reportMissing(const char* kind, const char* name, const std::string& symbol, const char* without) {
    log("%s library %s lacks %s; %s", kind, name, symbol.c_str(), without);
}

}  // namespace eng
