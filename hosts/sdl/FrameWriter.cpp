#include "hosts/sdl/FrameWriter.h"

#include <SDL.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "hosts/sdl/AtomicFile.h"

namespace {

// libpng reports errors by a long jump; the message is kept for the caller.
struct PngFailure {
    std::jmp_buf jump;
    char message[256];
};

void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "PNG error");
    std::longjmp(failure->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// A shot is a frame saved while the game runs: the fastest compression there is keeps
// it well inside a frame, at a file a little larger than the slow default makes.
// Nothing with a destructor lives here: libpng leaves by a long jump.
bool encodePng(SDL_Surface* pixels, std::FILE* out, PngFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory for the PNG writer");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(failure.message, sizeof failure.message, "out of memory for the PNG writer");
        return false;
    }
    if (setjmp(failure.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    // The game's pictures are flat colours with long runs: unfiltered rows at the
    // fastest level come out both quicker and smaller than filtered ones.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels->w), static_cast<png_uint_32>(pixels->h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    auto* row = static_cast<png_bytep>(pixels->pixels);
    for (int y = 0; y < pixels->h; ++y, row += pixels->pitch) png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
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

bool FrameWriter::save(SDL_Surface* pixels, const std::string& path, std::string& why) {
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
    const bool ok = AtomicFile::write(
        path,
        [pixels](std::FILE* out, std::string& err) {
            PngFailure failure{};
            if (!encodePng(pixels, out, failure)) {
                err = failure.message;
                return false;
            }
            return true;
        },
        why);
    if (converted) SDL_FreeSurface(converted);
    return ok;
}

bool FrameWriter::write(SDL_Renderer* target, const std::string& path, std::string& why) {
    SDL_Surface* pixels = read(target);
    bool ok = save(pixels, path, why);
    if (pixels) SDL_FreeSurface(pixels);
    return ok;
}
