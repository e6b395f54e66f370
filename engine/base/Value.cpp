/*
 * Turns typed values into JSON, or into plain text for comparing. Both share one conversion and
 * differ only for strings, which JSON quotes and escapes.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Utf8.h"

namespace eng {

std::string jsonQuote(const std::string& s) {
    // Every line of the trace is valid UTF-8: a byte that starts no character stands
    // as U+FFFD, as the bridge does with a bad text from the Android side.
    const std::string text = validUtf8(s);
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and be taken for control
        // characters below.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

static std::string realText(double d) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(d)) return "null";
    char buf[32];
    // Six significant digits: 0.1 + 0.2 prints as 0.3, and 1234567.0 as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", d);
    return buf;
}

std::string toJson(const Value& v) {
    struct V {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return realText(d); }
        std::string operator()(const std::string& s) const { return jsonQuote(s); }
        // An empty piece would leave a key without a value and break the line.
        std::string operator()(const RawJson& r) const { return r.text.empty() ? "null" : r.text; }
    };
    return std::visit(V{}, v);
}

std::string toText(const Value& v) {
    // Strings come back unquoted and unrepaired, so the text "true" and the bool true compare
    // equal.
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return toJson(v);
}

}  // namespace eng
