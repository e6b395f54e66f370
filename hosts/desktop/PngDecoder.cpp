#include "hosts/desktop/PngDecoder.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// What libpng's callbacks share with the decoding: the bytes read so far, and the
// surface being filled, kept here (not in a local) so the long jump of an error
// finds them as they are.
struct Decoding {
    std::jmp_buf jump;
    char message[256];
    const unsigned char* data;
    std::size_t size, at;
    SDL_Surface* surface;
};

void onError(png_structp png, png_const_charp message) {
    auto* d = static_cast<Decoding*>(png_get_error_ptr(png));
    std::snprintf(d->message, sizeof d->message, "%s", message ? message : "PNG error");
    std::longjmp(d->jump, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* d = static_cast<Decoding*>(png_get_io_ptr(png));
    if (n > d->size - d->at) png_error(png, "the file ends inside the picture");
    std::memcpy(out, d->data + d->at, n);
    d->at += n;
}

// Nothing with a destructor lives here: libpng leaves by a long jump.
bool decodeInto(Decoding& d, std::size_t maxBytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(d.message, sizeof d.message, "out of memory for the PNG reader");
        return false;
    }
    if (setjmp(d.jump)) {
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
    if (std::size_t{w} * h * 4 > maxBytes)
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

}  // namespace

SDL_Surface* PngDecoder::decode(const std::string& path, std::size_t maxBytes, std::string& why) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff length = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (length < 0) {
        why = "it cannot be opened";
        return nullptr;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (!in.seekg(0).read(bytes.data(), length)) {
        why = "it cannot be read";
        return nullptr;
    }
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        why = "not a PNG";
        return nullptr;
    }
    Decoding d{};
    d.data = reinterpret_cast<const unsigned char*>(bytes.data());
    d.size = bytes.size();
    if (!decodeInto(d, maxBytes)) {
        if (d.surface) SDL_FreeSurface(d.surface);
        why = d.message;
        return nullptr;
    }
    return d.surface;
}
