// The perceptual comparison on small made-up pictures: what it lets pass, what it
// catches, and the difference picture it leaves.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ShotComparison.h"

namespace fs = std::filesystem;

namespace {

// Position and size are in pixels from the top left corner. Boxes are painted opaque in list
// order, so a later one covers an earlier one where they overlap.
struct Box {
    int x, y, w, h;
    Uint8 r, g, b;
};

// A 160 x 120 frame: a grey background with the boxes on it.
void picture(const fs::path& file, std::initializer_list<Box> boxes, int w = 160, int h = 120) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 90, 90, 255));
    for (const Box& b : boxes) {
        const SDL_Rect r{b.x, b.y, b.w, b.h};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, b.r, b.g, b.b, 255));
    }
    // ASSERT_EQ returns from this helper alone, so the calling test carries on after a failed
    // save, though it is already marked as failed.
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

}  // namespace

// SetUp draws one yellow box on grey and turns that shot into the reference. Each against() call
// then draws a new frame and compares it with that same reference, so a test states only the boxes
// that should be there now.
class ShotComparisonTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/braidora-compare-XXXXXX";
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        picture(dir / "shot.png", {{40, 30, 40, 30, 250, 200, 40}});
        std::string why;
        ASSERT_TRUE(ShotComparison::makeReference((dir / "shot.png").string(), (dir / "ref.png").string(), 4, why))
            << why;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every call overwrites new.png, but a difference.png from an earlier call stays unless
    // something removes it.
    ShotComparison::Result against(std::initializer_list<Box> boxes) {
        picture(dir / "new.png", boxes);
        return ShotComparison::compare((dir / "ref.png").string(), (dir / "new.png").string(),
                                       (dir / "difference.png").string());
    }

    fs::path dir;
};

TEST_F(ShotComparisonTest, WhatAPersonWouldNotSeePassesAndAMovedPictureFails) {
    // The arrays behind the initializer lists live as long as `cases`, because the lists are
    // brace-initialised in place. A Case copied elsewhere would not keep its boxes alive.
    struct Case {
        const char* what;
        std::initializer_list<Box> boxes;
        bool same;
    };
    // The frame has 19,200 pixels. One pixel to the right changes two columns of 30, or 60 pixels
    // (0.3%), and the speck changes 4. Twenty pixels to the right changes two strips of 20 x 30,
    // or 1,200 pixels (6.25%).
    const Case cases[] = {
        {"the same frame", {{40, 30, 40, 30, 250, 200, 40}}, true},
        {"a pixel to the right", {{41, 30, 40, 30, 250, 200, 40}}, true},
        {"a shade lighter", {{40, 30, 40, 30, 255, 210, 50}}, true},
        {"a speck of a particle", {{40, 30, 40, 30, 250, 200, 40}, {120, 90, 2, 2, 255, 255, 255}}, true},
        {"moved by twenty pixels", {{60, 30, 40, 30, 250, 200, 40}}, false},
        {"another colour", {{40, 30, 40, 30, 40, 120, 250}}, false},
        {"gone", {}, false},
    };
    for (const Case& c : cases) {
        // Without this, the picture from one failing case would still be there for the next, and
        // the existence check below would say nothing about the current one.
        fs::remove(dir / "difference.png");
        const ShotComparison::Result r = against(c.boxes);
        EXPECT_EQ(r.same, c.same) << c.what << ": " << r.why;
        EXPECT_EQ(fs::exists(dir / "difference.png"), !c.same) << c.what << ": a difference picture only on a failure";
    }
}

TEST_F(ShotComparisonTest, TheDifferencePictureMarksWhereInRed) {
    // The box goes from columns 40-79 to 100-139. The two places do not overlap, so each can be
    // probed at its middle, and (8, 110) lies outside both.
    const ShotComparison::Result r = against({{100, 30, 40, 30, 250, 200, 40}});
    ASSERT_FALSE(r.same);
    EXPECT_NE(r.why.find("difference.png"), std::string::npos) << r.why;
    SDL_Surface* raw = IMG_Load((dir / "difference.png").c_str());
    ASSERT_NE(raw, nullptr);
    // RGBA32 puts red, green, blue and alpha in that byte order on any machine, so p[0] to p[2]
    // below hold whatever format the PNG was loaded in.
    SDL_Surface* d = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    auto pixel = [&](int x, int y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond w * 4.
        const auto* p = static_cast<const Uint8*>(d->pixels) + y * d->pitch + x * 4;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    EXPECT_EQ(d->w, 160) << "at the shot's size";
    EXPECT_EQ(pixel(60, 45), "255,0,0") << "where the box was";
    EXPECT_EQ(pixel(120, 45), "255,0,0") << "where it is now";
    EXPECT_EQ(pixel(8, 110), "30,30,30") << "the rest dimmed to grey";
    SDL_FreeSurface(d);
}

TEST_F(ShotComparisonTest, PicturesThatCannotBeComparedSayWhy) {
    picture(dir / "wide.png", {}, 200, 120);
    ShotComparison::Result r = ShotComparison::compare((dir / "ref.png").string(), (dir / "wide.png").string(), "");
    EXPECT_FALSE(r.same);
    EXPECT_NE(r.why.find("200x120"), std::string::npos) << r.why;

    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // compare opens it.
    std::ofstream(dir / "broken.png") << "not a picture";
    r = ShotComparison::compare((dir / "broken.png").string(), (dir / "shot.png").string(), "");
    EXPECT_FALSE(r.same);
    EXPECT_NE(r.why.find("broken.png cannot be read"), std::string::npos) << r.why;
    // Here the unreadable file is the new shot, where above it was the reference, so both
    // arguments are covered.
    r = ShotComparison::compare((dir / "ref.png").string(), (dir / "none.png").string(), "");
    EXPECT_FALSE(r.same);
    EXPECT_NE(r.why.find("none.png"), std::string::npos) << r.why;
}
