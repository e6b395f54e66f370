// The PNG files the shots and the game data's pictures are written as: whatever the
// size and the rows' spacing, libpng reads back the very pixels, also when one encoder
// writes pictures of different sizes one after another.
#include "engine/io/PngEncoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::size_t w, h, pitch;
    std::vector<unsigned char> bytes;  // rows `pitch` apart, the padding after each row noise
};

// Flat blocks with a little noise, as the game's pictures and its frames are.
Picture pictureOf(std::size_t w, std::size_t h, std::size_t padding, unsigned seed) {
    Picture p{w, h, w * 4 + padding, {}};
    p.bytes.resize(p.pitch * h);
    std::mt19937 random(seed);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < p.pitch; ++x) {
            const bool noise = x >= w * 4 || random() % 13 == 0;
            p.bytes[y * p.pitch + x] = static_cast<unsigned char>(noise ? random() : (x / 4 / 7 + y / 5) * 40 + x % 4);
        }
    return p;
}

// The file's pixels as libpng reads them, rows packed.
std::vector<unsigned char> readBack(std::span<const unsigned char> file, std::size_t& w, std::size_t& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    w = image.width, h = image.height;
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, PNG_FORMAT_FLAG_ALPHA) << "written as RGBA";
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

void expectSamePixels(std::span<const unsigned char> file, const Picture& p) {
    ASSERT_FALSE(file.empty());
    std::size_t w = 0, h = 0;
    const std::vector<unsigned char> read = readBack(file, w, h);
    ASSERT_FALSE(read.empty()) << "libpng could not read the file";
    ASSERT_EQ(w, p.w);
    ASSERT_EQ(h, p.h);
    int differing = 0;
    for (std::size_t y = 0; y < h; ++y)
        differing += std::memcmp(read.data() + y * w * 4, p.bytes.data() + y * p.pitch, w * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows differing";
}

TEST(PngEncoderTest, LibpngReadsBackThePixelsOfEverySizeAndSpacing) {
    struct Case {
        std::size_t w, h, padding;
        int level;
    } cases[] = {
        {1, 1, 0, 1}, {37, 23, 0, 1}, {37, 23, 12, 6}, {960, 640, 0, 1}, {1024, 3, 4, 12}, {3, 700, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " + " + std::to_string(c.padding));
        const Picture p = pictureOf(c.w, c.h, c.padding, static_cast<unsigned>(c.w * 31 + c.h));
        eng::PngEncoder encoder(c.level);
        std::string why;
        expectSamePixels(encoder.encode(p.bytes.data(), p.pitch, p.w, p.h, why), p);
        EXPECT_TRUE(why.empty()) << why;
    }
}

// The kept buffers are as large as the largest picture so far: a smaller one after it
// must not carry any of the larger's rows or length.
TEST(PngEncoderTest, OneEncoderWritesLargerAndSmallerPicturesInTurn) {
    eng::PngEncoder encoder(1);
    const Picture large = pictureOf(300, 200, 0, 1), small = pictureOf(20, 10, 8, 2), wide = pictureOf(400, 5, 0, 3);
    for (const Picture* p : {&large, &small, &wide, &small, &large}) {
        std::string why;
        expectSamePixels(encoder.encode(p->bytes.data(), p->pitch, p->w, p->h, why), *p);
    }
}

TEST(PngEncoderTest, NoPixelsGiveNoFileAndAReason) {
    eng::PngEncoder encoder(1);
    const unsigned char pixel[4] = {1, 2, 3, 4};
    struct Case {
        const unsigned char* pixels;
        std::size_t pitch, w, h;
    } cases[] = {{nullptr, 4, 1, 1}, {pixel, 4, 0, 1}, {pixel, 4, 1, 0}, {pixel, 3, 1, 1}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_TRUE(encoder.encode(c.pixels, c.pitch, c.w, c.h, why).empty());
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
