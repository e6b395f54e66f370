#pragma once
// The built-in 5x7 pixel font for placeholder labels, so labels look the same on
// every machine and no font file has to be found at build time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

class BitmapFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kAdvance = 6;     // glyph plus one blank column
    static constexpr int kLineGap = 2;

    /// Rows top to bottom, bit 4 the leftmost column; nullptr when the font lacks
    /// the character. Lower case letters share the capitals.
    static const std::uint8_t* glyph(char c);

    struct Layout {
        std::vector<std::string> lines;  // one or two
        int scale = 1;
        int width = 0;   // pixels at scale
        int height = 0;
    };

    /// The largest integer scale at which the text fits ~90% of the box width and
    /// ~40% of its height, trying a two-line break at a space when that scales up.
    /// Never below scale 1, so a tiny box still gets a (clipped) label.
    static Layout fit(std::string_view text, int boxWidth, int boxHeight);
};

}  // namespace assetgen
