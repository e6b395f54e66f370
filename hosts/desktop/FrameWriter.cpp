#include "hosts/desktop/FrameWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool FrameWriter::save(SDL_Surface* pixels, const std::string& path, std::string& why) {
    if (!pixels) {
        why = "the frame could not be read";
        return false;
    }
    const std::string tmp = path + ".tmp";
    if (IMG_SavePNG(pixels, tmp.c_str()) != 0) {
        why = SDL_GetError();
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool FrameWriter::write(SDL_Renderer* target, const std::string& path, std::string& why) {
    SDL_Surface* pixels = read(target);
    bool ok = save(pixels, path, why);
    if (pixels) SDL_FreeSurface(pixels);
    return ok;
}
