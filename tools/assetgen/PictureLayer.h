#pragma once
// One shape of a picture: the picture's own line is its first layer, each "+"
// continuation line adds one on top, in picture pixels from the top-left.
#include <string>

#include "tools/assetgen/Color.h"
#include "tools/assetgen/Rect.h"
#include "tools/assetgen/Shape.h"

namespace assetgen {

struct PictureLayer {
    Shape shape = Shape::None;
    Rect area;
    Color color;
    std::string label;  // may hold "{n}" in a frame sequence
};

}  // namespace assetgen
