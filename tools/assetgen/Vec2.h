#pragma once
// A point in picture pixels, origin at the top-left, y growing downward.

namespace assetgen {

struct Vec2 {
    float x = 0, y = 0;
};

}  // namespace assetgen
