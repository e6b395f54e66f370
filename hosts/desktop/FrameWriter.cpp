/*
 * Copies a renderer's pixels into a surface and stores that as a PNG through AtomicFile. A failed
 * read reaches save as a null surface, which save turns into a reason, so write needs no check
 * between the two.
 */
#include "hosts/desktop/FrameWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "hosts/desktop/AtomicFile.h"

// The caller owns the returned surface and must free it.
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
    return AtomicFile::write(
        path,
        [pixels](std::FILE* out, std::string& err) {
            SDL_RWops* rw = SDL_RWFromFP(out, SDL_FALSE);  // the file stays AtomicFile's to close
            // The final 1 has SDL_image close rw itself; the FILE beneath stays open for
            // AtomicFile to flush and close.
            if (!rw || IMG_SavePNG_RW(pixels, rw, 1) != 0) {
                err = SDL_GetError();
                return false;
            }
            return true;
        },
        why);
}

bool FrameWriter::write(SDL_Renderer* target, const std::string& path, std::string& why) {
    SDL_Surface* pixels = read(target);
    bool ok = save(pixels, path, why);
    if (pixels) SDL_FreeSurface(pixels);
    return ok;
}
