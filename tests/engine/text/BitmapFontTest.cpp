// The pixel font: how a label is fitted into a box, which characters it has, and
// where the dots of a text fall, which every program that draws it shares.
#include "engine/text/BitmapFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FitCase {
    const char* text;
    int w, h;
    std::vector<std::string> lines;
    int scale;
};

TEST(BitmapFontTest, LabelTakesTheLargestScaleThatFitsAndWrapsOnlyWhenThatHelps) {
    const FitCase cases[] = {
        {"BED", 420, 220, {"BED"}, 12},                             // height bound: 0.4 * 220 / 7
        {"Start the story now", 300, 80, {"Start the story now"}, 2},  // wrapping would not scale up
        {"MAGIC STICK", 100, 200, {"MAGIC", "STICK"}, 3},
        {"A LONG BUTTON LABEL", 60, 20, {"A LONG BUTTON LABEL"}, 1},  // never below 1
        {"  PAD  ", 200, 100, {"PAD"}, 5},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.text);
        const eng::BitmapFont::Layout layout = eng::BitmapFont::fit(c.text, c.w, c.h);
        EXPECT_EQ(layout.lines, c.lines);
        EXPECT_EQ(layout.scale, c.scale);
    }
}

TEST(BitmapFontTest, HasEveryCharacterLabelsMayUse) {
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,!?-+/:'()#&")) {
        EXPECT_NE(eng::BitmapFont::glyph(c), nullptr) << c;
    }
    EXPECT_EQ(eng::BitmapFont::glyph('a'), eng::BitmapFont::glyph('A'));
    EXPECT_EQ(eng::BitmapFont::glyph('\xc3'), nullptr);
    EXPECT_EQ(eng::BitmapFont::glyph('{'), nullptr);
}

// "IT" at scale 2: the dots of each glyph, the second one a glyph's advance to the
// right; a character the font lacks draws nothing but keeps its place.
TEST(BitmapFontTest, DotsFallOnTheGlyphsRowsAtTheirScaleAndAdvance) {
    std::set<std::pair<int, int>> dots;
    eng::BitmapFont::eachDot("I{T", 10, 20, 2, [&](int x, int y) { EXPECT_TRUE(dots.insert({x, y}).second); });
    std::set<std::pair<int, int>> expected;
    const char* art[2][7] = {{".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},
                             {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}};
    for (int g = 0; g < 2; ++g)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (art[g][row][col] == '#') expected.insert({10 + g * 2 * 12 + col * 2, 20 + row * 2});
    EXPECT_EQ(dots, expected);
}

// Every line of a layout starts where the caller puts a line of its width, one line
// height and gap below the one before.
TEST(BitmapFontTest, ALayoutsLinesGoWhereTheCallerPlacesThemOneBelowTheOther) {
    const eng::BitmapFont::Layout layout = eng::BitmapFont::fit("MAGIC STICK", 100, 200);
    ASSERT_EQ(layout.lines.size(), 2u);
    std::vector<int> widths;
    int top = 1000, bottom = -1;
    eng::BitmapFont::eachDot(
        layout, 7,
        [&](int lineWidth) {
            widths.push_back(lineWidth);
            return 0;
        },
        [&](int, int y) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        });
    EXPECT_EQ(widths, (std::vector<int>{eng::BitmapFont::lineWidth("MAGIC", 3), eng::BitmapFont::lineWidth("STICK", 3)}));
    EXPECT_EQ(widths[0], (5 * 6 - 1) * 3);
    EXPECT_EQ(top, 7);
    EXPECT_EQ(bottom + layout.scale, 7 + layout.height);  // the last row of dots ends the layout's height
}

}  // namespace
