#pragma once
// Checking text that should be UTF-8 before it is written where only valid UTF-8 is
// taken (a trace line, a JSON message for the Android side).
#include <cstddef>
#include <string>

namespace eng {

/// Bytes of the valid UTF-8 character starting at s[i] (1 for ASCII), or 0 when none
/// starts there: a stray continuation byte, an overlong form, a surrogate, a code
/// point beyond U+10FFFF, or a character cut short.
std::size_t utf8Length(const std::string& s, std::size_t i);

/// `s` with every byte that starts no character replaced by U+FFFD; `replaced`, when
/// given, says whether any was.
std::string validUtf8(const std::string& s, bool* replaced = nullptr);

}  // namespace eng
