#pragma once
// The one way from the display's pixels to design points: the 960 x 640 design size
// stretched over the whole display in x and y (nothing cut off, nothing letter-boxed),
// origin at the lower left. The mouse gives whole pixels, a phone's fingers shares
// of the display (0 to 1); both meet here so they land where the picture shows.
#include <algorithm>

#include "engine/base/Geometry.h"

class DisplayStretch {
public:
    DisplayStretch(eng::Size display, eng::Size design)
        : w_(std::max(display.width, 1.0f)), h_(std::max(display.height, 1.0f)), design_(design) {}

    /// The centre of pixel (x, y), counted from the upper left.
    eng::Vec2 atPixel(int x, int y) const {
        return at((static_cast<float>(x) + 0.5f) / w_, (static_cast<float>(y) + 0.5f) / h_);
    }
    /// A share of the display's width and height from the upper left; a finger that
    /// slides off the glass is held at its edge.
    eng::Vec2 at(float x, float y) const {
        // NaN fails both comparisons of clamp's order: it is taken as the edge at 0.
        const float sx = x > 0 ? std::min(x, 1.0f) : 0.0f, sy = y > 0 ? std::min(y, 1.0f) : 0.0f;
        return {sx * design_.width, design_.height - sy * design_.height};
    }

private:
    float w_, h_;
    eng::Size design_;
};
