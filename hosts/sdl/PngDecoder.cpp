#include "hosts/sdl/PngDecoder.h"

#include <SDL.h>
#include <png.h>

#ifdef BRAIDORA_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/io/PngFailure.h"

namespace {

// What libpng's callbacks share with the decoding: the bytes read so far, and the
// surface being filled, kept here (not in a local) so the long jump of an error
// finds them as they are.
struct Decoding {
    eng::PngFailure failure;
    const unsigned char* data;
    std::size_t size, at;
    SDL_Surface* surface;
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* d = static_cast<Decoding*>(png_get_io_ptr(png));
    if (n > d->size - d->at) png_error(png, "the file ends inside the picture");
    std::memcpy(out, d->data + d->at, n);
    d->at += n;
}

// Nothing with a destructor lives here: libpng leaves by a long jump.
bool decodeInto(Decoding& d, std::size_t maxBytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d.failure, eng::PngFailure::onError,
                                             eng::PngFailure::onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(d.failure.message, sizeof d.failure.message, "out of memory for the PNG reader");
        return false;
    }
    if (setjmp(d.failure.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &d, readBytes);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC already covers the compressed bytes; zlib's own sum over the
    // inflated ones would tell nothing more, and costs a tenth of the decoding.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (std::uint64_t{w} * h * 4 > maxBytes)
        png_error(png, "the picture is larger than any that is drawn");
    // Whatever the file holds comes out as 8-bit red, green, blue and alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    d.surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_RGBA32);
    if (!d.surface) png_error(png, "out of memory for the picture");
    auto* pixels = static_cast<png_bytep>(d.surface->pixels);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, pixels + std::size_t{y} * d.surface->pitch, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}


#ifdef BRAIDORA_LIBDEFLATE
// The game's pictures are all 8-bit RGB or RGBA, not interlaced: those are inflated
// whole by libdeflate (four times zlib's speed) and unfiltered here. Anything else, and
// anything this path does not find clean (a CRC, the inflated length, a filter), is
// left to libpng, which decides about it as it always has.
enum class Fast { decoded, notTaken, tooLarge };

// Pictures up to this size decoded (an atlas page, 1024 x 1024) are decoded into pixels
// kept from one to the next.
constexpr std::size_t kKeptPictureBytes = std::size_t{1024} * 1024 * 4;

std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

libdeflate_decompressor* inflater() {
    // One for the process, made on the first picture: it holds no picture's data.
    static libdeflate_decompressor* const d = [] {
        libdeflate_decompressor* made = libdeflate_alloc_decompressor();
        std::atexit([] { libdeflate_free_decompressor(inflater()); });
        return made;
    }();
    return d;
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes one row's filter into `out` (which may be `in`): `above` is the row before
// unfiltered (zeros for the first), `bpp` bytes a pixel. False for an unknown filter.
bool unfilter(int filter, const unsigned char* in, unsigned char* out, const unsigned char* above, std::size_t n,
              std::size_t bpp) {
    auto at = [](unsigned v) { return static_cast<unsigned char>(v); };
    switch (filter) {
        case 0:
            if (in != out) std::memcpy(out, in, n);
            return true;
        case 1:
            for (std::size_t i = 0; i < bpp; ++i) out[i] = in[i];
            for (std::size_t i = bpp; i < n; ++i) out[i] = at(in[i] + out[i - bpp]);
            return true;
        case 2:
            for (std::size_t i = 0; i < n; ++i) out[i] = at(in[i] + above[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < bpp; ++i) out[i] = at(in[i] + (above[i] >> 1));
            for (std::size_t i = bpp; i < n; ++i) out[i] = at(in[i] + ((out[i - bpp] + above[i]) >> 1));
            return true;
        case 4:
            for (std::size_t i = 0; i < bpp; ++i) out[i] = at(in[i] + above[i]);
            for (std::size_t i = bpp; i < n; ++i)
                out[i] = at(in[i] + static_cast<unsigned>(paeth(out[i - bpp], above[i], above[i - bpp])));
            return true;
        default:
            return false;
    }
}

Fast decodeFast(const unsigned char* data, std::size_t size, std::size_t maxBytes, SDL_Surface*& out) {
    std::size_t at = 8;
    std::uint32_t w = 0, h = 0;
    int channels = 0;
    static std::vector<unsigned char> packed;  // the IDAT chunks' bytes, one after another (kept, as below)
    packed.clear();
    bool ended = false;
    while (!ended) {
        if (size - at < 12) return Fast::notTaken;
        const std::uint32_t length = bigEndian(data + at);
        if (length > size - at - 12) return Fast::notTaken;
        const unsigned char* type = data + at + 4;
        const unsigned char* body = type + 4;
        const bool critical = (type[0] & 0x20) == 0;
        const bool intact = libdeflate_crc32(0, type, length + 4) == bigEndian(body + length);
        if (!intact && critical) return Fast::notTaken;
        if (at == 8) {
            // IHDR: 8-bit RGB (2) or RGBA (6), the one compression and filter method, no interlacing.
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return Fast::notTaken;
            w = bigEndian(body), h = bigEndian(body + 4);
            if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return Fast::notTaken;
            if (w == 0 || h == 0 || w > 0x7fffffffu / 4 || h > 0x7fffffffu) return Fast::notTaken;
            if (std::uint64_t{w} * h * 4 > maxBytes) return Fast::tooLarge;
            channels = body[9] == 6 ? 4 : 3;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            packed.insert(packed.end(), body, body + length);
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            return Fast::notTaken;  // a colour key: libpng makes it alpha
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        at += std::size_t{length} + 12;
    }
    if (packed.empty()) return Fast::notTaken;
    const auto bpp = static_cast<std::size_t>(channels);
    const std::size_t rowBytes = std::size_t{w} * bpp;
    // The inflated rows, kept from picture to picture: grown to the largest decoded, it
    // is neither cleared nor given its pages again for every one.
    static std::vector<unsigned char> rows;
    if (rows.size() < (rowBytes + 1) * h) rows.resize((rowBytes + 1) * h);
    std::size_t inflated = 0;
    if (libdeflate_zlib_decompress(inflater(), packed.data(), packed.size(), rows.data(), (rowBytes + 1) * h,
                                   &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != (rowBytes + 1) * h)
        return Fast::notTaken;
    SDL_Surface* s = nullptr;
    const std::size_t pictureBytes = std::size_t{w} * h * 4;
    if (pictureBytes <= kKeptPictureBytes) {
        // Into the kept pixels: a picture up to an atlas page's size costs no new pages
        // of memory (the caller makes its texture of it and lets the surface go).
        static std::vector<unsigned char> kept;
        if (kept.size() < pictureBytes) kept.resize(kKeptPictureBytes);
        s = SDL_CreateRGBSurfaceWithFormatFrom(kept.data(), static_cast<int>(w), static_cast<int>(h), 32,
                                               static_cast<int>(w * 4), SDL_PIXELFORMAT_RGBA32);
    } else {
        s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_RGBA32);
    }
    if (!s) return Fast::notTaken;
    static const std::vector<unsigned char> zeros(std::size_t{kKeptPictureBytes} / 1024, 0);
    std::vector<unsigned char> widerZeros;
    if (rowBytes > zeros.size()) widerZeros.assign(rowBytes, 0);
    const unsigned char* above = rowBytes > zeros.size() ? widerZeros.data() : zeros.data();
    for (std::uint32_t y = 0; y < h; ++y) {
        unsigned char* row = rows.data() + (rowBytes + 1) * y;
        auto* pixels = static_cast<unsigned char*>(s->pixels) + std::size_t{y} * static_cast<std::size_t>(s->pitch);
        // RGBA rows are unfiltered straight into the picture, RGB ones where they are.
        unsigned char* into = channels == 4 ? pixels : row + 1;
        if (!unfilter(row[0], row + 1, into, above, rowBytes, bpp)) {
            SDL_FreeSurface(s);
            return Fast::notTaken;
        }
        above = into;
        if (channels == 3) {
            const unsigned char* rgb = row + 1;
            for (std::uint32_t x = 0; x < w; ++x, rgb += 3, pixels += 4)
                pixels[0] = rgb[0], pixels[1] = rgb[1], pixels[2] = rgb[2], pixels[3] = 0xff;
        }
    }
    out = s;
    return Fast::decoded;
}
#endif

}  // namespace

SDL_Surface* PngDecoder::decode(const std::string& path, std::size_t maxBytes, std::string& why) {
    // Through SDL's file access, which on a phone reads the game data inside the package.
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    if (!in) {
        why = "it cannot be opened";
        return nullptr;
    }
    const Sint64 length = SDL_RWsize(in);
    std::string bytes(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    const bool read = length >= 0 && SDL_RWread(in, bytes.data(), 1, bytes.size()) == bytes.size();
    SDL_RWclose(in);
    if (!read) {
        why = "it cannot be read";
        return nullptr;
    }
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        why = "not a PNG";
        return nullptr;
    }
#ifdef BRAIDORA_LIBDEFLATE
    SDL_Surface* fast = nullptr;
    switch (decodeFast(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), maxBytes, fast)) {
        case Fast::decoded:
            return fast;
        case Fast::tooLarge:
            why = "the picture is larger than any that is drawn";
            return nullptr;
        case Fast::notTaken:
            break;
    }
#endif
    Decoding d{};
    d.data = reinterpret_cast<const unsigned char*>(bytes.data());
    d.size = bytes.size();
    if (!decodeInto(d, maxBytes)) {
        if (d.surface) SDL_FreeSurface(d.surface);
        why = d.failure.message;
        return nullptr;
    }
    return d.surface;
}
