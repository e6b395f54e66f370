/*
 * Walks text one character at a time, judging each by its lead byte and the bytes that must
 * follow. The repair copies good characters whole and replaces bad bytes singly.
 */
#include "engine/base/Utf8.h"

namespace eng {

std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // Narrowing the second byte shuts out overlong forms (after E0 and F0), surrogates (after
        // ED) and code points past U+10FFFF (after F4).
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Comes before the reads below, which would otherwise run past the end.
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

std::string validUtf8(const std::string& s, bool* replaced) {
    std::string out;
    out.reserve(s.size());
    bool any = false;
    for (std::size_t i = 0; i < s.size();) {
        if (std::size_t n = utf8Length(s, i)) {
            out.append(s, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            any = true;
            // Only one byte is skipped, so a character cut to E2 82 gives two replacements.
            ++i;
        }
    }
    if (replaced) *replaced = any;
    return out;
}

}  // namespace eng
