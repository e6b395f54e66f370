#pragma once
// The placeholder shapes a manifest line can ask for, by their manifest names.
#include <optional>
#include <string_view>
#include <vector>

#include "tools/assetgen/Color.h"
#include "tools/assetgen/Rect.h"
#include "tools/assetgen/ShapePart.h"

namespace assetgen {

enum class Shape {
    Rect, RoundRect, Ellipse, Circle, Star, Heart, Hand, Arrow,
    Ring, Frame, Drop, Triangle, Girl, Bottle, None,
};

std::optional<Shape> shapeFromName(std::string_view name);
/// Every shape name, for the "unknown shape" message.
const char* shapeNameList();

/// The parts of a shape filling `area`, back to front. `color` is the main colour
/// (for the girl: her dress; details like skin and hair have their own).
std::vector<ShapePart> buildShape(Shape shape, const Rect& area, const Color& color);

}  // namespace assetgen
