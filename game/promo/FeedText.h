#pragma once
// The two text operations both feeds are read with.
#include <string>
#include <vector>

namespace feedText {

/// Every piece between separators, empty ones included ("a,,b" is three pieces).
inline std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sep, from);
        out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

/// Without the blanks and line breaks a hand-written feed leaves around its values.
inline std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r\n";
    const std::size_t a = s.find_first_not_of(blanks);
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

}  // namespace feedText
