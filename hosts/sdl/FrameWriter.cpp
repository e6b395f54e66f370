#include "hosts/sdl/FrameWriter.h"

#include <SDL.h>
#include <png.h>
#include <zlib.h>

#ifdef BRAIDORA_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/sdl/AtomicFile.h"

namespace {

#ifndef BRAIDORA_LIBDEFLATE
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
#endif

#ifdef BRAIDORA_LIBDEFLATE
// The file libpng would make of a shot (unfiltered rows at the fastest level, which for
// the game's flat colours is both quicker and smaller than filtered ones), the rows
// deflated whole by libdeflate: two thirds of zlib's time, and a smaller file.
libdeflate_compressor* deflater() {
    // One for the process, made on the first shot: it holds no frame's data.
    static libdeflate_compressor* const c = [] {
        libdeflate_compressor* made = libdeflate_alloc_compressor(1);
        std::atexit([] { libdeflate_free_compressor(deflater()); });
        return made;
    }();
    return c;
}

void putBigEndian(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// A chunk of `length` bytes already in `out` after its length and type (at `start`),
// closed by its CRC.
void closeChunk(std::vector<unsigned char>& out, std::size_t start) {
    const std::size_t length = out.size() - start - 8;
    for (int k = 0; k < 4; ++k) out[start + static_cast<std::size_t>(k)] = static_cast<unsigned char>(length >> (24 - 8 * k));
    putBigEndian(out, libdeflate_crc32(0, out.data() + start + 4, length + 4));
}

bool encodeDeflated(SDL_Surface* pixels, std::FILE* file, std::string& why) {
    libdeflate_compressor* compressor = deflater();
    if (!compressor) {
        why = "out of memory for the PNG writer";
        return false;
    }
    const auto w = static_cast<std::size_t>(pixels->w), h = static_cast<std::size_t>(pixels->h);
    // Each row after its filter byte, 0: none.
    std::vector<unsigned char> rows((w * 4 + 1) * h);
    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* row = rows.data() + (w * 4 + 1) * y;
        row[0] = 0;
        std::memcpy(row + 1, static_cast<const unsigned char*>(pixels->pixels) + y * static_cast<std::size_t>(pixels->pitch), w * 4);
    }
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> out(kSignature, kSignature + 8);
    out.reserve(8 + 25 + 12 + libdeflate_zlib_compress_bound(compressor, rows.size()) + 12);
    std::size_t start = out.size();
    out.insert(out.end(), {0, 0, 0, 0, 'I', 'H', 'D', 'R'});
    putBigEndian(out, static_cast<std::uint32_t>(w));
    putBigEndian(out, static_cast<std::uint32_t>(h));
    out.insert(out.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, not interlaced
    closeChunk(out, start);
    start = out.size();
    out.insert(out.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
    const std::size_t at = out.size();
    out.resize(out.capacity() - 12);
    const std::size_t packed = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.data() + at, out.size() - at);
    if (packed == 0) {
        why = "the frame did not compress";
        return false;
    }
    out.resize(at + packed);
    closeChunk(out, start);
    start = out.size();
    out.insert(out.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D'});
    closeChunk(out, start);
    if (std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}
#endif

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
    const bool ok = AtomicFile::write(
        path,
        [pixels](std::FILE* out, std::string& err) {
#ifdef BRAIDORA_LIBDEFLATE
            return encodeDeflated(pixels, out, err);
#else
            PngFailure failure{};
            if (!encodePng(pixels, out, failure)) {
                err = failure.message;
                return false;
            }
            return true;
#endif
        },
        why, sync);
    if (converted) SDL_FreeSurface(converted);
    return ok;
}

bool FrameWriter::write(SDL_Renderer* target, const std::string& path, std::string& why, AtomicFile::Sync sync) {
    SDL_Surface* pixels = read(target);
    bool ok = save(pixels, path, why, sync);
    if (pixels) SDL_FreeSurface(pixels);
    return ok;
}
