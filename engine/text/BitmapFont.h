#pragma once
// The built-in 5x7 pixel font for placeholder labels and the desktop host's overlays,
// so labels look the same on every machine and no font file has to be found. The asset
// generator writes its labels into the pictures with it, the host draws its Android
// stand-in's labels and its inspector's notes with it; each hands `eachDot` its own
// way of filling one dot.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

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

    /// Pixels from the left of a line's first glyph to the right of its last one.
    static int lineWidth(std::string_view line, int scale) {
        return (static_cast<int>(line.size()) * kAdvance - 1) * scale;
    }

    /// Calls dot(x, y) with the top left corner of every lit dot of `line`, its first
    /// glyph's top left at (x, y); every dot is `scale` pixels square, y grows downwards.
    template <class Dot>
    static void eachDot(std::string_view line, int x, int y, int scale, Dot&& dot) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const std::uint8_t* rows = glyph(line[i]);
            if (!rows) continue;
            const int gx = x + static_cast<int>(i) * kAdvance * scale;
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (rows[row] & (1u << (kGlyphWidth - 1 - col))) dot(gx + col * scale, y + row * scale);
        }
    }

    /// The same for every line of `layout`, the first at `top`: each line starts at
    /// left(its lineWidth), so a caller centres or aligns the lines as it likes.
    template <class Left, class Dot>
    static void eachDot(const Layout& layout, int top, Left&& left, Dot&& dot) {
        int y = top;
        for (const std::string& line : layout.lines) {
            eachDot(line, left(lineWidth(line, layout.scale)), y, layout.scale, dot);
            y += (kGlyphHeight + kLineGap) * layout.scale;
        }
    }
};

}  // namespace eng
