#pragma once
// A straight (non-premultiplied) RGB colour as written in manifests, "#rrggbb".
#include <optional>
#include <string_view>

namespace assetgen {

class Color {
public:
    float r = 0, g = 0, b = 0;  // 0..1

    Color() = default;
    Color(float red, float green, float blue) : r(red), g(green), b(blue) {}
    static Color fromBytes(int red, int green, int blue);

    /// Accepts exactly "#rrggbb" (either case); anything else is a manifest mistake.
    static std::optional<Color> parse(std::string_view text);

    /// Mixes toward white by amount 0..1 (the lit top of the gradient).
    Color lighter(float amount) const;
    /// Scales toward black by amount 0..1 (outlines, caps, shadows).
    Color darker(float amount) const;
    Color mixedWith(const Color& other, float t) const;
    /// Relative luminance 0..1, to pick a label colour that stays readable.
    float luminance() const;
    /// The same colour with its hue turned by degrees; greys stay grey.
    Color hueRotated(float degrees) const;
};

}  // namespace assetgen
