#pragma once
// An axis-aligned box in picture pixels, origin at the top-left.

namespace assetgen {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    float right() const { return x + w; }
    float bottom() const { return y + h; }
    float centerX() const { return x + w * 0.5f; }
    float centerY() const { return y + h * 0.5f; }
};

}  // namespace assetgen
