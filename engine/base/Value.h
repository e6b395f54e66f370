#pragma once
// A small typed value for trace fields and settings: bool, integer, real, text,
// or a piece of JSON text that is written out as it stands.
#include <cstdint>
#include <string>
#include <variant>

namespace eng {

struct RawJson {
    std::string text;
    bool operator==(const RawJson&) const = default;
};

using Value = std::variant<bool, std::int64_t, double, std::string, RawJson>;

/// The value as JSON text ("true", "20", "\"NULL\"", or the raw text).
std::string toJson(const Value& v);
/// The value as plain text, the way `waitfor` compares it ("true", "20", "NULL").
std::string toText(const Value& v);
/// Escapes a string for a JSON string literal (quotes included).
std::string jsonQuote(const std::string& s);

}  // namespace eng
