#pragma once
// One flat-coloured piece of a shape: the union of some primitives minus some holes.
// Shapes are drawn part by part, each with its own gradient and outline, so a girl's
// arm still reads in front of her dress.
#include <vector>

#include "tools/assetgen/Color.h"
#include "tools/assetgen/Primitive.h"

namespace assetgen {

struct ShapePart {
    std::vector<Primitive> solids;
    std::vector<Primitive> holes;
    Color color;

    float distance(Vec2 p) const;
    Rect bounds() const;
};

}  // namespace assetgen
