/*
 * Turns rows of RGBA pixels into a complete PNG file in memory. encode() checks the dimensions,
 * then follows the path chosen at build time: with BRAIDORA_LIBDEFLATE it lays out the chunks
 * itself and compresses the rows in one call, otherwise libpng produces the file and delivers it
 * piecemeal through a write callback. Both paths fill the member file_, which grows but is never
 * shrunk, so the length of the current picture is tracked apart from the vector's size. A failure
 * gives an empty span and a reason in `why`.
 */
#include "engine/io/PngEncoder.h"

#include <png.h>

#ifdef BRAIDORA_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/io/PngFailure.h"

namespace {

template <class Bytes>
void grow(Bytes& bytes, std::size_t n) {
    // A buffer may stay longer than the current picture needs, with bytes of an earlier one past
    // its end.
    if (bytes.size() < n) bytes.resize(n);
}

#ifndef BRAIDORA_LIBDEFLATE
// The file libpng writes, and how it failed.
struct PngWriting {
    eng::PngFailure failure;
    std::vector<unsigned char>* file;
    // Bytes written for this picture, and the offset where the next piece goes; file->size() may
    // be larger.
    std::size_t end;
};

// libpng calls this repeatedly with consecutive pieces. data() is read after grow(), since growing
// can move the storage.
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* w = static_cast<PngWriting*>(png_get_io_ptr(png));
    grow(*w->file, w->end + n);
    std::memcpy(w->file->data() + w->end, data, n);
    w->end += n;
}

void noFlush(png_structp) {}

// Nothing with a destructor lives here: libpng leaves by a long jump.
bool encodeWithLibpng(PngWriting& w, const unsigned char* pixels, std::size_t pitch, std::size_t width,
                      std::size_t height, int level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w.failure, eng::PngFailure::onError,
                                              eng::PngFailure::onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One test covers both allocations, because info is also null when png is.
    if (!info) {
        if (png) png_destroy_write_struct(&png, nullptr);
        std::snprintf(w.failure.message, sizeof w.failure.message, "out of memory for the PNG writer");
        return false;
    }
    // An error in any libpng call below lands here, with the message already stored by onError.
    // png and info are set before the setjmp and not changed until the final destroy, so they
    // still hold their values after the jump.
    if (setjmp(w.failure.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &w, appendBytes, noFlush);
    png_set_compression_level(png, level > 9 ? 9 : level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (std::size_t y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + y * pitch));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
#endif

}  // namespace

namespace eng {

PngEncoder::PngEncoder(int level) : level_(level) {}

PngEncoder::~PngEncoder() {
#ifdef BRAIDORA_LIBDEFLATE
    if (compressor_) libdeflate_free_compressor(compressor_);
#endif
}

std::span<const unsigned char> PngEncoder::encode(const unsigned char* pixels, std::size_t pitch, std::size_t w,
                                                  std::size_t h, std::string& why) {
    // The width limit keeps w * 4 + 1 within 32 bits. The pitch may exceed the row, but not fall
    // short: 100 pixels need at least 400 bytes.
    if (!pixels || w == 0 || h == 0 || w > 0x7fffffffu / 4 || h > 0x7fffffffu || pitch < w * 4) {
        why = "the picture has no pixels to write";
        return {};
    }
#ifdef BRAIDORA_LIBDEFLATE
    // The rows, each after its filter byte (0: none), deflated whole: a fraction of
    // zlib's time, and a smaller file.
    if (!compressor_) compressor_ = libdeflate_alloc_compressor(level_);
    if (!compressor_) {
        why = "out of memory for the PNG writer";
        return {};
    }
    // A 100 x 50 picture takes 401 bytes a row, 20050 in all.
    const std::size_t rowBytes = w * 4 + 1, rowsBytes = rowBytes * h;
    grow(rows_, rowsBytes);
    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* row = rows_.data() + rowBytes * y;
        row[0] = 0;
        std::memcpy(row + 1, pixels + y * pitch, w * 4);
    }
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature, IHDR and the IDAT's head; then the deflated rows; then the IDAT's
    // CRC and IEND.
    constexpr std::size_t kHead = 8 + 25 + 8, kTail = 4 + 12;
    // Room for the worst case is made up front, because `put` writes by index and never grows the
    // buffer.
    grow(file_, kHead + libdeflate_zlib_compress_bound(compressor_, rowsBytes) + kTail);
    std::size_t end = 0;
    auto put = [&](std::initializer_list<unsigned char> bytes) {
        for (unsigned char b : bytes) file_[end++] = b;
    };
    auto putBigEndian = [&](std::uint32_t v) {
        put({static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
             static_cast<unsigned char>(v)});
    };
    // Closes the chunk whose type starts at `start` with its CRC.
    auto closeChunk = [&](std::size_t start) { putBigEndian(libdeflate_crc32(0, file_.data() + start, end - start)); };
    std::memcpy(file_.data(), kSignature, 8);
    end = 8;
    putBigEndian(13);
    // A chunk's CRC covers its type and data but not its length, so `start` is taken after the
    // length.
    std::size_t start = end;
    put({'I', 'H', 'D', 'R'});
    putBigEndian(static_cast<std::uint32_t>(w));
    putBigEndian(static_cast<std::uint32_t>(h));
    put({8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, not interlaced
    closeChunk(start);
    // The compressed size is not known yet; four zero bytes hold its place until it is.
    const std::size_t lengthAt = end;
    putBigEndian(0);
    start = end;
    put({'I', 'D', 'A', 'T'});
    const std::size_t packed =
        libdeflate_zlib_compress(compressor_, rows_.data(), rowsBytes, file_.data() + end, file_.size() - end - kTail);
    if (packed == 0 || packed > 0x7fffffffu) {
        why = "the picture did not compress";
        return {};
    }
    // Most significant byte first: a size of 0x00012345 is stored as 00 01 23 45.
    for (int k = 0; k < 4; ++k) file_[lengthAt + static_cast<std::size_t>(k)] = static_cast<unsigned char>(packed >> (24 - 8 * k));
    end += packed;
    closeChunk(start);
    putBigEndian(0);
    start = end;
    put({'I', 'E', 'N', 'D'});
    closeChunk(start);
    return {file_.data(), end};
#else
    // Kept in this frame, outside the function that calls setjmp, so the message is still readable
    // after a jump.
    PngWriting writing{};
    writing.file = &file_;
    if (!encodeWithLibpng(writing, pixels, pitch, w, h, level_)) {
        why = writing.failure.message;
        return {};
    }
    return {file_.data(), writing.end};
#endif
}

}  // namespace eng
