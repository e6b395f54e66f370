#pragma once
// What the killed-writer helper writes for each index, shared with the test that checks
// the store afterwards. The text is long enough to span many disk sectors, so a torn
// write would show up as a wrong value rather than pass unnoticed.
#include <cstddef>
#include <string>

namespace settings_writer {

inline constexpr std::size_t kTextLength = 2000;

inline std::string intKey(int i) { return "k" + std::to_string(i); }
inline std::string textKey(int i) { return "k" + std::to_string(i) + ".text"; }

inline std::string text(int i) {
    std::string s = "#" + std::to_string(i) + ":";
    for (std::size_t c = s.size(); c < kTextLength; ++c)
        s += static_cast<char>('a' + (static_cast<std::size_t>(i) * 31 + c * 7) % 26);
    return s;
}

}  // namespace settings_writer
