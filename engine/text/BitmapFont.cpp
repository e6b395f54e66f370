/*
 * Turns glyphs drawn as text into rows of bits, once, and works out how large a label can be drawn
 * in a box. Lookups share one table that is not changed after it is built. The fitting code
 * measures in unscaled font dots, tries the text on one line and then at each space, and
 * multiplies by the chosen scale only at the end.
 */
#include "engine/text/BitmapFont.h"

#include <algorithm>
#include <cctype>

namespace eng {

namespace {

// Each row needs five characters, because GlyphTable reads columns 0 to 4; '#' is a lit dot and
// anything else is blank.
struct GlyphArt {
    char c;
    const char* rows[7];
};

// Drawn here as art so a wrong pixel is easy to spot and fix.
constexpr GlyphArt kArt[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
};

// Indexed directly by character code, so every character in the art must be below 128. Codes
// without art keep zero rows and present false.
struct GlyphTable {
    std::uint8_t rows[128][7] = {};
    // Needed because a space has all-zero rows too: this flag tells a blank glyph from a missing
    // one.
    bool present[128] = {};

    GlyphTable() {
        for (const GlyphArt& art : kArt) {
            const auto index = static_cast<unsigned char>(art.c);
            present[index] = true;
            for (int y = 0; y < 7; ++y) {
                std::uint8_t bits = 0;
                for (int x = 0; x < 5; ++x) {
                    // The leftmost column lands in bit 4, the order eachDot tests: ".###." becomes
                    // binary 01110, or 14, and "#...#" becomes 10001, or 17.
                    if (art.rows[y][x] == '#') bits |= static_cast<std::uint8_t>(1u << (4 - x));
                }
                rows[index][y] = bits;
            }
        }
    }
};

// Built on the first call and kept until the program ends, so the row pointers that glyph hands
// out stay valid.
const GlyphTable& table() {
    static const GlyphTable t;
    return t;
}

// Strips spaces only, not tabs or line breaks. The result is a view into the caller's text, so fit
// copies the pieces it keeps into strings.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The last glyph needs no blank column after it: 3 characters take 3 * 6 - 1 = 17 columns. Zero is
// handled apart, or it would give -1.
int columns(std::size_t chars) { return chars == 0 ? 0 : static_cast<int>(chars) * BitmapFont::kAdvance - 1; }

// The casts round down, so the text stays within both limits. Five letters are 29 by 7 dots; in a
// 200 by 100 box the width allows 180 / 29, so 6, and the height 40 / 7, so 5, and the result is
// 5. A box too small for scale 1 gives 0.
int scaleFor(int textW, int textH, int boxW, int boxH) {
    if (textW <= 0 || textH <= 0) return 0;
    return std::min(static_cast<int>(0.9 * boxW / textW), static_cast<int>(0.4 * boxH / textH));
}

}  // namespace

// The inner cast matters: toupper is undefined for negative values other than EOF, which a plain
// char above 127 may become.
const std::uint8_t* BitmapFont::glyph(char c) {
    const auto u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
    // The range test must come first, as the table has only 128 entries.
    if (u >= 128 || !table().present[u]) return nullptr;
    return table().rows[u];
}

// Empty or all-space text returns the default layout: no lines, scale 1 and zero size. Otherwise
// the single line is the first candidate and breaks compete against it. "PLAY NOW" in a 100 by 100
// box gets scale 1 on one line (90 / 47), but broken in two it gets the smaller of 90 / 23 and 40
// / 16, which is 2, so it breaks and measures 46 by 32.
BitmapFont::Layout BitmapFont::fit(std::string_view text, int boxWidth, int boxHeight) {
    Layout layout;
    text = trimmed(text);
    if (text.empty()) return layout;

    layout.lines = {std::string(text)};
    int bestScale = scaleFor(columns(text.size()), kGlyphHeight, boxWidth, boxHeight);
    const int twoLineH = 2 * kGlyphHeight + kLineGap;
    // Only settles ties between two breaks; a break that merely equals the single line's scale is
    // refused.
    std::size_t bestWidest = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ') continue;
        const std::string_view first = trimmed(text.substr(0, i));
        // Trimming both halves keeps extra spaces at the break from widening a line.
        const std::string_view second = trimmed(text.substr(i + 1));
        if (first.empty() || second.empty()) continue;
        const std::size_t widest = std::max(first.size(), second.size());
        const int scale = scaleFor(columns(widest), twoLineH, boxWidth, boxHeight);
        // Only break when it really scales up; among equal breaks keep the most balanced.
        if (scale > bestScale || (layout.lines.size() == 2 && scale == bestScale && widest < bestWidest)) {
            bestScale = scale;
            bestWidest = widest;
            layout.lines = {std::string(first), std::string(second)};
        }
    }
    // The scale is still 0 when no candidate fits, and a zero would make the label vanish.
    layout.scale = std::max(1, bestScale);
    std::size_t widest = 0;
    for (const std::string& line : layout.lines) widest = std::max(widest, line.size());
    layout.width = columns(widest) * layout.scale;
    const int lines = static_cast<int>(layout.lines.size());
    // One gap fewer than lines: two lines are 2 * 7 + 2 = 16 dots high before scaling.
    layout.height = (lines * kGlyphHeight + (lines - 1) * kLineGap) * layout.scale;
    return layout;
}

}  // namespace eng
