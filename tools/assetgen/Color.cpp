/*
 * Reads "#rrggbb" text into 0..1 channels and derives shades, hue turns and luminance from them.
 * The operations are const and leave their source colour as it was, so they can be chained. parse
 * is strict about its input; the arithmetic does not clamp, so amounts outside 0..1 carry through
 * to the channels.
 */
#include "tools/assetgen/Color.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes the sRGB curve, because the luminance weights apply to linear light: 0.5 becomes about
// 0.214.
float channelLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

Color Color::fromBytes(int red, int green, int blue) {
    return Color(red / 255.0f, green / 255.0f, blue / 255.0f);
}

std::optional<Color> Color::parse(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    int bytes[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = hexDigit(text[1 + 2 * i]);
        const int lo = hexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = hi * 16 + lo;
    }
    return fromBytes(bytes[0], bytes[1], bytes[2]);
}

Color Color::lighter(float amount) const { return mixedWith(Color(1, 1, 1), amount); }

Color Color::darker(float amount) const {
    const float k = 1.0f - amount;
    return Color(r * k, g * k, b * k);
}

Color Color::mixedWith(const Color& other, float t) const {
    return Color(r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t);
}

float Color::luminance() const {
    return 0.2126f * channelLinear(r) + 0.7152f * channelLinear(g) + 0.0722f * channelLinear(b);
}

Color Color::hueRotated(float degrees) const {
    const float maxC = std::max({r, g, b});
    const float minC = std::min({r, g, b});
    const float chroma = maxC - minC;
    // A grey has no hue, and the divisions by chroma below would be by zero or nearly so.
    if (chroma <= 1e-6f) return *this;
    float hue;
    if (maxC == r) {
        // fmod keeps the sign: r=1, g=0, b=0.5 gives -0.5, or -30 degrees, which the wrap below
        // makes 330.
        hue = std::fmod((g - b) / chroma, 6.0f);
    } else if (maxC == g) {
        hue = (b - r) / chroma + 2.0f;
    } else {
        hue = (r - g) / chroma + 4.0f;
    }
    hue = std::fmod(hue * 60.0f + degrees, 360.0f);
    if (hue < 0) hue += 360.0f;
    const float h = hue / 60.0f;
    const float x = chroma * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    float rr = 0, gg = 0, bb = 0;
    // A tiny negative hue plus 360 can round to exactly 360, making h 6; the modulo brings it back
    // to sector 0.
    switch (static_cast<int>(h) % 6) {
        case 0: rr = chroma; gg = x; break;
        case 1: rr = x; gg = chroma; break;
        case 2: gg = chroma; bb = x; break;
        case 3: gg = x; bb = chroma; break;
        case 4: rr = x; bb = chroma; break;
        default: rr = chroma; bb = x; break;
    }
    return Color(rr + minC, gg + minC, bb + minC);
}

}  // namespace assetgen
