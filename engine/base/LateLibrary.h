#pragma once
// A shared library whose functions are bound when a run first needs them rather than at
// launch, so a run that never uses it never maps it nor the libraries under it. Each
// library is loaded once per name for the process, a failure too: one that cannot be
// loaded, or lacks a function, says so in one log line and is not tried again.
#include <map>
#include <memory>
#include <string>

namespace eng {

/// Looks up the functions of one loaded library, remembering the first it lacks.
class LibraryBinder {
public:
    explicit LibraryBinder(void* handle) : handle_(handle) {}
    template <class Fn>
    void operator()(const char* symbol, Fn& fn) {
        fn = reinterpret_cast<Fn>(find(symbol));
        if (!fn && missing_.empty()) missing_ = symbol;
    }
    const std::string& missing() const { return missing_; }

private:
    void* find(const char* symbol) const;
    void* handle_;
    std::string missing_;
};

namespace late_library {
void* open(const char* name, std::string& why);
void close(void* handle);
void reportUnloadable(const char* kind, const char* name, const std::string& why, const char* without);
void reportMissing(const char* kind, const char* name, const std::string& symbol, const char* without);
}  // namespace late_library

/// The functions `Functions::bindAll(LibraryBinder&, Functions&)` binds from the library
/// called `name`, or nullptr: "`kind` library NAME cannot be loaded (why); `without`",
/// or "... lacks SYMBOL; `without`", logged once.
template <class Functions>
const Functions* loadLateLibrary(const char* name, const char* kind, const char* without) {
    // WARNING: never destroyed: singletons that end their transfers or sounds on the
    // way out of the process still call through them after every static is gone.
    static auto& loaded = *new std::map<std::string, std::unique_ptr<Functions>>;
    if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
    std::unique_ptr<Functions> lib;
    std::string why;
    if (void* handle = late_library::open(name, why)) {
        lib = std::make_unique<Functions>();
        LibraryBinder bind(handle);
        Functions::bindAll(bind, *lib);
        if (!bind.missing().empty()) {
            late_library::reportMissing(kind, name, bind.missing(), without);
            lib.reset();
            late_library::close(handle);
        }
    } else {
        late_library::reportUnloadable(kind, name, why, without);
    }
    return (loaded[name] = std::move(lib)).get();
}

}  // namespace eng
