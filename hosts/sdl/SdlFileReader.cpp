#include "hosts/sdl/SdlFileReader.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

namespace {

// A folder opens for reading on Linux, and reads as an error only later.
bool isFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && path.front() == '/' && std::filesystem::is_directory(path, ec);
}

}  // namespace

bool SdlFileReader::canOpen(const std::string& path) {
    if (isFolder(path)) return false;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

bool SdlFileReader::read(const std::string& path, std::string& bytes, std::size_t limit) {
    if (isFolder(path)) return false;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    bytes.clear();
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0 && size < (Sint64{64} << 20)) bytes.reserve(std::min(static_cast<std::size_t>(size), limit));
    char buffer[16384];
    bool ok = true;
    while (bytes.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - bytes.size());
        const std::size_t got = SDL_RWread(rw, buffer, 1, want);
        if (got == 0) {
            // SDL_RWread says nothing of why it stopped: an error is set, or the end came.
            ok = size < 0 || static_cast<Sint64>(bytes.size()) >= size || bytes.size() >= limit;
            break;
        }
        bytes.append(buffer, got);
    }
    SDL_RWclose(rw);
    return ok;
}
