/*
 * Writes small PNG pictures with libpng, decodes each with PngDecoder and compares the result with
 * SDL_image's pixels byte for byte. writeKind makes a picture from one row of the test's table,
 * libraryPixels gives the expected RGBA bytes, and both decoders read the same file from the
 * fixture's folder. A second test hands the decoder missing, cut, altered and too large files and
 * expects a null surface with a reason. Surfaces the decoder returns are freed by the tests.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/sdl/PngDecoder.h"

namespace fs = std::filesystem;

namespace {

// One row of the test's table. The colour type, depth, interlace and filter values are libpng's
// own constants and go to the writer unchanged, so a new row must be a combination that PNG
// allows.
struct Kind {
    const char* name;
    int colourType, depth, interlace;
    bool transparentIndex;  // a palette or grey picture with a tRNS chunk
    int filters = PNG_ALL_FILTERS;  // the row filters the writer may choose among
};

// A 37 x 23 picture of the given kind with every channel varying (odd sizes, so the
// rows of the interlaced passes and of packed bits end mid-byte).
bool writeKind(const std::string& path, const Kind& k) {
    constexpr int w = 37, h = 23;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to here with a non-zero value, so the write struct
    // and the file are released here and the caller gets false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, k.depth, k.colourType, k.interlace, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // With a single filter flag every row is written with that filter, so a mistake in undoing one
    // filter can't hide behind the writer's choice of another.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, k.filters);
    // The number of palette entries, and the modulus that keeps packed samples within them: 4 at
    // depth 2, 16 at depth 4, and 256 from depth 8 up.
    const int levels = 1 << std::min(k.depth, 8);
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(static_cast<std::size_t>(levels));
        std::vector<png_byte> alpha(static_cast<std::size_t>(levels));
        for (int i = 0; i < levels; ++i) {
            palette[i] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 3)};
            // Dividing by levels - 1 spreads alpha over the full range: at depth 2 the four
            // entries get 0, 85, 170 and 255.
            alpha[i] = static_cast<png_byte>(i * 255 / (levels - 1));
        }
        png_set_PLTE(png, info, palette.data(), levels);
        if (k.transparentIndex) png_set_tRNS(png, info, alpha.data(), levels, nullptr);
    } else if (k.transparentIndex) {
        png_color_16 key{};
        // libpng reads gray for grey pictures and the other three members for RGB ones. Samples
        // wrap at 256, so the key also matches pixels further down: x 31 in row 4 starts with 217
        // + 52 = 269, which is stored as 13.
        key.gray = 1;
        key.red = 13, key.green = 13 + 61, key.blue = 13 + 122;  // the second row's first pixel
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    if (k.depth == 16) png_set_swap(png);  // rows below are written in this machine's order
    const int channels = png_get_channels(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // Must start at zero, since packed samples are OR-ed into their bytes below.
    std::vector<png_byte> rows(rowBytes * h);
    for (int y = 0; y < h; ++y) {
        png_bytep row = rows.data() + rowBytes * y;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // Each channel is offset by 61 so that swapped channels show up as a difference.
                // The value goes past 255 and is cut to the sample's size in each branch.
                const unsigned v = static_cast<unsigned>(x * 7 + y * 13 + c * 61);
                if (k.depth == 16) {
                    // Below 256, multiplying by 257 puts the same byte in both halves: 13 becomes
                    // 0x0D0D. Larger values wrap at 16 bits.
                    reinterpret_cast<png_uint_16p>(row)[x * channels + c] = static_cast<png_uint_16>(v * 257u);
                } else if (k.depth == 8) {
                    row[x * channels + c] = static_cast<png_byte>(v);
                } else {  // packed: one sample of `depth` bits, highest first
                    const int bit = x * k.depth;
                    // At depth 2, x = 5 starts at bit 10, which is byte 1 with a shift of 8 - 2 -
                    // 2 = 4.
                    row[bit / 8] |= static_cast<png_byte>((v % levels) << (8 - k.depth - bit % 8));
                }
            }
    }
    // png_write_image needs all rows at once because an interlaced picture is written in several
    // passes over them. The pointers lead into rows, which must not be resized before the write
    // ends.
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y) pointers.push_back(rows.data() + rowBytes * y);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so its result tells whether the whole file reached
    // the disk.
    return std::fclose(f) == 0;
}

// What SDL_image decodes the file to, as an RGBA texture would take it.
std::vector<std::uint8_t> libraryPixels(const std::string& path, int& w, int& h) {
    // A failed load gives an empty vector and leaves w and h alone; the caller checks for empty
    // before it uses them.
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    w = rgba->w, h = rgba->h;
    std::vector<std::uint8_t> out;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        // Copies only the w * 4 bytes of pixels and drops any padding up to the pitch, so row y of
        // the result starts at y * w * 4.
        out.insert(out.end(), row, row + w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

class PngDecoderTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes whole.
        dir = fs::temp_directory_path() / ("png-decoder-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

// Every kind of PNG gives the pixels SDL_image gives, so a picture draws alike
// whichever decoded it.
TEST_F(PngDecoderTest, EveryKindOfPictureDecodesToThePixelsOfTheLibrary) {
    const Kind kinds[] = {
        {"rgba8", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, false},
        // The game's own kinds, each row filter alone.
        {"rgba8-none", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, false, PNG_FILTER_NONE},
        {"rgba8-sub", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, false, PNG_FILTER_SUB},
        {"rgba8-up", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, false, PNG_FILTER_UP},
        {"rgba8-average", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, false, PNG_FILTER_AVG},
        {"rgba8-paeth", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, false, PNG_FILTER_PAETH},
        {"rgb8-average", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false, PNG_FILTER_AVG},
        {"rgb8-paeth", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false, PNG_FILTER_PAETH},
        {"rgb8-colour-key", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, true},
        {"rgba8-interlaced", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_ADAM7, false},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16, PNG_INTERLACE_NONE, false},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false},
        {"rgb16-interlaced", PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_ADAM7, false},
        {"grey8", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, false},
        {"grey-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, false},
        {"palette8-alpha", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, true},
        {"palette4", PNG_COLOR_TYPE_PALETTE, 4, PNG_INTERLACE_NONE, false},
        {"palette2-alpha-interlaced", PNG_COLOR_TYPE_PALETTE, 2, PNG_INTERLACE_ADAM7, true},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string path = (dir / (std::string(k.name) + ".png")).string();
        ASSERT_TRUE(writeKind(path, k));
        int w = 0, h = 0;
        const std::vector<std::uint8_t> expected = libraryPixels(path, w, h);
        ASSERT_FALSE(expected.empty()) << IMG_GetError();
        std::string why;
        // The limit of 1 MiB is far above the 37 * 23 * 4 = 3404 bytes of a decoded picture, so
        // size never decides the outcome here.
        SDL_Surface* s = PngDecoder::decode(path, std::size_t{1} << 20, why);
        ASSERT_NE(s, nullptr) << why;
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(s->w, w);
        ASSERT_EQ(s->h, h);
        // Compared row by row because the surface's pitch may be wider than its pixels. Counting
        // rows shows whether a failure is local or runs through the picture.
        int differing = 0;
        for (int y = 0; y < h; ++y)
            differing += std::memcmp(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, expected.data() + y * w * 4,
                                     static_cast<std::size_t>(w) * 4) != 0;
        EXPECT_EQ(differing, 0) << "rows differing";
        SDL_FreeSurface(s);
    }
}

// A file that is not a whole PNG, or one larger decoded than allowed, gives no
// picture and a reason, and never a half-filled one.
TEST_F(PngDecoderTest, BrokenOrOversizedFilesGiveNoPictureAndAReason) {
    const std::string good = (dir / "good.png").string();
    ASSERT_TRUE(writeKind(good, {"rgba8", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, false}));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Returns the path of the file it has written, so a table row below can create its own input
    // in place. The temporary stream closes at the end of its statement, before the path is used.
    auto write = [&](const std::string& name, const std::string& content) {
        std::ofstream((dir / name).string(), std::ios::binary) << content;
        return (dir / name).string();
    };
    std::string flipped = bytes;
    // XOR with a non-zero value is sure to change the byte, while the file keeps its length and
    // its PNG signature.
    flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x5a);
    // The cut at 33 bytes keeps just the 8-byte signature and the 25-byte IHDR chunk, so there is
    // a size but no pixel data. The last row's limit is 3403, one byte less than the good picture
    // needs.
    struct Case {
        std::string path;
        std::size_t maxBytes;
        const char* reason;
    } cases[] = {
        {(dir / "absent.png").string(), 1 << 20, "cannot be opened"},
        {write("empty.png", ""), 1 << 20, "not a PNG"},
        {write("text.png", "this is not a picture at all"), 1 << 20, "not a PNG"},
        {write("header-only.png", bytes.substr(0, 33)), 1 << 20, ""},
        {write("half.png", bytes.substr(0, bytes.size() / 2)), 1 << 20, ""},
        {write("flipped.png", flipped), 1 << 20, ""},
        {good, 37 * 23 * 4 - 1, "larger than any that is drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        SDL_Surface* s = PngDecoder::decode(c.path, c.maxBytes, why);
        EXPECT_EQ(s, nullptr);
        if (s) SDL_FreeSurface(s);
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // The other side of the limit: exactly 3404 bytes is still allowed, so the refusal above comes
    // from the one missing byte and not from the file.
    std::string why;
    SDL_Surface* s = PngDecoder::decode(good, 37 * 23 * 4, why);
    EXPECT_NE(s, nullptr) << why;
    SDL_FreeSurface(s);
}
