/*
 * Checks the UTF-8 helpers: utf8Length measures the character at an offset and gives 0 where no
 * valid one starts, and validUtf8 swaps bad bytes for U+FFFD and reports through a flag whether it
 * did.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    std::string text;
    std::size_t length;  ///< of the character at the start
};

TEST(Utf8, LengthOfTheCharacterAtTheStart) {
    const Case cases[] = {
        {"ASCII", "a", 1},
        {"NUL", std::string(1, '\0'), 1},
        {"two bytes", "\xC3\xA9", 2},
        {"three bytes", "\xE2\x82\xAC", 3},
        {"four bytes", "\xF0\x9F\x98\x80", 4},
        {"stray continuation", "\x80", 0},
        {"overlong two bytes", "\xC0\xAF", 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0},
        {"surrogate", "\xED\xA0\x80", 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"cut short", "\xE2\x82", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::utf8Length(c.text, 0), c.length) << c.what;
}

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
    bool replaced = false;
    // The literals are split because a hex escape swallows every hex digit after it, and b is one.
    EXPECT_EQ(eng::validUtf8("a\xFF" "b\xE2\x82", &replaced), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(replaced);
}

TEST(Utf8, ValidTextStaysAsItIs) {
    // Starts true, so the check below passes only if validUtf8 itself writes false.
    bool replaced = true;
    EXPECT_EQ(eng::validUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80", &replaced), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_FALSE(replaced);
}

}  // namespace
