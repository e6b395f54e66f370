#include "hosts/sdl/FrameWriter.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hosts/sdl/AtomicFile.h"
#include "engine/io/PngEncoder.h"

namespace {

// A shot is a frame saved while the game runs: the fastest compression there is keeps
// it well inside a frame, at a file a little larger than a slow level makes. The
// encoder and the frame as read are kept from shot to shot: grown to the largest frame
// once, they are not handed back and faulted in again for every shot, which on a
// shared machine's kernel was a third of a shot's time.
struct ShotBuffers {
    eng::PngEncoder encoder{1};
    std::vector<unsigned char> frame;
};

ShotBuffers& kept() {
    static ShotBuffers buffers;
    return buffers;
}

bool savePixels(const unsigned char* pixels, std::size_t pitch, int w, int h, const std::string& path,
                std::string& why, AtomicFile::Sync sync) {
    return AtomicFile::write(
        path,
        [&](std::FILE* out, std::string& err) {
            const auto file = kept().encoder.encode(pixels, pitch, static_cast<std::size_t>(w),
                                                    static_cast<std::size_t>(h), err);
            if (file.empty()) return false;
            if (std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
                err = std::strerror(errno);
                return false;
            }
            return true;
        },
        why, sync);
}

}  // namespace

SDL_Surface* FrameWriter::read(SDL_Renderer* target) {
    int w = 0, h = 0;
    if (!target || SDL_GetRendererOutputSize(target, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(target, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool FrameWriter::save(SDL_Surface* pixels, const std::string& path, std::string& why, AtomicFile::Sync sync) {
    if (!pixels) {
        why = "the frame could not be read";
        return false;
    }
    SDL_Surface* converted = nullptr;
    if (pixels->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0);
        if (!converted) {
            why = SDL_GetError();
            return false;
        }
        pixels = converted;
    }
    const bool ok = savePixels(static_cast<const unsigned char*>(pixels->pixels), static_cast<std::size_t>(pixels->pitch),
                               pixels->w, pixels->h, path, why, sync);
    if (converted) SDL_FreeSurface(converted);
    return ok;
}

bool FrameWriter::write(SDL_Renderer* target, const std::string& path, std::string& why, AtomicFile::Sync sync) {
    // Read into the kept frame, not a new surface: a warm shot allocates nothing.
    int w = 0, h = 0;
    if (!target || SDL_GetRendererOutputSize(target, &w, &h) != 0 || w <= 0 || h <= 0) {
        why = "the frame could not be read";
        return false;
    }
    const auto pitch = static_cast<std::size_t>(w) * 4;
    std::vector<unsigned char>& frame = kept().frame;
    if (frame.size() < pitch * static_cast<std::size_t>(h)) frame.resize(pitch * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(target, nullptr, SDL_PIXELFORMAT_RGBA32, frame.data(), static_cast<int>(pitch)) != 0) {
        why = "the frame could not be read";
        return false;
    }
    return savePixels(frame.data(), pitch, w, h, path, why, sync);
}
